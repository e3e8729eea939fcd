/*
 * Makes spreadsheet files for tests in two ways. XlsSheet and XlsBook collect cells as JSON, which
 * XlsBook::write hands to a Python script that produces the workbook. The biff functions instead
 * assemble the bytes of single records, and Stream joins such records into a workbook stream with
 * its sheet table, which gives a test control over each field.
 */
#include "support/XlsFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

#include <bit>
#include <stdexcept>

#include "platform/Cp1251.h"

namespace testsupport {

// The typed setters all end here: the kind tells the script how to read the value, and the format
// key is left out when empty. Returning the sheet allows calls to be chained.
XlsSheet& XlsSheet::add(int row, int col, const char* kind, const QJsonValue& value,
                        const QString& format) {
    QJsonObject cell{{"row", row}, {"col", col}, {"kind", kind}, {"value", value}};
    if (!format.isEmpty()) {
        cell.insert("format", format);
    }
    cells_.append(cell);
    return *this;
}

XlsSheet& XlsSheet::text(int row, int col, const QString& text) {
    return add(row, col, "text", text, {});
}

XlsSheet& XlsSheet::number(int row, int col, double number, const QString& format) {
    return add(row, col, "number", number, format);
}

XlsSheet& XlsSheet::date(int row, int col, QDate date, const QString& format) {
    // JSON has no date type, so dates and times travel as ISO text and the kind alone sets them
    // apart from plain text cells.
    return add(row, col, "date", date.toString(Qt::ISODate), format);
}

XlsSheet& XlsSheet::dateTime(int row, int col, const QDateTime& when, const QString& format) {
    return add(row, col, "datetime", when.toString("yyyy-MM-ddTHH:mm:ss"), format);
}

XlsSheet& XlsSheet::time(int row, int col, QTime time, const QString& format) {
    return add(row, col, "time", time.toString("HH:mm:ss"), format);
}

XlsSheet& XlsSheet::boolean(int row, int col, bool value) {
    return add(row, col, "bool", value, {});
}

XlsSheet& XlsSheet::formula(int row, int col, const QString& formula) {
    return add(row, col, "formula", formula, {});
}

QJsonObject XlsSheet::toJson() const {
    return {{"name", name_}, {"cells", cells_}};
}

// Returns the sheet of that name, adding it on first use, so repeated calls with one name go on
// filling the same sheet.
XlsSheet& XlsBook::sheet(const QString& name) {
    for (XlsSheet& s : sheets_) {
        if (s.name() == name) {
            return s;
        }
    }
    return sheets_.emplace_back(name);
}

XlsBook& XlsBook::setActive(const QString& name) {
    active_ = name;
    return *this;
}

XlsBook& XlsBook::setDates1904(bool dates1904) {
    dates1904_ = dates1904;
    return *this;
}

QByteArray XlsBook::toJson() const {
    QJsonArray sheets;
    for (const XlsSheet& s : sheets_) {
        sheets.append(s.toJson());
    }
    QJsonObject book{{"sheets", sheets}, {"dates1904", dates1904_}};
    if (!active_.isEmpty()) {
        book.insert("active", active_);
    }
    return QJsonDocument(book).toJson(QJsonDocument::Compact);
}

void XlsBook::write(const QString& path) const {
    QTemporaryFile description;
    // The flush is needed because the script opens the description by its name and would not see
    // data still buffered here. The temporary file lives until the end of this function, which is
    // after the script has finished.
    if (!description.open() || description.write(toJson()) < 0 || !description.flush()) {
        throw std::runtime_error("cannot write the description of " + path.toStdString());
    }
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(GB_PYTHON),
                 {QStringLiteral(GB_FIXTURES_DIR "/xlsgen.py"), description.fileName(), path});
    const bool finished = script.waitForFinished(300000);
    // The exit code means something only after a normal end, so a timeout, a failed start and a
    // crash are checked before it.
    if (!finished || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        throw std::runtime_error("xlsgen.py could not write " + path.toStdString() + ": " +
                                 script.errorString().toStdString() + "\n" +
                                 script.readAll().toStdString());
    }
}

QString XlsFixture::write(const XlsBook& book, const QString& fileName) {
    const QString path = QDir(dir_.path()).filePath(fileName);
    book.write(path);
    return path;
}

}  // namespace testsupport

namespace testsupport::biff {

// Only the low byte is kept, which is what lets u16 pass its whole value here.
QByteArray u8(int v) {
    return QByteArray(1, static_cast<char>(v & 0xFF));
}

// Low byte first, the order of every number in the stream: 0x0203 becomes 03 02.
QByteArray u16(int v) {
    return u8(v) + u8(v >> 8);
}

QByteArray u32(quint32 v) {
    return u16(static_cast<int>(v & 0xFFFF)) + u16(static_cast<int>(v >> 16));
}

// Writes the bit pattern of the double, low half first. For 1.0, which is 0x3FF0000000000000, the
// bytes are six zeros, then F0 3F.
QByteArray f64(double v) {
    const auto bits = std::bit_cast<quint64>(v);
    return u32(static_cast<quint32>(bits)) + u32(static_cast<quint32>(bits >> 32));
}

// A record is its type, the length of its body and the body. The length field has 16 bits and the
// four header bytes are not counted in it, so a body must not exceed 65535 bytes.
QByteArray record(int type, const QByteArray& body) {
    return u16(type) + u16(static_cast<int>(body.size())) + body;
}

// Writes the character count, a flag byte and the characters. With wide false only the low byte of
// each character is kept, so the text has to stay below U+0100; a one-byte count holds at most 255
// characters.
QByteArray unicodeString(const QString& text, int countBytes, bool wide) {
    QByteArray out =
        countBytes == 1 ? u8(static_cast<int>(text.size())) : u16(static_cast<int>(text.size()));
    out += u8(wide ? 1 : 0);
    for (const QChar c : text) {
        out += wide ? u16(c.unicode()) : u8(c.unicode());
    }
    return out;
}

// Callers count rows and columns from 1, the file from 0: row 1, column 2 is stored as 0 and 1.
static QByteArray cellPlace(int row, int col, int xf) {
    return u16(row - 1) + u16(col - 1) + u16(xf);
}

QByteArray number(int row, int col, double n, int xf) {
    return record(0x0203, cellPlace(row, col, xf) + f64(n));
}

QByteArray rk(int row, int col, quint32 rk, int xf) {
    return record(0x027E, cellPlace(row, col, xf) + u32(rk));
}

QByteArray labelSst(int row, int col, quint32 index, int xf) {
    return record(0x00FD, cellPlace(row, col, xf) + u32(index));
}

// The result must be exactly 8 bytes, as the fields after it are found by position. The final zero
// is the length of the parsed expression, so the cell carries a cached result and no expression.
QByteArray formula(int row, int col, const QByteArray& result, int xf) {
    return record(0x0006, cellPlace(row, col, xf) + result + u16(0) + u32(0) + u16(0));
}

QByteArray formulaNumber(int row, int col, double n, int xf) {
    return formula(row, col, f64(n), xf);
}

// The last two bytes, 0xFFFF, mark the 8-byte result as something other than a number; the first
// byte then tells its type and the third holds the value.
QByteArray formulaSpecial(int row, int col, int type, int value) {
    return formula(row, col, u8(type) + u8(0) + u8(value) + u8(0) + u16(0) + u16(0xFFFF), 0);
}

QByteArray boolErr(int row, int col, int value, bool isError) {
    return record(0x0205, cellPlace(row, col, 0) + u8(value) + u8(isError ? 1 : 0));
}

QByteArray xf(int formatId) {
    return record(0x00E0, u16(0) + u16(formatId) + QByteArray(16, 0));
}

Stream& Stream::global(const QByteArray& records) {
    globals_ += records;
    return *this;
}

Stream& Stream::sheet(const QString& name, const QByteArray& records) {
    sheets_.emplace_back(name, records);
    return *this;
}

// Writes the globals with the sheet table first and the sheets after them. A sheet's position is
// unknown while the table is being written, so each entry starts with a zero offset that is filled
// in once the sheet's place is reached.
QByteArray Stream::bytes() const {
    const bool biff8 = version_ == 8;
    const auto bof = [&](int kind) {
        return record(0x0809,
                      u16(biff8 ? 0x0600 : 0x0500) + u16(kind) + QByteArray(biff8 ? 12 : 4, 0));
    };
    const auto name = [&](const QString& n) {
        return biff8 ? unicodeString(n, 1)
                     : u8(static_cast<int>(n.size())) + platform::cp1251::encode(n);
    };
    QByteArray boundSheets;
    for (const auto& [sheetName, records] : sheets_) {
        boundSheets += record(0x0085, u32(0) + u16(0) + name(sheetName));
    }
    QByteArray out = bof(0x0005) + globals_;
    const qsizetype firstBoundSheet = out.size();
    out += boundSheets + record(0x000A, {});
    qsizetype at = firstBoundSheet;
    for (const auto& [sheetName, records] : sheets_) {
        // Taken before the sheet's opening record is appended, so the offset points at that
        // record.
        const QByteArray offset = u32(static_cast<quint32>(out.size()));
        // Skips the entry's 4 header bytes and overwrites its 4 offset bytes. The replacement has
        // the same length, so nothing behind it moves and earlier offsets stay right.
        out.replace(at + 4, 4, offset);
        // Steps to the next table entry: 4 header bytes, 6 bytes of offset and flags, then the
        // name. Outside version 8 the name "A" takes 2 bytes, so that entry is 12 bytes long.
        at += 4 + 6 + name(sheetName).size();
        out += bof(0x0010) + records + record(0x000A, {});
    }
    return out;
}

}  // namespace testsupport::biff
