/*
 * Loads a workbook file into immutable sheets of cells and answers lookups in them. load reads the
 * file, fromFile takes the workbook stream out of its container, and fromStream runs
 * WorkbookParser over the records. The parser goes through the globals twice, settings first, and
 * then through each sheet, collecting cells that are sorted at the end so that Sheet::value can
 * search them. Texts of all sheets stand in one shared table, and cells refer to them by index.
 * Inside the parser errors are small marker types; fromStream turns them into failures naming the
 * file.
 */
#include "platform/xls/Workbook.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>

#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/xls/BiffStream.h"
#include "platform/xls/CodePage.h"
#include "platform/xls/Ole2.h"

namespace platform::xls {

// Filled by the parser and constant once parse has wrapped it.
struct Workbook::Data {
    QString path;
    std::vector<Sheet> sheets;
    int activeSheet = 0;
    DateSystem dateSystem = DateSystem::From1900;
    int biffVersion = 8;
};

namespace {

// These two carry no path, as Malformed does not either; fromStream adds it when it translates
// them.
struct PasswordProtected {};
struct NotAWorkbook {};

// The last day an automation date can hold: 31.12.9999.
constexpr double kLastAutomationDay = 2958466;

// The text must be UTF-8 with a %1 for the path.
ExternalFailure failure(const char* what, const QString& path) {
    return ExternalFailure(QString::fromUtf8(what).arg(path));
}

ExternalFailure notAWorkbook(const QString& path) {
    return failure("Файл %1 не является книгой Excel: открыть его нельзя.", path);
}

ExternalFailure damaged(const QString& path) {
    return failure("Книга %1 повреждена или обрезана: прочитать её нельзя.", path);
}

// An RK packs a number into 32 bits. Bit 1 marks a signed integer in the upper 30 bits, otherwise
// these are the top bits of a double; bit 0 divides by 100. So 0x134B is 1234 with both flags set,
// giving 12.34, and 0x3FF00000 is 1.0.
double rkNumber(std::uint32_t rk) {
    double n = 0;
    if ((rk & 0x02) != 0) {
        n = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        n = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    }
    return (rk & 0x01) != 0 ? n / 100 : n;
}

}  // namespace

Value Sheet::value(int row, int column) const {
    // Both limits keep the zero-based numbers within 16 bits, so the two halves of the key cannot
    // run into each other.
    if (row < 1 || column < 1 || row > 0x10000 || column > 0x10000) {
        return Value();
    }
    // Row 3, column 2 gives 0x20001. The binary search relies on finishSheet having left the cells
    // sorted by this key, one per key.
    const std::uint32_t key =
        static_cast<std::uint32_t>(row - 1) << 16 | static_cast<std::uint32_t>(column - 1);
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), key,
                                     [](const Cell& c, std::uint32_t k) { return c.key < k; });
    if (it == cells_.end() || it->key != key) {
        return Value();
    }
    switch (it->kind) {
        case Kind::Number:
            return Value::number(std::bit_cast<double>(it->payload));
        case Kind::Date:
            return Value::date(std::bit_cast<double>(it->payload));
        case Kind::Text:
            // For a text the payload is an index into the shared table; for numbers and dates it
            // is the bits of the double.
            return Value::text((*texts_)[it->payload]);
        case Kind::Boolean:
            return Value::boolean(it->code != 0);
        case Kind::Error:
            return Value::error(static_cast<CellError>(it->code));
    }
    return Value();
}

// Reads the workbook globals (code page, date system, formats, sheets, shared strings, the
// active tab), then each sheet's cells.
class WorkbookParser {
public:
    WorkbookParser(Bytes stream, const QString& path) : s_(stream) { data_.path = path; }

    // Can be called once per parser, since the result is moved out of data_. The steps build on
    // each other: strings need the code page, cells need the date flags and shared strings.
    Workbook parse() {
        const std::size_t globalsEnd = readBof();
        scanGlobalsForSettings(globalsEnd);
        readGlobals(globalsEnd);
        readSheets();
        return Workbook(std::make_shared<const Workbook::Data>(std::move(data_)));
    }

private:
    // The index ties an entry to its sheet, because reading goes by offset while data_.sheets
    // keeps the workbook's own order.
    struct SheetEntry {
        std::size_t offset;
        std::size_t index;
    };
    using Kind = Sheet::Kind;

    bool biff8() const { return data_.biffVersion == 8; }

    QString readString(RecordReader& r, int countBytes) {
        return biff8() ? r.unicodeString(countBytes) : r.byteString(countBytes, codePage_);
    }

    // The workbook globals start with a BOF; returns the offset of their first record.
    std::size_t readBof() {
        // Tested before recordAt, so that a foreign stream is reported as no workbook rather than
        // as a damaged one.
        if (s_.size() < 4 || qFromLittleEndian<std::uint16_t>(s_.data()) != record::Bof) {
            throw NotAWorkbook{};
        }
        const RecordHeader bof = recordAt(s_, 0);
        if (bof.length < 4) {
            throw NotAWorkbook{};
        }
        RecordReader r(s_, bof);
        const std::uint16_t version = r.u16();
        const std::uint16_t kind = r.u16();
        if (version == 0x0600) {
            data_.biffVersion = 8;
        } else if (version == 0x0500) {
            data_.biffVersion = 5;
        } else {
            throw NotAWorkbook{};
        }
        if (kind != 0x0005) {
            throw NotAWorkbook{};
        }
        return bof.next();
    }

    // Calls f(type, reader) for each record of the globals, up to their EOF.
    template <typename F>
    void forEachGlobal(std::size_t offset, F&& f) {
        // A stream without EOF ends in the Malformed thrown by recordAt; the offset grows by at
        // least 4 each round, so the loop always finishes.
        for (;;) {
            const RecordHeader h = recordAt(s_, offset);
            if (h.type == record::Eof) {
                return;
            }
            // Steps over the first body alone. CONTINUE records that the reader has consumed come
            // by again as records of their own, and both callers ignore them.
            offset = h.next();
            RecordReader r(s_, h);
            f(h.type, r);
        }
    }

    // Code page, date system and protection come first, since the rest depends on them.
    void scanGlobalsForSettings(std::size_t offset) {
        forEachGlobal(offset, [this](std::uint16_t type, RecordReader& r) {
            switch (type) {
                case record::FilePass:
                    // Thrown in the first pass, before any names or strings of an encrypted
                    // workbook are decoded.
                    throw PasswordProtected{};
                case record::CodePage:
                    codePage_ = CodePage(r.u16());
                    break;
                case record::DateMode:
                    data_.dateSystem = r.u16() == 1 ? DateSystem::From1904 : DateSystem::From1900;
                    break;
                default:
                    break;
            }
        });
    }

    void readGlobals(std::size_t offset) {
        QHash<int, bool> formatIsDate;
        std::vector<int> xfFormats;
        bool windowSeen = false;
        forEachGlobal(offset, [&](std::uint16_t type, RecordReader& r) {
            switch (type) {
                case record::Format: {
                    const int id = r.u16();
                    // The length before the text takes two bytes in BIFF8 and one in BIFF5.
                    formatIsDate.insert(id, isDateFormat(readString(r, biff8() ? 2 : 1)));
                    break;
                }
                case record::Xf:
                    r.skip(2);
                    // The position in this list is the XF number that cells refer to, so each XF
                    // record must add exactly one entry.
                    xfFormats.push_back(r.u16());
                    break;
                case record::BoundSheet: {
                    const std::size_t at = r.u32();
                    r.skip(2);
                    // Recorded before the sheet is appended, so the current size is the index the
                    // new sheet will get.
                    entries_.push_back({at, data_.sheets.size()});
                    data_.sheets.emplace_back().name_ = readString(r, 1);
                    break;
                }
                case record::Window1:
                    // A workbook may have several windows; the first one decides the active tab.
                    if (!windowSeen) {
                        r.skip(10);
                        data_.activeSheet = r.u16();
                        windowSeen = true;
                    }
                    break;
                case record::Sst:
                    readSharedStrings(r);
                    break;
                default:
                    break;
            }
        });
        finishGlobals(formatIsDate, xfFormats);
    }

    void finishGlobals(const QHash<int, bool>& formatIsDate, const std::vector<int>& xfFormats) {
        if (data_.sheets.empty()) {
            throw Malformed{};
        }
        // A tab number outside the list falls back to the first sheet, so activeSheet can index
        // sheets() without a check.
        if (data_.activeSheet < 0 || data_.activeSheet >= static_cast<int>(data_.sheets.size())) {
            data_.activeSheet = 0;
        }
        xfIsDate_.reserve(xfFormats.size());
        // Resolved after all the globals are read, so the order of FORMAT and XF records does not
        // matter. A definition in the workbook beats the built-in meaning: id 14 redefined as
        // "0.00" is no date.
        for (const int id : xfFormats) {
            const auto custom = formatIsDate.constFind(id);
            xfIsDate_.push_back(custom != formatIsDate.cend() ? *custom : isBuiltInDateFormat(id));
        }
    }

    void readSharedStrings(RecordReader& r) {
        // Passes over the total number of uses; the count of distinct strings follows.
        r.skip(4);
        const std::uint32_t unique = r.u32();
        // Every string takes at least three bytes, so a count beyond that is not believed.
        texts_->reserve(std::min<std::size_t>(unique, s_.size() / 3));
        for (std::uint32_t i = 0; i < unique; ++i) {
            texts_->push_back(r.unicodeString(2));
        }
        // Fixed now, because labels and formula results are appended to the same table later and a
        // LABELSST index must not reach them.
        sharedCount_ = texts_->size();
    }

    // Sheets are read in stream order, and no two may share bytes, so that a damaged
    // directory of sheets cannot make the reader go over the same records again and again.
    void readSheets() {
        std::vector<SheetEntry> order = entries_;
        std::sort(order.begin(), order.end(),
                  [](const SheetEntry& a, const SheetEntry& b) { return a.offset < b.offset; });
        std::size_t readUpTo = 0;
        for (const SheetEntry& e : order) {
            // If one sheet runs from 500 to 900, another that claims to start at 700 is refused.
            if (e.offset < readUpTo) {
                throw Malformed{};
            }
            readUpTo = readSheet(data_.sheets[e.index], e.offset);
        }
        for (Sheet& sheet : data_.sheets) {
            sheet.texts_ = texts_;
        }
    }

    // Returns the offset after the sheet's EOF.
    std::size_t readSheet(Sheet& sheet, std::size_t offset) {
        const RecordHeader bof = recordAt(s_, offset);
        if (bof.type != record::Bof) {
            throw Malformed{};
        }
        offset = bof.next();
        // The pointer stays good because data_.sheets no longer grows once the globals are read.
        sheet_ = &sheet;
        pendingString_ = kNone;
        // Embedded charts bring BOF-EOF blocks of their own.
        int depth = 1;
        for (;;) {
            const RecordHeader h = recordAt(s_, offset);
            offset = h.next();
            if (h.type == record::Bof) {
                ++depth;
            } else if (h.type == record::Eof) {
                if (--depth == 0) {
                    break;
                }
            } else if (depth == 1) {
                // Records of nested blocks are passed over, or a chart's cached numbers would land
                // among the sheet's cells.
                RecordReader r(s_, h);
                readCellRecord(h.type, r);
            }
        }
        finishSheet(sheet);
        return offset;
    }

    void readCellRecord(std::uint16_t type, RecordReader& r) {
        switch (type) {
            case record::Number: {
                // The place is read in a statement of its own: both reads advance the same reader,
                // and function arguments have no fixed order of evaluation.
                const CellPlace at = place(r);
                addNumber(at, r.f64());
                break;
            }
            case record::Rk: {
                const CellPlace at = place(r);
                addNumber(at, rkNumber(r.u32()));
                break;
            }
            case record::MulRk:
                readMulRk(r);
                break;
            case record::LabelSst: {
                const CellPlace at = place(r);
                const std::uint32_t index = r.u32();
                if (index >= sharedCount_) {
                    throw Malformed{};
                }
                add(at, Kind::Text, 0, index);
                break;
            }
            case record::Label:
            case record::RString: {
                const CellPlace at = place(r);
                add(at, Kind::Text, 0, addText(readString(r, 2)));
                break;
            }
            case record::BoolErr: {
                const CellPlace at = place(r);
                const std::uint8_t v = r.u8();
                const bool isError = r.u8() != 0;
                // The second byte tells an error from a boolean. An error keeps its code, while a
                // boolean is brought to 0 or 1.
                add(at, isError ? Kind::Error : Kind::Boolean, isError ? v : (v != 0 ? 1 : 0), 0);
                break;
            }
            case record::Formula:
                readFormula(r);
                break;
            case record::String:
                // A STRING with no formula waiting for it is ignored. Otherwise the cell is
                // pointed at the new text, and its empty placeholder stays unused in the table.
                if (pendingString_ != kNone) {
                    sheet_->cells_[pendingString_].payload = addText(readString(r, 2));
                    pendingString_ = kNone;
                }
                break;
            default:
                break;
        }
    }

    struct CellPlace {
        std::uint32_t key;
        std::uint16_t xf;
    };

    CellPlace place(RecordReader& r) {
        const std::uint32_t row = r.u16();
        const std::uint32_t column = r.u16();
        return {row << 16 | column, r.u16()};
    }

    void readMulRk(RecordReader& r) {
        // Row, first column, then (XF, RK) pairs, then the last column.
        if (r.size() < 6) {
            throw Malformed{};
        }
        const std::uint32_t row = r.u16();
        const std::uint32_t first = r.u16();
        // Six bytes are row, first column and last column, and each pair takes six more: a body of
        // 18 bytes holds (18 - 6) / 6 = 2 cells.
        const std::size_t count = (r.size() - 6) / 6;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t xf = r.u16();
            const std::uint32_t column = first + static_cast<std::uint32_t>(i);
            // A larger column would spill into the row half of the key.
            if (column > 0xFFFF) {
                throw Malformed{};
            }
            addNumber({row << 16 | column, xf}, rkNumber(r.u32()));
        }
    }

    // The cached result: a number, or (marked by 0xFFFF in the last two bytes) a text that the
    // next STRING record holds, a boolean, an error or an empty text.
    void readFormula(RecordReader& r) {
        const CellPlace at = place(r);
        std::uint8_t result[8];
        for (std::uint8_t& b : result) {
            b = r.u8();
        }
        if (result[6] != 0xFF || result[7] != 0xFF) {
            std::uint64_t bits = 0;
            // Assembled from the last byte down, since the double is stored with its lowest byte
            // first.
            for (int i = 7; i >= 0; --i) {
                bits = bits << 8 | result[i];
            }
            addNumber(at, std::bit_cast<double>(bits));
            return;
        }
        switch (result[0]) {
            case 0:
                add(at, Kind::Text, 0, addText(QString()));
                // Must come after add, which clears the mark. The empty text stands if no STRING
                // follows.
                pendingString_ = sheet_->cells_.size() - 1;
                return;
            case 1:
                add(at, Kind::Boolean, result[2] != 0 ? 1 : 0, 0);
                break;
            case 2:
                add(at, Kind::Error, result[2], 0);
                break;
            case 3:
                add(at, Kind::Text, 0, addText(QString()));
                break;
            default:
                break;
        }
    }

    std::uint64_t addText(QString text) {
        texts_->push_back(std::move(text));
        return texts_->size() - 1;
    }

    void addNumber(CellPlace at, double n) {
        // An XF number beyond the list counts as no date, and a negative number stays a number
        // whatever its format.
        const bool date = at.xf < xfIsDate_.size() && xfIsDate_[at.xf] && n >= 0;
        if (date) {
            const double day = automationDate(n, data_.dateSystem);
            // The limit applies to the converted day: 2958465.5, noon on the last day, is still a
            // date, while 2958466 is kept as a plain number. In the 1904 system that bound is
            // reached at serial 2957004.
            if (day < kLastAutomationDay) {
                add(at, Kind::Date, 0, std::bit_cast<std::uint64_t>(day));
                return;
            }
        }
        add(at, Kind::Number, 0, std::bit_cast<std::uint64_t>(n));
    }

    void add(CellPlace at, Kind kind, std::uint8_t code, std::uint64_t payload) {
        sheet_->cells_.push_back({at.key, kind, code, payload});
        // Any new cell ends the wait for a STRING, so a late one cannot change an earlier formula.
        pendingString_ = kNone;
    }

    // Cells come in row order from every writer we know; a later record for the same cell
    // wins, as it would on screen.
    static void finishSheet(Sheet& sheet) {
        auto& cells = sheet.cells_;
        const auto byKey = [](const Sheet::Cell& a, const Sheet::Cell& b) { return a.key < b.key; };
        if (!std::is_sorted(cells.begin(), cells.end(), byKey)) {
            // Stable, so that records for the same cell keep their order in the stream and the
            // last of them is the latest.
            std::stable_sort(cells.begin(), cells.end(), byKey);
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Skips all but the last of equal keys: 5, 5, 7 leaves the second 5 and the 7. As kept
            // never passes i, the list can be packed in place.
            if (i + 1 < cells.size() && cells[i + 1].key == cells[i].key) {
                continue;
            }
            cells[kept++] = cells[i];
        }
        cells.resize(kept);
        cells.shrink_to_fit();
        for (const Sheet::Cell& c : cells) {
            // Turns the zero-based halves of the key back into numbers from 1: 0x20001 gives row
            // 3, column 2.
            sheet.lastRow_ = std::max(sheet.lastRow_, static_cast<int>(c.key >> 16) + 1);
            sheet.lastColumn_ = std::max(sheet.lastColumn_, static_cast<int>(c.key & 0xFFFF) + 1);
        }
    }

    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    Bytes s_;
    Workbook::Data data_;
    CodePage codePage_;
    std::vector<SheetEntry> entries_;
    std::vector<bool> xfIsDate_;
    // Shared by the parser and all sheets; entries are appended and never removed, so an index
    // handed out stays valid.
    std::shared_ptr<std::vector<QString>> texts_ = std::make_shared<std::vector<QString>>();
    std::size_t sharedCount_ = 0;
    Sheet* sheet_ = nullptr;
    // An index into the current sheet's cells rather than a pointer, since the vector may move its
    // contents as it grows.
    std::size_t pendingString_ = kNone;
};

// The bytes need to live only for this call, as the result holds decoded copies. Other exceptions,
// such as running out of memory, pass through untranslated.
Workbook Workbook::fromStream(QByteArrayView stream, const QString& path) {
    const Bytes bytes(reinterpret_cast<const std::uint8_t*>(stream.data()),
                      static_cast<std::size_t>(stream.size()));
    try {
        return WorkbookParser(bytes, path).parse();
    } catch (const Malformed&) {
        throw damaged(path);
    } catch (const NotAWorkbook&) {
        throw notAWorkbook(path);
    } catch (const PasswordProtected&) {
        throw failure("Книга %1 защищена паролем: прочитать её нельзя.", path);
    }
}

Workbook Workbook::fromFile(QByteArrayView file, const QString& path) {
    const WorkbookStream stream = workbookStream(file);
    switch (stream.status) {
        case WorkbookStream::Status::Found:
            break;
        case WorkbookStream::Status::NotOle2:
        case WorkbookStream::Status::NoWorkbook:
            // An OLE2 file of another kind, for instance a text document, gets the same message as
            // a file that is not OLE2.
            throw notAWorkbook(path);
        case WorkbookStream::Status::Damaged:
            throw damaged(path);
    }
    return fromStream(stream.bytes, path);
}

Workbook Workbook::load(const QString& path) {
    QFile file;
    int error = 0;
    if (!platform::openForReading(file, path, &error)) {
        throw failure(error == ENOENT ? "Файл %1 не найден." : "Не удалось прочитать файл %1.",
                      path);
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got and does not signal a failure itself, so a partial read is
    // caught here instead of being parsed as a cut-off workbook.
    if (file.error() != QFileDevice::NoError) {
        throw failure("Не удалось прочитать файл %1.", path);
    }
    return fromFile(bytes, path);
}

const QString& Workbook::path() const {
    return d_->path;
}
// The reference points into the shared data and holds as long as some Workbook keeps that data
// alive.
const std::vector<Sheet>& Workbook::sheets() const& {
    return d_->sheets;
}
int Workbook::activeSheet() const {
    return d_->activeSheet;
}
DateSystem Workbook::dateSystem() const {
    return d_->dateSystem;
}
int Workbook::biffVersion() const {
    return d_->biffVersion;
}

// Gives the zero-based position of the first match, or -1, which callers must test before indexing
// sheets().
int Workbook::findSheet(QStringView name) const {
    for (std::size_t i = 0; i < d_->sheets.size(); ++i) {
        if (d_->sheets[i].name().compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace platform::xls
