// The text database's reader against a plain splitter of the same rule (a line is every byte
// up to the next CR, an LF right after the CR belongs to the line end, the last line may end at
// the end of the file, a line longer than the bound is damage at that line).
//
// An input whose first byte is below 0x80 drives the line reader itself, with a chunk of a few
// bytes, a small bound, reads cut short at random and calls of both kinds in turn. Any other
// input is a list of edits to the file of an empty register, which ReadBase then reads: every
// edited line and its neighbours must hold what the splitter finds there, or the damage must be
// reported at the first damaged line with every table empty.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/Failure.h"
#include "store/GradeStore.h"
#include "store/LineReader.h"
#include "store/TextDatabase.h"

namespace {

using store::detail::Damage;

// The bytes of the input, taken from the front; zeros once it is used up.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view take(std::size_t n) {
        n = std::min(n, size_ - at_);
        const std::string_view out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }
    std::string_view rest() { return take(size_ - at_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Splitter {
    std::vector<std::string_view> lines;
};

Splitter split(std::string_view text) {
    Splitter out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t cr = text.find('\r', pos);
        if (cr == std::string_view::npos) {
            out.lines.push_back(text.substr(pos));
            break;
        }
        out.lines.push_back(text.substr(pos, cr - pos));
        pos = cr + 1;
        if (pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    return out;
}

// Hands out at most `steps[i]` bytes per read, in turn.
class ShortReads : public QIODevice {
public:
    ShortReads(std::string_view bytes, std::vector<qint64> steps)
        : bytes_(bytes), steps_(std::move(steps)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 step = steps_.empty() ? max : steps_[turn_++ % steps_.size()];
        const qint64 n = std::min({max, step, static_cast<qint64>(bytes_.size() - at_)});
        std::memcpy(data, bytes_.data() + at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::string_view bytes_;
    std::vector<qint64> steps_;
    std::size_t at_ = 0;
    std::size_t turn_ = 0;
};

// Keeps every line it is given; a short line must be packed as the reader promises.
struct Recorder {
    std::vector<std::string> texts;
    quint32 id(store::detail::ShortLine line) {
        const std::size_t n = line.length();
        if (n >= 16) {
            std::abort();
        }
        char packed[16] = {};
        std::memcpy(packed, &line.lo, 8);
        std::memcpy(packed + 8, &line.hi, 7);
        if (std::memcmp(packed, line.bytes, n) != 0 ||
            std::any_of(packed + n, packed + 15, [](char c) { return c != 0; })) {
            std::abort();
        }
        return id(std::string_view(line.bytes, n));
    }
    quint32 id(std::string_view bytes) {
        texts.emplace_back(bytes);
        return static_cast<quint32>(texts.size() - 1);
    }
};

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void fuzzLineReader(Input& in) {
    const qsizetype chunk = 1 + in.byte() % 64;
    const qsizetype maxLine = chunk + in.byte() % 64;
    std::vector<qint64> steps(in.byte() % 4);
    for (qint64& step : steps) {
        step = 1 + in.byte() % 80;
    }
    const std::uint8_t pattern = in.byte();
    const std::string_view text = in.rest();
    const Splitter expected = split(text);

    ShortReads device(text, steps);
    const QString path = QStringLiteral("fuzz.txt");
    store::detail::LineReader reader(device, path, chunk, maxLine);
    Recorder recorder;
    std::size_t line = 0;  // lines read so far
    int turn = 0;
    try {
        while (line <= expected.lines.size() + 1) {
            const std::size_t want = (pattern >> (turn++ % 8)) & 1 ? 1 + line % 7 : 0;
            if (want == 0) {
                const std::string_view got = reader.next();
                check(line < expected.lines.size() && got == expected.lines[line]);
                ++line;
            } else {
                // The lines handed to the lookup, in order, also when the call ends in damage.
                std::vector<quint32> slots(want);
                recorder.texts.clear();
                const auto delivered = [&] {
                    for (const std::string& text : recorder.texts) {
                        check(line < expected.lines.size() && text == expected.lines[line]);
                        ++line;
                    }
                };
                try {
                    reader.readInto(slots, recorder);
                } catch (const Damage&) {
                    delivered();
                    throw;
                }
                check(recorder.texts.size() == want);
                for (std::size_t i = 0; i < want; ++i) {
                    check(slots[i] == i);
                }
                delivered();
            }
            check(reader.lineNumber() == static_cast<qint64>(line));
            check(static_cast<qsizetype>(expected.lines[line - 1].size()) <= maxLine);
        }
        std::abort();  // read past the end without damage
    } catch (const Damage& damage) {
        // The first line not handed out is the damaged one: a line past the end, or one too
        // long.
        std::size_t first = 0;
        while (first < line && static_cast<qsizetype>(expected.lines[first].size()) <= maxLine) {
            ++first;
        }
        check(first == line);
        if (line < expected.lines.size()) {
            check(damage.kind == Damage::Kind::TooLong &&
                  static_cast<qsizetype>(expected.lines[line].size()) > maxLine);
        } else {
            check(damage.kind == Damage::Kind::Missing);
        }
        check(damage.line == static_cast<qint64>(line) + 1);
    }
}

// Blanks around the number, an optional sign, decimal digits, within 32 bits.
std::optional<qint32> number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<qint32>(value);
}

// What the store holds for line n (from 1): the text of blocks A and B, the count of block C.
QString slotOf(const store::GradeStore& s, qint64 n) {
    if (n <= store::kBlockALines) {
        const auto g = static_cast<qint32>((n - 1) / 101 + 1);
        const auto r = static_cast<qint32>((n - 1) % 101);
        return r == 0    ? s.GroupName(g)
               : r <= 40 ? s.StudName(g, r)
               : r <= 70 ? s.PredmName(g, r - 40)
                         : s.PredmInfo(g, r - 70);
    }
    if (n <= store::kBlockALines + store::kBlockBLines) {
        const qint64 i = n - store::kBlockALines - 1;
        return s.Ocenki(static_cast<qint32>(i / 120000 + 1), static_cast<qint32>(i / 3000 % 40 + 1),
                        static_cast<qint32>(i / 100 % 30 + 1), static_cast<qint32>(i % 100 + 1));
    }
    const qint64 i = n - store::kBlockALines - store::kBlockBLines - 1;
    return QString::number(
        s.LessonCount(static_cast<qint32>(i / 30 + 1), static_cast<qint32>(i % 30 + 1)));
}

// Where line n (from 1) of the file of an empty register begins.
std::size_t emptyOffset(qint64 n) {
    constexpr qint64 kAB = store::kBlockALines + store::kBlockBLines;
    return static_cast<std::size_t>(n <= kAB ? 2 * (n - 1) : 2 * kAB + 3 * (n - 1 - kAB));
}

// The lines of a whole file, the splitter's rule in a plain loop; left uninstrumented, as it
// only restates the rule and reads the file once.
__attribute__((no_sanitize("address", "undefined", "coverage"))) void splitWhole(
    std::string_view text, std::vector<std::string_view>& lines) {
    lines.clear();
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < size) {
        if (data[pos] != '\r') {
            ++pos;
            continue;
        }
        lines.emplace_back(data + start, pos - start);
        ++pos;
        if (pos < size && data[pos] == '\n') {
            ++pos;
        }
        start = pos;
    }
    if (start < size) {
        lines.emplace_back(data + start, size - start);
    }
}

struct Folder {
    Folder()
        : dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/fuzz-base-XXXXXX") : QString()) {
        QDir(dir.path()).mkpath(QStringLiteral("data/base"));
        empty = std::string(
            static_cast<std::size_t>(2 * (store::kBlockALines + store::kBlockBLines)), '\0');
        for (std::size_t i = 0; i < empty.size(); i += 2) {
            empty[i] = '\r';
            empty[i + 1] = '\n';
        }
        for (qint64 i = 0; i < store::kBlockCLines; ++i) {
            empty += "0\r\n";
        }
        lines.reserve(static_cast<std::size_t>(store::kBaseLines) + 4096);
    }
    QTemporaryDir dir;
    std::string empty;
    std::vector<std::string_view> lines;
};

void fuzzReadBase(Input& in) {
    static Folder folder;
    static store::GradeStore db(store::Edition::Current);
    db.AppPath = folder.dir.path();

    // Edits: a line number (up to one past the last line), then its new text (a length byte,
    // 255 meaning a line around the bound), applied to the file of an empty register; a last
    // byte says where the file ends.
    std::map<qint64, std::string_view> edits;
    std::vector<std::string> longLines;
    longLines.reserve(8);
    const int count = in.byte() % 8;
    for (int e = 0; e < count; ++e) {
        std::uint32_t at = in.byte();
        at = at << 8 | in.byte();
        at = at << 8 | in.byte();
        const qint64 n = 1 + at % (store::kBaseLines + 1);
        const std::uint8_t length = in.byte();
        if (length == 255) {
            longLines.emplace_back(
                static_cast<std::size_t>(store::detail::kMaxLineBytes - 1 + in.byte() % 3), 'x');
            edits[n] = longLines.back();
        } else {
            edits[n] = in.take(length);
        }
    }
    std::string file;
    file.reserve(folder.empty.size() + 4 * store::detail::kMaxLineBytes);
    qint64 from = 1;
    for (const auto& [n, text] : edits) {
        const std::size_t begin = emptyOffset(from);
        file.append(folder.empty, begin, std::min(emptyOffset(n), folder.empty.size()) - begin);
        file += text;
        file += "\r\n";
        from = n + 1;
    }
    if (from <= store::kBaseLines) {
        file.append(folder.empty, emptyOffset(from));
    }
    // Most files end early, in block A or B, as reading all three million lines takes the
    // instrumented reader seconds; a few are whole, or short by a little.
    const std::uint8_t cut = in.byte();
    const qint64 last = cut < 0xC0   ? qint64{cut} * 37
                        : cut < 0xFE ? store::kBlockALines + qint64{cut - 0xC0} * 997
                                     : store::kBaseLines + 1;
    auto keep = static_cast<qint64>(emptyOffset(std::min(last, store::kBaseLines) + 1));
    for (const auto& [n, text] : edits) {
        if (n <= last) {
            const qint64 templateLine = n <= store::kBlockALines + store::kBlockBLines ? 2 : 3;
            keep +=
                static_cast<qint64>(text.size()) + 2 - (n <= store::kBaseLines ? templateLine : 0);
        }
    }
    if (cut == 0xFE) {
        keep -= 1 + in.byte() * 31;
    }
    file.resize(
        static_cast<std::size_t>(std::clamp<qint64>(keep, 0, static_cast<qint64>(file.size()))));
    {
        QFile out(store::basePath(db.AppPath));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(file.data(), static_cast<qint64>(file.size())) !=
                static_cast<qint64>(file.size())) {
            std::abort();
        }
    }

    std::vector<std::string_view>& lines = folder.lines;
    splitWhole(file, lines);
    std::optional<std::pair<qint64, Damage::Kind>> damage;
    for (qint64 n = 1; n <= store::kBaseLines && !damage; ++n) {
        if (static_cast<std::size_t>(n) > lines.size()) {
            damage = {n, Damage::Kind::Missing};
        } else if (static_cast<qsizetype>(lines[n - 1].size()) > store::detail::kMaxLineBytes) {
            damage = {n, Damage::Kind::TooLong};
        } else if (n > store::kBlockALines + store::kBlockBLines && !number(lines[n - 1])) {
            damage = {n, Damage::Kind::NotANumber};
        }
    }

    QStringList messages;
    int updates = 0;
    store::ReadBase(db, {[&](const QString& m) { messages.append(m); }, [&] { ++updates; }});
    if (damage) {
        check(messages.size() == 1 && updates == 1);
        const QString line = QString::number(damage->first);
        const char* what = damage->second == Damage::Kind::Missing ? "строки %1 в нём нет"
                           : damage->second == Damage::Kind::TooLong
                               ? "строка %1 длиннее 1 МБ"
                               : "в строке %1 нет целого числа";
        check(messages[0].contains(QString::fromUtf8(what).arg(line)));
        for (const qint64 n : {qint64{1}, store::kBlockALines + 1, store::kBaseLines}) {
            check(slotOf(db, n) == (n == store::kBaseLines ? QStringLiteral("0") : QString()));
        }
        return;
    }
    check(messages.isEmpty() && updates == 0);
    for (const auto& edit : edits) {
        const qint64 e = edit.first;
        for (qint64 n = std::max<qint64>(1, e - 1); n <= std::min(store::kBaseLines, e + 1); ++n) {
            const std::string_view text = lines[static_cast<std::size_t>(n - 1)];
            const QString want = n > store::kBlockALines + store::kBlockBLines
                                     ? QString::number(*number(text))
                                     : platform::cp1251::decode(QByteArrayView(
                                           text.data(), static_cast<qsizetype>(text.size())));
            check(slotOf(db, n) == want);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    if (size > 0 && data[0] >= 0x80) {
        in.byte();
        fuzzReadBase(in);
    } else {
        in.byte();
        fuzzLineReader(in);
    }
    return 0;
}
