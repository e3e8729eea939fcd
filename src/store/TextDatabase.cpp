/*
 * Saves the grade store to one text file and loads it back, with no labels in the file: a value is
 * known only by its line's position. The write and read functions of a block must therefore walk
 * groups, sections and slots in the same order. Writing goes from the store through lineBytes and
 * LineWriter to a replacing file that takes effect at commit. Reading goes from LineReader through
 * decoded, EntryLookup or lessonCount into the store. Block B works on pool ids, so a repeated
 * text need not be converted for each slot. A failure during reading empties the stored tables, so
 * no half-loaded register remains.
 */
#include "store/TextDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Cp1251.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/ReplacingFile.h"
#include "store/LineReader.h"

namespace store {
namespace detail {

// Gives the block B code direct access to the slot array and the text pool. A slot holds a pool
// id, not a text, so whoever assigns slots this way must also bring the pool's reference counts up
// to date.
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
using detail::Damage;
using detail::EntryPool;
using detail::LineReader;
using detail::ShortLine;

constexpr qsizetype kChunk = detail::kReadChunk;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Block A of one group after its name: the students, the subjects, the subjects' notes.
struct Section {
    qint32 count;
    QString (GradeStore::*get)(qint32, qint32) const;
    void (GradeStore::*set)(qint32, qint32, const QString&);
};
// Both writeBlockA and readBlockA loop over this table, which keeps their line order equal.
// Reordering the rows or changing a count changes the file format, and existing files would then
// load into the wrong fields.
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
            // A CR is dropped when an LF follows, since that LF is copied on the next pass;
            // otherwise it becomes an LF itself. So "a CR LF b" and "a CR b" both give "a LF b",
            // and only the CR LF added at the end closes the line.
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
    LineWriter(const QString& path, platform::FileCalls calls)
        : file_(path, noteFor(path), std::move(calls)), buf_(new char[kChunk]) {}

    // The bytes of one line, its CR LF included.
    void line(std::string_view bytes) {
        // The buffer is flushed before a line that does not fit, so the bytes keep their order
        // even when a line larger than the whole buffer bypasses it and goes straight to the file.
        if (bytes.size() > static_cast<std::size_t>(kChunk - used_)) {
            flush();
            if (bytes.size() > static_cast<std::size_t>(kChunk)) {
                file_.write(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
                return;
            }
        }
        std::memcpy(buf_.get() + used_, bytes.data(), bytes.size());
        used_ += static_cast<qsizetype>(bytes.size());
    }

    // Must be the last call: the tail of the data is still in the buffer until this flush, and the
    // file is replaced only by the commit after it.
    void commit() {
        flush();
        file_.commit();
    }

private:
    // The wording is settled when the writer is constructed, before anything is written: it
    // mentions an unchanged earlier file only if one exists at that moment.
    static QString noteFor(const QString& path) {
        return QFileInfo::exists(path)
                   ? QStringLiteral("База не сохранена, прежний файл не изменён.")
                   : QStringLiteral("База не сохранена.");
    }
    void flush() {
        file_.write(QByteArrayView(buf_.get(), used_));
        used_ = 0;
    }

    platform::ReplacingFile file_;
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
    // Start and length of each id's line within bytes. Positions are kept rather than views
    // because bytes may move in memory as it grows; views are taken only in the second loop, when
    // it no longer changes.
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
            // A 32-bit count needs at most 11 characters, as in -2147483648, so with CR and LF no
            // more than 13 of the 16 are used.
            char text[16];
            char* end = std::to_chars(text, text + sizeof text, store.LessonCount(g, p)).ptr;
            *end++ = '\r';
            *end++ = '\n';
            out.line(std::string_view(text, static_cast<std::size_t>(end - text)));
        }
    }
}

void writeFile(const GradeStore& store, Blocks blocks, platform::FileCalls calls = {}) {
    LineWriter out(basePath(store.AppPath), std::move(calls));
    writeBlockA(store, out);
    writeBlockB(store, out);
    if (blocks == Blocks::ABC) {
        writeBlockC(store, out);
    }
    out.commit();
}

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

    // Multiplying and keeping the top 12 bits picks one of 4096 cache entries. Two lines may share
    // an entry; comparing both lo and hi then detects the mismatch, and the newer line replaces
    // the older. A collision thus costs another lookup but never returns the other line's id.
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
        // Long texts go straight to the pool, which keeps the cached strings to 64 bytes or fewer.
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
        // The top byte of hi holds the line's length, which is all that is needed to rebuild the
        // view. The id comes from the overload for longer lines, so an empty line gets id 0 and a
        // line found in recent_ is not decoded again.
        cached = {lo, hi, id(std::string_view(bytes, hi >> 56))};
    }

    static constexpr int kShortBits = 12;
    // Must stay a power of two, because id masks the hash with kRecentSlots - 1 to get an index.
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
            // The cast keeps Cyrillic bytes, which are above 127 in Windows-1251, from being
            // sign-extended where char is signed. The hash only chooses a slot; the comparison of
            // the bytes in id decides on a match.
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
    // Checking the digits here, after one sign has been removed, rejects "+-5", whose minus
    // from_chars would accept. It also rejects a lone sign and inner blanks such as "1 2", while "
    // -12 " passes with the digits "12".
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    qint64 magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // The sign is applied in 64 bits, so that -2147483648 is accepted although 2147483648 is one
    // beyond the 32-bit maximum.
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
    // Ids go straight into the slots as lines are looked up. The recount must follow the complete
    // read, since until then the pool's counts do not reflect the new slots.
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
                throw Damage{in.lineNumber(), Damage::Kind::NotANumber};
            }
            store.setLessonCount(g, p, *count);
        }
    }
}

QString damageMessage(const QString& path, const Damage& damage) {
    QString what;
    switch (damage.kind) {
        case Damage::Kind::Missing:
            what = QStringLiteral("строки %1 в нём нет");
            break;
        case Damage::Kind::NotANumber:
            what = QStringLiteral("в строке %1 нет целого числа");
            break;
        case Damage::Kind::TooLong:
            what = QStringLiteral("строка %1 длиннее 1 МБ");
            break;
    }
    // Both places are filled by a single call, so a percent sign followed by a digit in the path
    // is not taken for a place to fill.
    return QStringLiteral("Файл базы %1 повреждён: %2. База не загружена.")
        .arg(shown(path), what.arg(damage.line));
}

void readFile(GradeStore& store, const ReadActions& actions, Blocks blocks) {
    const QString path = basePath(store.AppPath);
    QFile file;
    // A file that cannot be opened throws here, before any table is touched, so the store keeps
    // what it held.
    if (!platform::openForReading(file, path, nullptr, QIODevice::Unbuffered)) {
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
        // The tables are emptied before the callbacks run, so the message and the update window
        // appear over an empty register. Damage ends here: the caller gets a normal return and
        // learns of it only through the actions.
        BaseAccess::clearStored(store);
        if (actions.showError) {
            actions.showError(damageMessage(path, damage));
        }
        if (actions.offerUpdate) {
            actions.offerUpdate();
        }
    } catch (...) {
        // Other failures, such as a read error, also leave empty tables, but they travel on to the
        // caller and do not offer the update.
        BaseAccess::clearStored(store);
        throw;
    }
}

}  // namespace

QString basePath(const QString& appPath) {
    return platform::Path(appPath).fixed(u"\\data\\base\\base.txt").str();
}

void SaveBase(const GradeStore& store, platform::FileCalls calls) {
    writeFile(store, Blocks::ABC, std::move(calls));
}

// Replaces the same base.txt that SaveBase writes. Without block C the file ends before the lesson
// counts, so a later ReadBase or ReloadBase treats it as damaged, while ReadBaseTest can read it.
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

// Stops after the last grade entry, so the lesson counts in the file are neither read nor checked.
void ReadBaseTest(GradeStore& store, const ReadActions& actions) {
    readFile(store, actions, Blocks::AB);
}

}  // namespace store
