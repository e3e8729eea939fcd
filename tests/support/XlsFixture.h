#pragma once
// Real .xls workbooks for tests, written at test time by tests/fixtures/xlsgen.py (xlwt under
// Debian's /usr/bin/python3) from a description built in C++:
//
//   testsupport::XlsBook book;
//   book.sheet("INFO").text(2, 1, "Математика");
//   book.sheet("Математика").date(2, 3, QDate(2023, 9, 1)).text(3, 2, "Иванов").number(3, 3, 5);
//   book.setActive("Математика");
//   const QString path = fixture.write(book);   // or book.write(anyPath)
//
// Rows and columns count from 1. A failing script throws std::runtime_error with its output,
// which fails the test that asked for the workbook.
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTime>

#include <deque>
#include <utility>
#include <vector>

#include "support/TempFolder.h"

namespace testsupport {

class XlsSheet {
public:
    explicit XlsSheet(QString name) : name_(std::move(name)) {}
    const QString& name() const { return name_; }

    // An empty `format` leaves the spreadsheet's own: General for numbers, dd.mm.yyyy for
    // dates, dd.mm.yyyy hh:mm:ss for date-times, hh:mm:ss for times.
    XlsSheet& text(int row, int col, const QString& text);
    XlsSheet& number(int row, int col, double number, const QString& format = {});
    XlsSheet& date(int row, int col, QDate date, const QString& format = {});
    XlsSheet& dateTime(int row, int col, const QDateTime& when, const QString& format = {});
    XlsSheet& time(int row, int col, QTime time, const QString& format = {});
    XlsSheet& boolean(int row, int col, bool value);
    // The formula's text without "="; the workbook carries no result for it.
    XlsSheet& formula(int row, int col, const QString& formula);

    QJsonObject toJson() const;

private:
    XlsSheet& add(int row, int col, const char* kind, const QJsonValue& value,
                  const QString& format);
    QString name_;
    QJsonArray cells_;
};

class XlsBook {
public:
    // The sheet of that name, added after the others the first time it is named.
    XlsSheet& sheet(const QString& name);
    // The sheet saved as the active one; the first sheet when never set.
    XlsBook& setActive(const QString& name);
    XlsBook& setDates1904(bool dates1904);

    QByteArray toJson() const;
    // Writes the workbook to `path`, whose folder must exist.
    void write(const QString& path) const;

private:
    std::deque<XlsSheet> sheets_;  // a deque keeps the references sheet() hands out
    QString active_;
    bool dates1904_ = false;
};

// A temporary folder that the workbooks of one test are written into.
class XlsFixture {
public:
    QString folder() const { return dir_.path(); }
    // Returns the path of the workbook written.
    QString write(const XlsBook& book, const QString& fileName = QStringLiteral("book.xls"));

private:
    TempFolder dir_;
};

}  // namespace testsupport

namespace testsupport::biff {

// Hand-made workbook streams, for the records that no writer at hand produces on demand.
QByteArray u8(int v);
QByteArray u16(int v);
QByteArray u32(quint32 v);
QByteArray f64(double v);
QByteArray record(int type, const QByteArray& body);
// BIFF8 text: count (1 or 2 bytes), flags, characters; Latin-1 text is stored one byte to a
// character unless `wide`.
QByteArray unicodeString(const QString& text, int countBytes, bool wide = false);

// Cells, each with row and column from 1 and XF 0 unless given.
QByteArray number(int row, int col, double n, int xf = 0);
QByteArray rk(int row, int col, quint32 rk, int xf = 0);
QByteArray labelSst(int row, int col, quint32 index, int xf = 0);
// The cached result's eight bytes, then an empty formula.
QByteArray formula(int row, int col, const QByteArray& result, int xf = 0);
QByteArray formulaNumber(int row, int col, double n, int xf = 0);
// Special results: 0 text (a STRING record follows), 1 boolean, 2 error, 3 empty text.
QByteArray formulaSpecial(int row, int col, int type, int value = 0);
QByteArray boolErr(int row, int col, int value, bool isError);
// XF records whose number formats are the ids given, in order.
QByteArray xf(int formatId);

// A workbook stream: BOF, the global records, one BOUNDSHEET for each sheet (its offset
// filled in), EOF, then each sheet's BOF, records and EOF.
class Stream {
public:
    explicit Stream(int version = 8) : version_(version) {}
    Stream& global(const QByteArray& records);
    // A BIFF5 sheet name is written in Windows-1251.
    Stream& sheet(const QString& name, const QByteArray& records = {});
    QByteArray bytes() const;

private:
    int version_;
    QByteArray globals_;
    std::vector<std::pair<QString, QByteArray>> sheets_;
};

}  // namespace testsupport::biff

#include <ostream>

#include "platform/Value.h"

namespace platform {
// Readable values in test failures.
inline void PrintTo(const Value& v, std::ostream* os) {
    static const char* const kinds[] = {"empty", "text", "number", "date", "boolean", "error"};
    *os << kinds[static_cast<int>(v.kind())];
    switch (v.kind()) {
        case Value::Kind::Text:
            *os << " \"" << v.asText().toStdString() << '"';
            break;
        case Value::Kind::Number:
        case Value::Kind::Date:
            *os << ' ' << v.asNumber();
            break;
        case Value::Kind::Boolean:
            *os << ' ' << v.asBoolean();
            break;
        case Value::Kind::Error:
            *os << ' ' << static_cast<int>(v.asError());
            break;
        case Value::Kind::Empty:
            break;
    }
}
}  // namespace platform
