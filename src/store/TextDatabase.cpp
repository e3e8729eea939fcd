#include "store/TextDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Cp1251.h"
#include "platform/Failure.h"
#include "platform/Files.h"

namespace store {
namespace detail {

struct BaseAccess {
    static std::span<quint32> ocenki(GradeStore& s) { return s.ocenki_; }
    static std::span<const quint32> ocenki(const GradeStore& s) { return s.ocenki_; }
    static EntryPool& pool(GradeStore& s) { return s.pool_; }
    static const EntryPool& pool(const GradeStore& s) { return s.pool_; }
    static void clearStored(GradeStore& s) { s.clearStored(); }
};

}  // namespace detail

namespace {

using detail::BaseAccess;
using detail::EntryPool;

constexpr qsizetype kChunk = 256 * 1024;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Block A of one group after its name: the students, the subjects, the subjects' notes.
struct Section {
    qint32 count;
    QString (GradeStore::*get)(qint32, qint32) const;
    void (GradeStore::*set)(qint32, qint32, const QString&);
};
constexpr Section kGroupSections[] = {
    {kStudents, &GradeStore::StudName, &GradeStore::setStudName},
    {kSubjects, &GradeStore::PredmName, &GradeStore::setPredmName},
    {kSubjects, &GradeStore::PredmInfo, &GradeStore::setPredmInfo},
};

enum class Blocks { ABC, AB };

// A line cannot hold a CR: the reader would end the value there and every later value would
// slip by a line. A CR LF pair or a lone CR inside a text is written as the LF it stands for.
std::string lineBytes(QStringView text) {
    const QByteArray encoded = platform::cp1251::encode(text);
    std::string out;
    out.reserve(static_cast<std::size_t>(encoded.size()) + 2);
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != '\r') {
            out += c;
        } else if (i + 1 >= encoded.size() || encoded[i + 1] != '\n') {
            out += '\n';
        }
    }
    out += "\r\n";
    return out;
}

class LineWriter {
public:
    explicit LineWriter(const QString& path) : file_(path), path_(path), buf_(new char[kChunk]) {
        const QString folder = QFileInfo(path).path();
        if (!QFileInfo(folder).isDir()) {
            throw platform::ExternalFailure(
                QStringLiteral("Папка не найдена: %1. База не сохранена.").arg(shown(folder)));
        }
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            throw platform::ExternalFailure(
                QStringLiteral("Не удалось создать файл %1. База не сохранена.").arg(shown(path_)));
        }
    }

    // The bytes of one line, its CR LF included.
    void line(std::string_view bytes) {
        if (bytes.size() > static_cast<std::size_t>(kChunk - used_)) {
            flush();
            if (bytes.size() > static_cast<std::size_t>(kChunk)) {
                put(bytes.data(), static_cast<qint64>(bytes.size()));
                return;
            }
        }
        std::memcpy(buf_.get() + used_, bytes.data(), bytes.size());
        used_ += static_cast<qsizetype>(bytes.size());
    }

    void commit() {
        flush();
        if (!file_.commit()) {
            fail();
        }
    }

private:
    void flush() {
        put(buf_.get(), used_);
        used_ = 0;
    }
    void put(const char* data, qint64 size) {
        if (size > 0 && file_.write(data, size) != size) {
            fail();
        }
    }
    [[noreturn]] void fail() {
        file_.cancelWriting();
        throw platform::ExternalFailure(
            QStringLiteral(
                "Не удалось записать файл %1. База не сохранена, прежний файл не изменён.")
                .arg(shown(path_)));
    }

    QSaveFile file_;
    QString path_;
    std::unique_ptr<char[]> buf_;
    qsizetype used_ = 0;
};

void writeBlockA(const GradeStore& store, LineWriter& out) {
    for (qint32 g = 1; g <= kGroups; ++g) {
        out.line(lineBytes(store.GroupName(g)));
        for (const Section& section : kGroupSections) {
            for (qint32 i = 1; i <= section.count; ++i) {
                out.line(lineBytes((store.*section.get)(g, i)));
            }
        }
    }
}

// Each distinct text is encoded once; the slots then only copy its bytes.
void writeBlockB(const GradeStore& store, LineWriter& out) {
    const EntryPool& pool = BaseAccess::pool(store);
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> lines(pool.idLimit());
    for (quint32 id = 0; id < pool.idLimit(); ++id) {
        const std::string line = lineBytes(pool.text(id));
        lines[id] = {bytes.size(), line.size()};
        bytes += line;
    }
    for (const quint32 id : BaseAccess::ocenki(store)) {
        out.line(std::string_view(bytes).substr(lines[id].first, lines[id].second));
    }
}

void writeBlockC(const GradeStore& store, LineWriter& out) {
    for (qint32 g = 1; g <= kGroups; ++g) {
        for (qint32 p = 1; p <= kSubjects; ++p) {
            char text[16];
            char* end = std::to_chars(text, text + sizeof text, store.LessonCount(g, p)).ptr;
            *end++ = '\r';
            *end++ = '\n';
            out.line(std::string_view(text, static_cast<std::size_t>(end - text)));
        }
    }
}

void writeFile(const GradeStore& store, Blocks blocks) {
    LineWriter out(basePath(store.AppPath));
    writeBlockA(store, out);
    writeBlockB(store, out);
    if (blocks == Blocks::ABC) {
        writeBlockC(store, out);
    }
    out.commit();
}

// The file ends before `line`, or `line` holds no lesson count.
struct Damage {
    qint64 line;
    bool missing;
};

// A line shorter than 16 bytes as two little-endian words: the bytes after its end zeroed and
// its length in the top byte, which no such line reaches.
struct ShortLine {
    std::uint64_t lo;
    std::uint64_t hi;
    const char* bytes;
    std::size_t length() const { return hi >> 56; }
};

static_assert(std::endian::native == std::endian::little, "short lines are packed little-endian");

// The first n bytes of a word, for n from 0 to 8.
constexpr auto kByteMasks = [] {
    std::array<std::uint64_t, 9> masks{};
    for (unsigned n = 0; n < 8; ++n) {
        masks[n] = (std::uint64_t{1} << (8 * n)) - 1;
    }
    masks[8] = ~std::uint64_t{0};
    return masks;
}();

// A line is every byte up to the next CR; an LF right after the CR belongs to the line end.
// The last line may also end at the end of the file.
class LineReader {
public:
    LineReader(QFile& file, const QString& path)
        : file_(file),
          path_(path),
          buf_(new char[kChunk + kPadding]()),
          map_(new std::uint8_t[kChunk / 8 + kPadding]()) {
        pos_ = end_ = buf_.get();
    }

    // The next line; it lasts until the next call. The end of the file is damage.
    std::string_view next() {
        ++line_;
        carry_.clear();
        bool started = false;
        for (;;) {
            if (pos_ == end_ && !fill()) {
                if (!started) {
                    throw Damage{line_, true};
                }
                return carry_;
            }
            const char* cr = static_cast<const char*>(
                std::memchr(pos_, '\r', static_cast<std::size_t>(end_ - pos_)));
            if (cr == nullptr) {
                carry_.append(pos_, end_);
                pos_ = end_;
                started = true;
                continue;
            }
            std::string_view value(pos_, static_cast<std::size_t>(cr - pos_));
            if (started) {
                carry_.append(value);
                value = carry_;
            }
            endLine(cr);
            return value;
        }
    }

    // Reads one line into each slot, as the id that the lookup gives its text. Lines that lie
    // whole in the buffer are taken from its bitmap of CRs, so that finding where a line ends
    // does not wait for the line before it.
    template <class Lookup>
    void readInto(std::span<quint32> slots, Lookup& lookup) {
        std::size_t i = 0;
        while (i < slots.size()) {
            i += readMapped(slots.subspan(i), lookup);
            if (i < slots.size()) {
                slots[i++] = lookup.id(next());
            }
        }
    }

    qint64 lineNumber() const { return line_; }

private:
    // Room after the data and after its bitmap, so that both can be read a word at a time.
    static constexpr qsizetype kPadding = 16;

    void endLine(const char* cr) {
        pos_ = cr + 1;
        if (pos_ == end_) {
            dropLF_ = true;
        } else if (*pos_ == '\n') {
            ++pos_;
        }
    }

    // Sets bit i of the bitmap when byte i of the buffer is a CR.
    void mapLineEnds(std::size_t size) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
        for (std::size_t at = 0; at < size; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, buf_.get() + at, sizeof word);
            const std::uint64_t x = word ^ (kOnes * '\r');
            const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
            // Gathers the top bit of each byte into one byte.
            auto bits = static_cast<std::uint8_t>(((zero >> 7) * 0x0102040810204080u) >> 56);
            if (size - at < 8) {
                bits &= static_cast<std::uint8_t>((1u << (size - at)) - 1);
            }
            map_[at / 8] = bits;
        }
        std::memset(map_.get() + (size + 7) / 8, 0, kPadding);
    }

    std::uint64_t mapWord(std::size_t w) const {
        std::uint64_t word = 0;
        std::memcpy(&word, map_.get() + w * 8, sizeof word);
        return word;
    }

    // The lines that end inside the buffer, up to one per slot; returns how many were read.
    // Kept out of line, so that its loop has the registers to itself.
    template <class Lookup>
    [[gnu::noinline]] std::size_t readMapped(std::span<quint32> slots, Lookup& lookup) {
        const char* const buf = buf_.get();
        const auto size = static_cast<std::size_t>(end_ - buf);
        auto at = static_cast<std::size_t>(pos_ - buf);
        std::size_t w = at / 64;
        std::uint64_t ends = at < size ? mapWord(w) & (~std::uint64_t{0} << (at % 64)) : 0;
        std::size_t i = 0;
        while (i < slots.size()) {
            while (ends == 0 && (++w) * 64 < size) {
                ends = mapWord(w);
            }
            if (ends == 0) {
                break;
            }
            const std::size_t cr = w * 64 + static_cast<std::size_t>(std::countr_zero(ends));
            ends &= ends - 1;
            const std::size_t length = cr - at;
            if (length < 16) {
                std::uint64_t lo = 0;
                std::uint64_t hi = 0;
                std::memcpy(&lo, buf + at, sizeof lo);
                std::memcpy(&hi, buf + at + sizeof lo, sizeof hi);
                const auto n = static_cast<unsigned>(length);
                slots[i++] = lookup.id(ShortLine{
                    lo & kByteMasks[std::min(n, 8u)],
                    (hi & kByteMasks[std::max(n, 8u) - 8]) | (std::uint64_t{n} << 56), buf + at});
            } else {
                slots[i++] = lookup.id(std::string_view(buf + at, length));
            }
            at = cr + 1;
            if (at == size) {
                dropLF_ = true;
            } else if (buf[at] == '\n') {
                ++at;
            }
        }
        pos_ = buf + at;
        line_ += static_cast<qint64>(i);
        return i;
    }

    // The next chunk; false at the end of the file.
    bool fill() {
        for (;;) {
            const qint64 got = file_.read(buf_.get(), kChunk);
            if (got < 0) {
                throw platform::ExternalFailure(
                    QStringLiteral("Не удалось прочитать файл %1.").arg(shown(path_)));
            }
            if (got == 0) {
                return false;
            }
            pos_ = buf_.get();
            end_ = pos_ + got;
            mapLineEnds(static_cast<std::size_t>(got));
            if (dropLF_) {
                dropLF_ = false;
                if (*pos_ == '\n') {
                    ++pos_;
                }
            }
            if (pos_ != end_) {
                return true;
            }
        }
    }

    QFile& file_;
    const QString& path_;
    std::unique_ptr<char[]> buf_;
    std::unique_ptr<std::uint8_t[]> map_;
    const char* pos_;
    const char* end_;
    bool dropLF_ = false;
    std::string carry_;
    qint64 line_ = 0;
};

QString decoded(std::string_view bytes) {
    return platform::cp1251::decode(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The pool id of a line's text. Registers repeat a few grades and one absence text per lesson
// date, so recent texts are looked up by their bytes before anything is decoded.
class EntryLookup {
public:
    explicit EntryLookup(EntryPool& pool)
        : pool_(pool), short_(std::size_t{1} << kShortBits), recent_(kRecentSlots) {}

    quint32 id(ShortLine line) {
        // The first 8 bytes tell apart the absences of different dates.
        Short& cached = short_[(line.lo * 0x9E3779B97F4A7C15u) >> (64 - kShortBits)];
        if (cached.lo != line.lo || cached.hi != line.hi) [[unlikely]] {
            remember(cached, line.lo, line.hi, line.bytes);
        }
        return cached.id;
    }

    quint32 id(std::string_view bytes) {
        if (bytes.empty()) {
            return 0;
        }
        if (bytes.size() > kRecentLength) {
            return pool_.intern(decoded(bytes));
        }
        Recent& recent = recent_[hash(bytes) & (kRecentSlots - 1)];
        if (recent.bytes != bytes) {
            recent.bytes.assign(bytes);
            recent.id = pool_.intern(decoded(bytes));
        }
        return recent.id;
    }

private:
    // Kept out of line, so that the hits keep their values in registers.
    [[gnu::noinline]] void remember(auto& cached, std::uint64_t lo, std::uint64_t hi,
                                    const char* bytes) {
        cached = {lo, hi, id(std::string_view(bytes, hi >> 56))};
    }

    static constexpr int kShortBits = 12;
    static constexpr std::size_t kRecentSlots = 1024;
    static constexpr std::size_t kRecentLength = 64;
    struct Short {
        std::uint64_t lo = 0;
        std::uint64_t hi = ~std::uint64_t{0};  // no line
        quint32 id = 0;
    };
    struct Recent {
        std::string bytes;
        quint32 id = 0;
    };

    static std::size_t hash(std::string_view bytes) {
        std::uint32_t h = 2166136261u;
        for (const char c : bytes) {
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        return h;
    }

    EntryPool& pool_;
    std::vector<Short> short_;
    std::vector<Recent> recent_;
};

// Blanks around the number, an optional sign, decimal digits, within 32 bits.
std::optional<qint32> lessonCount(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    qint64 magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return static_cast<qint32>(value);
}

void readBlockA(GradeStore& store, LineReader& in) {
    for (qint32 g = 1; g <= kGroups; ++g) {
        store.setGroupName(g, decoded(in.next()));
        for (const Section& section : kGroupSections) {
            for (qint32 i = 1; i <= section.count; ++i) {
                (store.*section.set)(g, i, decoded(in.next()));
            }
        }
    }
}

// The slots are assigned without counting references; no text is dropped before the count
// afresh at the end, so every id stays valid meanwhile.
void readBlockB(GradeStore& store, LineReader& in) {
    EntryPool& pool = BaseAccess::pool(store);
    const std::span<quint32> slots = BaseAccess::ocenki(store);
    EntryLookup lookup(pool);
    in.readInto(slots, lookup);
    pool.recount(slots);
}

void readBlockC(GradeStore& store, LineReader& in) {
    for (qint32 g = 1; g <= kGroups; ++g) {
        for (qint32 p = 1; p <= kSubjects; ++p) {
            const std::optional<qint32> count = lessonCount(in.next());
            if (!count) {
                throw Damage{in.lineNumber(), false};
            }
            store.setLessonCount(g, p, *count);
        }
    }
}

QString damageMessage(const QString& path, const Damage& damage) {
    const QString text = damage.missing ? QStringLiteral(
                                              "Файл базы %1 повреждён: строки %2 в нём нет. "
                                              "База не загружена.")
                                        : QStringLiteral(
                                              "Файл базы %1 повреждён: в строке %2 нет целого "
                                              "числа. База не загружена.");
    return text.arg(shown(path)).arg(damage.line);
}

void readFile(GradeStore& store, const ReadActions& actions, Blocks blocks) {
    const QString path = basePath(store.AppPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw platform::ExternalFailure(
            QStringLiteral("Не удалось открыть файл %1 для чтения.").arg(shown(path)));
    }
    try {
        LineReader in(file, path);
        readBlockA(store, in);
        readBlockB(store, in);
        if (blocks == Blocks::ABC) {
            readBlockC(store, in);
        }
    } catch (const Damage& damage) {
        BaseAccess::clearStored(store);
        if (actions.showError) {
            actions.showError(damageMessage(path, damage));
        }
        if (actions.offerUpdate) {
            actions.offerUpdate();
        }
    } catch (...) {
        BaseAccess::clearStored(store);
        throw;
    }
}

}  // namespace

QString basePath(const QString& appPath) {
    return platform::Path(appPath).fixed(u"\\data\\base\\base.txt").str();
}

void SaveBase(const GradeStore& store) {
    writeFile(store, Blocks::ABC);
}

void SaveBaseTest(const GradeStore& store) {
    writeFile(store, Blocks::AB);
}

void ReadBase(GradeStore& store, const ReadActions& actions) {
    if (!platform::isPlainFile(basePath(store.AppPath))) {
        if (actions.offerUpdate) {
            actions.offerUpdate();
        }
        return;
    }
    readFile(store, actions, Blocks::ABC);
}

void ReloadBase(GradeStore& store, const ReadActions& actions) {
    readFile(store, actions, Blocks::ABC);
}

void ReadBaseTest(GradeStore& store, const ReadActions& actions) {
    readFile(store, actions, Blocks::AB);
}

}  // namespace store
