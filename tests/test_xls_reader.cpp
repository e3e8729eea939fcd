/*
 * Checks how Excel .xls workbooks are read, from whole files down to single BIFF records. Sample
 * files and files written by a fixture go through Workbook::load, while byte streams assembled
 * record by record go through Workbook::fromStream. Either way the test then asks a sheet for
 * values by row and column and compares their kind, their content or their text under regional
 * settings. Rows and columns count from 1 in sheet.value and in the cell-building helpers, but
 * from 0 inside raw records. Refusals are expected as an ExternalFailure whose message names the
 * file. The last tests call the code page, number format and date conversion functions directly.
 */
#include <freexl.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <future>
#include <initializer_list>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/Failure.h"
#include "platform/Regional.h"
#include "platform/xls/CodePage.h"
#include "platform/xls/NumberFormat.h"
#include "platform/xls/Workbook.h"
#include "support/Regional.h"
#include "support/TempFolder.h"
#include "support/XlsFixture.h"

using platform::CellError;
using platform::ExternalFailure;
using platform::Value;
using platform::xls::DateSystem;
using platform::xls::Workbook;
using testsupport::english;
using testsupport::russian;
using Kind = platform::Value::Kind;
namespace biff = testsupport::biff;

namespace {

// The macro has to expand to a string literal, since the slash is joined to it by literal
// concatenation when the code is compiled.
QString sample(const char* name) {
    return QStringLiteral(GB_XLS_SAMPLES_DIR "/") + name;
}

QStringList sheetNames(const Workbook& book) {
    QStringList names;
    for (const auto& sheet : book.sheets()) {
        names << sheet.name();
    }
    return names;
}

// The message of the ExternalFailure that `f` throws; fails the test when none is thrown.
template <typename F>
QString failureOf(F&& f) {
    // Only ExternalFailure is caught. Any other exception leaves this function and fails the
    // calling test through GoogleTest. When nothing is thrown the result is an empty string, so
    // the callers' checks for a path or phrase fail as well.
    try {
        f();
    } catch (const ExternalFailure& failure) {
        return failure.message();
    }
    ADD_FAILURE() << "no ExternalFailure thrown";
    return {};
}

// The real workbooks stand beside the project, not in it; without them there is nothing to read.
void skipWithoutSamples() {
    // GTEST_SKIP returns from this function alone, so it doesn't stop a test body that calls it.
    // It works here because the fixtures call it from SetUp, and GoogleTest doesn't run the body
    // of a test that was skipped there.
    if (!QDir(QStringLiteral(GB_XLS_SAMPLES_DIR)).exists()) {
        GTEST_SKIP() << "no sample workbooks at " GB_XLS_SAMPLES_DIR;
    }
}

class XlsSamples : public ::testing::Test {
protected:
    void SetUp() override { skipWithoutSamples(); }
};

// Streams have no path, so this supplies the name that their failure messages must contain. The
// test of damaged streams looks for the same name, and the two have to change together.
Workbook fromStream(const QByteArray& stream) {
    return Workbook::fromStream(stream, QStringLiteral("тест.xls"));
}

}  // namespace

// Covers both BIFF8 and BIFF5 files. Only freexl__testcase1.xls was saved with a sheet other than
// the first active, so it alone shows that the index is read and not left at 0.
TEST_F(XlsSamples, SheetsActiveSheetAndVersion) {
    struct Case {
        const char* file;
        QStringList sheets;
        int active;
        int biff;
    };
    const Case cases[] = {
        {"xlrd__formula_test_sjmachin.xls", {"Sheet1", "Sheet2", "Sheet3"}, 0, 8},
        {"freexl__testcase1.xls", {"Sheet1", "Sheet2", "Sheet3"}, 1, 8},
        {"freexl__datetime2003.xls", {"Sheet1", "Sheet2", "Sheet3"}, 0, 8},
        {"sheetjs__ErrorTypes.xls", {"RawErrors"}, 0, 8},
        {"freexl__oocalc_simple95.xls", {"Sheet1", "Excel95 format sheet 2", "Sheet3"}, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Workbook book = Workbook::load(sample(c.file));
        EXPECT_EQ(sheetNames(book), c.sheets);
        EXPECT_EQ(book.activeSheet(), c.active);
        EXPECT_EQ(book.biffVersion(), c.biff);
        EXPECT_EQ(book.dateSystem(), DateSystem::From1900);
    }
}

// Each cell is checked twice, for its kind and for its text under two regional settings, because
// the kind can't be told from the text: an empty text and an empty cell both show as "".
TEST_F(XlsSamples, CellTextsUnderRussianAndFullStopSettings) {
    struct Case {
        const char* file;
        const char* sheet;
        int row;
        int col;
        Kind kind;
        const char* russian;
        const char* english;  // nullptr: as under Russian settings
    };
    // Pairs of rows here hold distinctions worth keeping. Cell 5,2 of the formula sample is a Text
    // with no characters, while 2,4 of testcase1 is Empty. In the error sample "#N/A" is an Error
    // but "#WTF" is ordinary Text, so an error is recognised by how it is stored and not by a
    // leading "#". Dates without a time part show no time, and times without a day show no date.
    const Case cases[] = {
        {"xlrd__formula_test_sjmachin.xls", "Sheet1", 2, 2, Kind::Text, "МОСКВА Москва", nullptr},
        {"xlrd__formula_test_sjmachin.xls", "Sheet1", 3, 2, Kind::Number, "0,142857142857143",
         "0.142857142857143"},
        {"xlrd__formula_test_sjmachin.xls", "Sheet1", 4, 2, Kind::Text, "ABCDEF", nullptr},
        {"xlrd__formula_test_sjmachin.xls", "Sheet1", 5, 2, Kind::Text, "", nullptr},
        {"xlrd__formula_test_sjmachin.xls", "Sheet1", 6, 2, Kind::Boolean, "True", nullptr},
        {"xlrd__formula_test_sjmachin.xls", "Sheet1", 7, 2, Kind::Error, "#DIV/0!", nullptr},
        {"xlrd__formula_test_sjmachin.xls", "Sheet1", 8, 2, Kind::Text, "МОСКВА Москва", nullptr},
        {"freexl__testcase1.xls", "Sheet1", 1, 4, Kind::Text, "Candelo,Kandelo,Кандело", nullptr},
        {"freexl__testcase1.xls", "Sheet1", 1, 1, Kind::Number, "2172515", nullptr},
        {"freexl__testcase1.xls", "Sheet1", 1, 5, Kind::Number, "-36,76667", "-36.76667"},
        {"freexl__testcase1.xls", "Sheet1", 2, 4, Kind::Empty, "", nullptr},
        {"freexl__datetime2003.xls", "Sheet1", 2, 1, Kind::Date, "09:58:45", "9:58:45 AM"},
        {"freexl__datetime2003.xls", "Sheet1", 4, 1, Kind::Date, "06.11.2007 16:28:00",
         "11/6/07 4:28:00 PM"},
        {"freexl__datetime2003.xls", "Sheet1", 5, 1, Kind::Date, "23.03.2007", "3/23/07"},
        {"freexl__datetime2003.xls", "Sheet1", 2, 2, Kind::Number, "21", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 2, 1, Kind::Error, "#NULL!", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 3, 1, Kind::Error, "#DIV/0!", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 4, 1, Kind::Error, "#VALUE!", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 5, 1, Kind::Error, "#REF!", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 6, 1, Kind::Error, "#NAME?", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 7, 1, Kind::Error, "#NUM!", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 8, 1, Kind::Error, "#N/A", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 9, 1, Kind::Text, "#WTF", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 2, 8, Kind::Boolean, "True", nullptr},
        {"sheetjs__ErrorTypes.xls", "RawErrors", 2, 9, Kind::Boolean, "False", nullptr},
        {"freexl__oocalc_simple95.xls", "Sheet1", 2, 1, Kind::Text, "A", nullptr},
        {"freexl__oocalc_simple95.xls", "Sheet1", 2, 2, Kind::Text, "B", nullptr},
        {"freexl__oocalc_simple95.xls", "Sheet1", 2, 3, Kind::Number, "2", nullptr},
        {"freexl__oocalc_simple95.xls", "Sheet1", 2, 4, Kind::Number, "4,2", "4.2"},
        {"freexl__oocalc_simple95.xls", "Sheet1", 2, 5, Kind::Date, "11:00:00", "11:00:00 AM"},
        {"freexl__oocalc_simple95.xls", "Sheet1", 2, 6, Kind::Date, "21.08.2011 10:23:45",
         "8/21/11 10:23:45 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.row << "," << c.col);
        const Workbook book = Workbook::load(sample(c.file));
        const int index = book.findSheet(QString::fromUtf8(c.sheet));
        // This must stop the test, because a negative index cast to std::size_t on the next line
        // would become a huge subscript.
        ASSERT_GE(index, 0);
        const Value v = book.sheets()[static_cast<std::size_t>(index)].value(c.row, c.col);
        EXPECT_EQ(v.kind(), c.kind);
        EXPECT_EQ(russian().toText(v), QString::fromUtf8(c.russian));
        // The fallback to the Russian text also asserts something: texts, errors, booleans and
        // whole numbers look the same under both settings.
        EXPECT_EQ(english().toText(v), QString::fromUtf8(c.english ? c.english : c.russian));
    }
}

// Looks at the start, the middle and the end of one long text. A reader that loses its place
// partway through would still get the start right, but would garble the Cyrillic or Korean names
// further on.
TEST_F(XlsSamples, LongSharedStringsInManyScriptsComeWhole) {
    const Workbook book = Workbook::load(sample("freexl__testcase1.xls"));
    const QString canberra = book.sheets()[0].value(3, 4).asText();
    EXPECT_TRUE(canberra.startsWith("Camberra,Canberra,Gorad Kanbera")) << canberra.toStdString();
    EXPECT_TRUE(canberra.contains(QString::fromUtf8(",Канберра,"))) << canberra.toStdString();
    EXPECT_TRUE(canberra.endsWith(QString::fromUtf8(",캔버라"))) << canberra.toStdString();
}

TEST_F(XlsSamples, PasswordProtectedWorkbookIsRefusedByName) {
    const QString path = sample("sheetjs__password_2002_40_xor.xls");
    // The load result is dropped on purpose. Only the exception matters, and failureOf records a
    // test failure if the workbook opens after all.
    const QString message = failureOf([&] { Workbook::load(path); });
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8("защищена паролем"))) << message.toStdString();
}

// Files that are no workbook, or a damaged one, in a temporary folder.
class XlsFailures : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    // Writes the bytes and returns the full path. The QFile closes when the function returns,
    // which flushes the data before a test loads it. EXPECT is used because the ASSERT macros
    // can't be used in a function that returns a value.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The path is kept whole because the message must contain it exactly as it was passed to load.
    // The phrase is UTF-8 and only has to occur somewhere in the message.
    struct Case {
        QString path;
        const char* says;
    };
    // Each path's failure names the path and says what failed.
    static void expectFailures(std::initializer_list<Case> cases) {
        // A wrong message is reported and the loop goes on, so one run shows every path that
        // fails. The trace tells which path a report belongs to.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            const QString message = failureOf([&] { Workbook::load(c.path); });
            EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        }
    }
};

// Damaged copies of the sample workbooks.
class XlsDamagedSamples : public XlsFailures {
protected:
    // Replaces the base fixture's empty SetUp, so the tests of this class are skipped without the
    // samples while those of XlsFailures still run. The temporary folder comes from the base
    // class.
    void SetUp() override { skipWithoutSamples(); }
    static QByteArray sampleBytes(const char* name) {
        QFile f(sample(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(XlsFailures, EachFailureNamesTheFileAndWhatFailed) {
    // The arguments are evaluated before the call, so the two files exist by the time they are
    // loaded. The first path is never created, and the second is the folder itself, which exists
    // but can't be read as a file. That separates "not found" from "could not be read".
    expectFailures({
        {QDir(dir.path()).filePath("нет.xls"), "не найден"},
        {dir.path(), "Не удалось прочитать"},
        {file("empty.xls", {}), "не является книгой"},
        {file("text.xls", "Фамилия;Имя\r\n"), "не является книгой"},
    });
}

TEST_F(XlsDamagedSamples, EachFailureNamesTheFileAndWhatFailed) {
    QByteArray noWorkbookStream = sampleBytes("freexl__datetime2003.xls");
    // The directory of an OLE2 compound file stores stream names as UTF-16 little-endian, so each
    // letter is followed by a zero byte. The length of 16, eight letters of two bytes, must be
    // given because the constructor would otherwise stop at the first zero.
    const QByteArray streamName = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    // Without this check a sample lacking the name would pass through unchanged, and the failure
    // below would be blamed on the reader.
    ASSERT_GE(noWorkbookStream.indexOf(streamName), 0);
    // The new name is just as long as the old one, so nothing after it moves. The container stays
    // well formed and only the lookup of the workbook stream can fail.
    noWorkbookStream.replace(streamName, QByteArray("W\0o\0r\0k\0b\0o\0o\0x\0", 16));
    const QByteArray whole = sampleBytes("freexl__testcase1.xls");
    // The expected phrase depends on how far reading can get. An intact container without a
    // workbook stream is "not a workbook", while a file that begins properly and then breaks off
    // is "damaged or cut". The 600 bytes keep the 512-byte compound file header and 88 bytes more,
    // so the signature is there but hardly any content.
    expectFailures({
        {file("nostream.xls", noWorkbookStream), "не является книгой"},
        {file("half.xls", whole.left(whole.size() / 2)), "повреждена или обрезана"},
        {file("header.xls", whole.left(600)), "повреждена или обрезана"},
    });
}

// Writes a real file through the fixture and reads it back, so it needs no samples. The sheet made
// active is the second of three, which means that neither a default of 0 nor the last index would
// pass.
TEST(XlsFixtures, SheetsActiveSheetAndPlainValues) {
    testsupport::XlsFixture fixture;
    testsupport::XlsBook book;
    book.sheet("INFO").text(2, 1, "Математика").text(2, 2, "лекции и практика");
    // Row 5 holds dates on both sides of 29 February 1900, a day that Excel's 1900 system counts
    // although it never existed: 28 February is serial 59 and 1 March is serial 61. The text in
    // 200,250 stands far from the rest to set the sheet's last row and column.
    book.sheet("Математика")
        .date(2, 3, QDate(2023, 9, 1))
        .date(2, 5, QDate(2023, 9, 15))
        .text(3, 2, "Иванов Иван Иванович")
        .number(3, 3, 5)
        .text(3, 5, "нб")
        .number(4, 3, 4.5)
        .number(4, 4, -12345678)
        .number(4, 5, 0.1, "0.00")
        .dateTime(5, 3, QDateTime(QDate(2007, 11, 6), QTime(16, 28, 0)))
        .time(5, 4, QTime(9, 58, 45))
        .date(5, 5, QDate(1900, 1, 1))
        .date(5, 6, QDate(1900, 2, 28))
        .date(5, 7, QDate(1900, 3, 1))
        .boolean(6, 3, true)
        .text(200, 250, "угол");
    book.sheet("Физика").text(1, 1, "пусто");
    book.setActive("Математика");
    const Workbook wb = Workbook::load(fixture.write(book));

    EXPECT_EQ(sheetNames(wb), QStringList({"INFO", "Математика", "Физика"}));
    EXPECT_EQ(wb.activeSheet(), 1);
    const auto& sheet = wb.sheets()[1];
    struct Case {
        int row;
        int col;
        Kind kind;
        const char* russian;
    };
    // Gaps between filled cells, cells outside the filled area and cell 1,1 all read as Empty
    // without an error. The value 0.1 was written with the format "0.00" but is expected as "0,1",
    // so a number's format doesn't round it or pad it.
    const Case cases[] = {
        {2, 3, Kind::Date, "01.09.2023"},
        {2, 4, Kind::Empty, ""},
        {2, 5, Kind::Date, "15.09.2023"},
        {3, 2, Kind::Text, "Иванов Иван Иванович"},
        {3, 3, Kind::Number, "5"},
        {3, 4, Kind::Empty, ""},
        {3, 5, Kind::Text, "нб"},
        {4, 3, Kind::Number, "4,5"},
        {4, 4, Kind::Number, "-12345678"},
        {4, 5, Kind::Number, "0,1"},
        {5, 3, Kind::Date, "06.11.2007 16:28:00"},
        {5, 4, Kind::Date, "09:58:45"},
        {5, 5, Kind::Date, "01.01.1900"},
        {5, 6, Kind::Date, "28.02.1900"},
        {5, 7, Kind::Date, "01.03.1900"},
        {6, 3, Kind::Boolean, "True"},
        {200, 250, Kind::Text, "угол"},
        {201, 250, Kind::Empty, ""},
        {1, 1, Kind::Empty, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        const Value v = sheet.value(c.row, c.col);
        EXPECT_EQ(v.kind(), c.kind);
        EXPECT_EQ(russian().toText(v), QString::fromUtf8(c.russian));
    }
    // Both limits come from the single far cell at 200,250. They are positions counted from 1 and
    // not numbers of filled cells.
    EXPECT_EQ(sheet.lastRow(), 200);
    EXPECT_EQ(sheet.lastColumn(), 250);
    EXPECT_EQ(wb.sheets()[0].value(2, 2), Value::text(QString::fromUtf8("лекции и практика")));
}

TEST(XlsFixtures, DatesOfThe1904SystemAndFormulasWithoutResult) {
    testsupport::XlsFixture fixture;
    testsupport::XlsBook book;
    // The setting belongs to the whole book and changes how day counts are stored: the 1904 system
    // starts 1462 days later. 1 September 2023 is serial 43708 there and 45170 in the 1900 system,
    // yet must read as the same date.
    book.setDates1904(true);
    book.sheet("Лист1")
        .date(1, 1, QDate(2023, 9, 1))
        .dateTime(1, 2, QDateTime(QDate(2011, 8, 21), QTime(10, 23, 45)))
        .number(1, 3, 1462)
        .formula(2, 1, "1/7");
    const Workbook wb = Workbook::load(fixture.write(book));
    EXPECT_EQ(wb.dateSystem(), DateSystem::From1904);
    const auto& sheet = wb.sheets()[0];
    EXPECT_EQ(russian().toText(sheet.value(1, 1)), "01.09.2023");
    EXPECT_EQ(russian().toText(sheet.value(1, 2)), "21.08.2011 10:23:45");
    // The number equals the distance between the two date systems. It has to stay 1462, because
    // the shift is for date cells only; if it were applied to plain numbers, this cell would read
    // 2924.
    EXPECT_EQ(sheet.value(1, 3), Value::number(1462));
    // xlwt stores an empty text as the cached result of every formula.
    EXPECT_EQ(sheet.value(2, 1), Value::text(""));
}

namespace {

// FreeXL's reading of a workbook: one text per cell, in the forms FreeXL uses.
std::vector<std::vector<QStringList>> readWithFreeXl(const QString& path) {
    std::vector<std::vector<QStringList>> sheets;
    const void* handle = nullptr;
    EXPECT_EQ(freexl_open(path.toLocal8Bit().constData(), &handle), FREEXL_OK);
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        // FreeXL keeps the selected sheet in the handle, and both the dimensions and the cell
        // reads below refer to it. The selection therefore has to come first in each round.
        EXPECT_EQ(freexl_select_active_worksheet(handle, s), FREEXL_OK);
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(handle, &rows, &cols);
        auto& sheet = sheets.emplace_back();
        for (unsigned int r = 0; r < rows; ++r) {
            QStringList& row = sheet.emplace_back();
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue cell;
                EXPECT_EQ(freexl_get_cell_value(handle, r, c, &cell), FREEXL_OK);
                switch (cell.type) {
                    case FREEXL_CELL_INT:
                        row << QString::number(cell.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        // Seventeen significant digits are enough to tell any two doubles apart,
                        // so the comparison of texts is as strict as one of the numbers.
                        // freeXlForm must use the same precision.
                        row << QString::number(cell.value.double_value, 'g', 17);
                        break;
                    case FREEXL_CELL_NULL:
                        row << QString();
                        break;
                    // Besides texts, this takes in dates, times and date-times, which FreeXL hands
                    // over as ready-made text. That is why freeXlForm has to build the same
                    // patterns.
                    default:
                        row << QString::fromUtf8(cell.value.text_value);
                        break;
                }
            }
        }
    }
    // Closing comes last because the text pointers belong to the handle. Every text has been
    // copied into a QString by now.
    freexl_close(handle);
    return sheets;
}

// Our value in the form FreeXL gives it.
QString freeXlForm(const Value& v) {
    switch (v.kind()) {
        case Kind::Empty:
            return {};
        case Kind::Text:
            return v.asText();
        case Kind::Number:
            return QString::number(v.asNumber(), 'g', 17);
        case Kind::Date: {
            // A date's number counts days from 30 December 1899. Rounding to whole seconds removes
            // the small error of a binary day fraction, which could otherwise turn 09:58:45 into
            // 09:58:44.
            const qint64 seconds = std::llround(v.asNumber() * 86400);
            const QDateTime when = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(seconds);
            // Less than one day means a time without a date: 0.5 gives 43200 seconds and
            // "12:00:00". From one day on, a remainder of zero selects the date alone, so 45170
            // gives "2023-09-01" and 45170.5 gives "2023-09-01 12:00:00".
            if (seconds < 86400) {
                return when.time().toString("HH:mm:ss");
            }
            return when.toString(seconds % 86400 == 0 ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss");
        }
        // Booleans and errors have no form here. The comparison below writes neither, so a "?" in
        // a failed check means that a cell was read as the wrong kind.
        default:
            return QStringLiteral("?");
    }
}

}  // namespace

TEST(XlsFixtures, PlainCellsAgreeWithFreeXl) {
    testsupport::XlsFixture fixture;
    testsupport::XlsBook book;
    for (int s = 1; s <= 3; ++s) {
        auto& sheet = book.sheet(QStringLiteral("Лист %1").arg(s));
        for (int r = 1; r <= 30; ++r) {
            for (int c = 1; c <= 20; ++c) {
                // The remainder picks what a cell holds. Since c * 3 only moves it in steps of 3,
                // a row repeats three kinds: on sheet 1, row 1 gives 2, 5, 8, which is number,
                // date, text, and row 2 gives 0, 3, 6, starting with an empty cell. The row and
                // sheet terms shift the pattern until all nine cases occur.
                switch ((r * 7 + c * 3 + s) % 9) {
                    case 0:
                        break;  // empty between filled cells
                    case 1:
                        sheet.text(r, c, QStringLiteral("Ячейка %1:%2").arg(r).arg(c));
                        break;
                    case 2:
                        sheet.number(r, c, r * 100 + c);
                        break;
                    case 3:
                        // Eighths are exact in binary, while the multiples of 1.01 in the next
                        // case are not, so both exact and rounded doubles are compared.
                        sheet.number(r, c, r + c / 8.0);
                        break;
                    case 4:
                        sheet.number(r, c, -r * 1.01);
                        break;
                    case 5:
                        sheet.date(r, c, QDate(2023, 9, 1).addDays(r * c));
                        break;
                    case 6:
                        // The loop limits keep these valid: r stays within the 31 days of January
                        // and below 60 minutes, and c stays below 24 hours. The 30 seconds make
                        // sure that the time is never midnight, which freeXlForm would show as a
                        // date alone.
                        sheet.dateTime(r, c, QDateTime(QDate(2020, 1, r), QTime(c, r, 30)));
                        break;
                    case 7:
                        // The remainder is needed because r runs to 30 and an hour must be below
                        // 24. The minute is at least 1, so the time never becomes zero.
                        sheet.time(r, c, QTime(r % 24, c, 0));
                        break;
                    case 8:
                        sheet.text(r, c, "нб");
                        break;
                }
            }
        }
    }
    book.setActive("Лист 2");
    const QString path = fixture.write(book);
    const Workbook ours = Workbook::load(path);
    const auto theirs = readWithFreeXl(path);
    // The sizes have to agree before the loops, as the indexes run over FreeXL's data and are used
    // on our sheets too. The same holds for the row and column counts checked further in.
    ASSERT_EQ(theirs.size(), ours.sheets().size());
    for (std::size_t s = 0; s < theirs.size(); ++s) {
        const auto& sheet = ours.sheets()[s];
        ASSERT_EQ(static_cast<int>(theirs[s].size()), sheet.lastRow());
        for (std::size_t r = 0; r < theirs[s].size(); ++r) {
            ASSERT_EQ(theirs[s][r].size(), sheet.lastColumn());
            for (qsizetype c = 0; c < theirs[s][r].size(); ++c) {
                // FreeXL's positions start at 0 and ours at 1, hence the added ones.
                const Value v = sheet.value(static_cast<int>(r) + 1, static_cast<int>(c) + 1);
                EXPECT_EQ(freeXlForm(v), theirs[s][r][c])
                    << "sheet " << s << " row " << r + 1 << " col " << c + 1;
            }
        }
    }
}

// A BIFF8 record holds at most 8224 bytes of data. The texts here come to roughly 50,000 bytes, so
// the shared string table has to run over several CONTINUE records, with breaks at many different
// places inside strings.
TEST(XlsFixtures, LongTextsCrossManyContinueRecords) {
    testsupport::XlsFixture fixture;
    testsupport::XlsBook book;
    auto& sheet = book.sheet("Тексты");
    std::vector<QString> texts;
    for (int i = 0; i < 400; ++i) {
        // Cyrillic takes two bytes a character, Latin one; both kinds meet at the boundaries.
        const QString piece = i % 3 == 0 ? QStringLiteral("latin text %1 ").arg(i)
                                         : QStringLiteral("Текст номер %1 ").arg(i);
        // The repeat count runs from 1 to 9, so lengths vary and the breaks don't fall at a
        // regular spot. The number inside each piece makes every text unique, so a shifted table
        // index can't go unnoticed.
        texts.push_back(piece.repeated(1 + i % 9));
        sheet.text(i + 1, 1 + i % 5, texts.back());
    }
    const Workbook wb = Workbook::load(fixture.write(book));
    for (int i = 0; i < 400; ++i) {
        // Stops at the first difference, since one wrong length in the table would spoil the
        // strings after it too.
        ASSERT_EQ(wb.sheets()[0].value(i + 1, 1 + i % 5), Value::text(texts[i])) << i;
    }
}

// Loads must not share mutable state. The books differ in sheet count and numbers, so data leaking
// from one load into another would show up in the checks.
TEST(XlsFixtures, WorkbooksLoadSideBySideInThreads) {
    testsupport::XlsFixture fixture;
    std::vector<QString> paths;
    for (int i = 0; i < 6; ++i) {
        testsupport::XlsBook book;
        for (int s = 0; s <= i; ++s) {
            // Book i gets i + 1 sheets, and sheet s holds i * 10 + s. The last sheet, where s
            // equals i, therefore holds i * 11: book 3 has four sheets, and its last one holds 33.
            book.sheet(QStringLiteral("Лист%1").arg(s)).number(1, 1, i * 10 + s).text(2, 2, "нб");
        }
        paths.push_back(fixture.write(book, QStringLiteral("book%1.xls").arg(i)));
    }
    std::vector<std::future<Workbook>> loads;
    for (int round = 0; round < 4; ++round) {
        for (const QString& p : paths) {
            // The async policy demands a separate thread; the default policy could put the work
            // off until get and run the loads one after another. Four rounds over six paths give
            // 24 loads, and the same file can be open in several of them. The path is captured by
            // value, so the task owns its copy.
            loads.push_back(std::async(std::launch::async, [p] { return Workbook::load(p); }));
        }
    }
    for (std::size_t k = 0; k < loads.size(); ++k) {
        // An exception thrown by a load is stored in its future and comes out here, in the test's
        // own thread. The futures are in the order of the paths, so k % 6 gives the book.
        const Workbook wb = loads[k].get();
        const int i = static_cast<int>(k % paths.size());
        ASSERT_EQ(static_cast<int>(wb.sheets().size()), i + 1);
        EXPECT_EQ(wb.sheets()[static_cast<std::size_t>(i)].value(1, 1), Value::number(i * 11));
        EXPECT_EQ(wb.sheets()[0].value(2, 2), Value::text("нб"));
    }
}

TEST(XlsStream, SharedStringsSplitOverContinueRecords) {
    // String 1 begins one byte to a character and goes on two bytes to a character in the
    // next CONTINUE; string 2 has rich-text runs and phonetic data that cross a boundary.
    const QByteArray sst1 =
        biff::u32(3) + biff::u32(3) + biff::u16(6) + biff::u8(0) + QByteArray("Mos");
    // A break inside the characters makes the next record start with a new flag byte. Here 1 means
    // two bytes each, and the three letters that follow complete "Mosква". String 2 then begins: 5
    // characters, flags 0x0C for rich text and phonetic data, one run, 3 phonetic bytes, and the
    // first two letters.
    const QByteArray cont1 = biff::u8(1) + biff::u16(0x043A) + biff::u16(0x0432) +
                             biff::u16(0x0430) + biff::u16(5) + biff::u8(0x0C) + biff::u16(1) +
                             biff::u32(3) + QByteArray("gr");
    // A flag byte comes first again because "grade" was cut inside its letters. After "ade" follow
    // the one four-byte run and the first of the three phonetic bytes.
    const QByteArray cont2 =
        biff::u8(0) + QByteArray("ade") + biff::u32(0x00010000) + QByteArray("x");
    // This break falls in the phonetic data and not in characters, so no flag byte comes first.
    // Taking "y" for one would misplace everything after it, and "end" would be lost.
    const QByteArray cont3 = QByteArray("yz") + biff::unicodeString("end", 2);
    const QByteArray stream =
        biff::Stream()
            .global(biff::record(0xFC, sst1) + biff::record(0x3C, cont1) +
                    biff::record(0x3C, cont2) + biff::record(0x3C, cont3))
            .sheet("S", biff::labelSst(1, 1, 0) + biff::labelSst(1, 2, 1) + biff::labelSst(1, 3, 2))
            .bytes();
    const Workbook wb = fromStream(stream);
    const auto& s = wb.sheets()[0];
    EXPECT_EQ(s.value(1, 1), Value::text(QString::fromUtf8("Mosква")));
    EXPECT_EQ(s.value(1, 2), Value::text("grade"));
    EXPECT_EQ(s.value(1, 3), Value::text("end"));
}

// The two lowest bits of an RK value tell how to read it: bit 1 marks an integer, bit 0 a division
// by 100. With neither set, the value is the upper half of a double.
TEST(XlsStream, NumbersFromRkMulRkAndNumberRecords) {
    // MULRK: row 2, columns 1 to 3: the integer 7, -250 / 100, and the double 1.0 cut to its
    // high 32 bits.
    const QByteArray mulRk =
        biff::record(0xBD, biff::u16(1) + biff::u16(0) + biff::u16(0) + biff::u32((7u << 2) | 2) +
                               biff::u16(0) + biff::u32((static_cast<quint32>(-250) << 2) | 3) +
                               biff::u16(0) + biff::u32(0x3FF00000u) + biff::u16(2));
    const QByteArray stream =
        biff::Stream()
            .sheet("S", biff::rk(1, 1, (5u << 2) | 2) + biff::rk(1, 2, (450u << 2) | 3) +
                            biff::rk(1, 3, 0x40120000u) + mulRk + biff::number(3, 1, 0.1 + 0.2))
            .bytes();
    const Workbook wb = fromStream(stream);
    const auto& s = wb.sheets()[0];
    struct Case {
        int row;
        int col;
        Value value;
    };
    const Case cases[] = {
        {1, 1, Value::number(5)}, {1, 2, Value::number(4.5)},       {1, 3, Value::number(4.5)},
        {2, 1, Value::number(7)}, {2, 2, Value::number(-2.5)},      {2, 3, Value::number(1)},
        {2, 4, Value()},          {3, 1, Value::number(0.1 + 0.2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.value(c.row, c.col), c.value) << c.row << "," << c.col;
    }
}

TEST(XlsStream, FormulaResultsBoolErrAndLabelCells) {
    // Format record 0 is General and record 1 uses built-in format 14, a date. Cells that name
    // index 1 should therefore turn into dates.
    const QByteArray dated = biff::xf(0) + biff::xf(14);
    // A formula's text result that breaks off after three one-byte letters and goes on in a
    // CONTINUE with two-byte ones, so the new flag byte counts here just as in the shared string
    // table.
    const QByteArray longText =
        biff::record(0x0207, biff::u16(6) + biff::u8(0) + "ABC") +
        biff::record(0x3C, biff::u8(1) + biff::u16(0x0414) + biff::u16(0x0415) + biff::u16(0x0416));
    // The third argument of formulaSpecial says what the result is: 0 a text in a later STRING
    // record, 1 a boolean, 2 an error code, 3 an empty text. A SHRFMLA between formula 2,1 and its
    // STRING must not break their link. A cell record does end the wait, so the STRING after cell
    // 2,4 belongs to nobody and 2,3 stays empty. The last two records are built by hand with rows
    // counted from 0, so their row 4 is row 5 below.
    const QByteArray records =
        biff::formulaNumber(1, 1, 1.0 / 7) + biff::formulaNumber(1, 2, 45170, 1) +
        biff::formulaSpecial(2, 1, 0) + biff::record(0x04BC, QByteArray(8, 0)) +  // SHRFMLA
        biff::record(0x0207, biff::unicodeString("итог", 2, true)) + biff::formulaSpecial(2, 2, 0) +
        longText + biff::formulaSpecial(2, 3, 0) +
        biff::number(2, 4, 1) +  // the STRING of (2, 3) never came
        biff::record(0x0207, biff::unicodeString("чужой", 2, true)) +
        biff::formulaSpecial(3, 1, 1, 1) + biff::formulaSpecial(3, 2, 1, 0) +
        biff::formulaSpecial(3, 3, 2, 0x07) + biff::formulaSpecial(3, 4, 3) +
        biff::boolErr(4, 1, 1, false) + biff::boolErr(4, 2, 0, false) +
        biff::boolErr(4, 3, 0x2A, true) + biff::boolErr(4, 4, 0x17, true) +
        biff::record(0x0204, biff::u16(4) + biff::u16(0) + biff::u16(0) +
                                 biff::unicodeString("метка", 2, true)) +
        biff::record(0x00D6, biff::u16(4) + biff::u16(1) + biff::u16(0) +
                                 biff::unicodeString("runs", 2) + biff::u16(1) + biff::u32(0));
    const Workbook wb = fromStream(biff::Stream().global(dated).sheet("S", records).bytes());
    const auto& s = wb.sheets()[0];
    struct Case {
        int row;
        int col;
        Value value;
    };
    const Case cases[] = {
        {1, 1, Value::number(1.0 / 7)},
        {1, 2, Value::date(45170)},
        {2, 1, Value::text("итог")},
        {2, 2, Value::text(QString::fromUtf8("ABCДЕЖ"))},
        {2, 3, Value::text("")},
        {2, 4, Value::number(1)},
        {3, 1, Value::boolean(true)},
        {3, 2, Value::boolean(false)},
        {3, 3, Value::error(CellError::Div0)},
        {3, 4, Value::text("")},
        {4, 1, Value::boolean(true)},
        {4, 2, Value::boolean(false)},
        {4, 3, Value::error(CellError::NA)},
        {4, 4, Value::error(CellError::Ref)},
        {5, 1, Value::text("метка")},
        {5, 2, Value::text("runs")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.value(c.row, c.col), c.value) << c.row << "," << c.col;
    }
}

// A cell names an XF record by position, and the XF names a format number. The reader has to
// follow both steps before it can tell a date from a number.
TEST(XlsStream, NumbersBecomeDatesByTheirFormat) {
    // The XF positions 0 to 5 lead to formats 0, 164, 165, 14, 22 and 4. Format 14 is a built-in
    // date, but the file redefines it as "0.0", and that definition takes precedence. Format 165
    // is a number with a quoted word behind it.
    const QByteArray formats =
        biff::record(0x041E, biff::u16(164) + biff::unicodeString("[$-419]DD.MM.YYYY", 2)) +
        biff::record(0x041E, biff::u16(165) + biff::unicodeString("#,##0.00\" дн.\"", 2)) +
        biff::record(0x041E, biff::u16(14) + biff::unicodeString("0.0", 2)) + biff::xf(0) +
        biff::xf(164) + biff::xf(165) + biff::xf(14) + biff::xf(22) + biff::xf(4);
    // Position 99 has no XF record, so that cell stays a number and is not refused. So does -1 in
    // spite of its date format, as a negative day count is not turned into a date. The final RK
    // cell shows that the rule isn't limited to NUMBER records.
    const QByteArray records = biff::number(1, 1, 45170, 1) + biff::number(1, 2, 45170, 2) +
                               biff::number(1, 3, 45170, 3) + biff::number(1, 4, 45170.5, 4) +
                               biff::number(1, 5, 45170, 5) + biff::number(1, 6, 45170, 0) +
                               biff::number(1, 7, 45170, 99) + biff::number(1, 8, -1, 1) +
                               biff::rk(1, 9, (45170u << 2) | 2, 1);
    const Workbook wb = fromStream(biff::Stream().global(formats).sheet("S", records).bytes());
    const auto& s = wb.sheets()[0];
    const Value expected[] = {
        Value::date(45170),   Value::number(45170), Value::number(45170),
        Value::date(45170.5), Value::number(45170), Value::number(45170),
        Value::number(45170), Value::number(-1),    Value::date(45170),
    };
    for (int c = 1; c <= 9; ++c) {
        EXPECT_EQ(s.value(1, c), expected[c - 1]) << c;
    }
}

TEST(XlsStream, OlderWorkbooksAreReadInTheirCodePage) {
    // BIFF5 texts are a length followed by one byte per character, without the flag byte of BIFF8.
    // What the bytes mean depends on the workbook's CODEPAGE record.
    const QByteArray label1251 =
        biff::record(0x0204, biff::u16(0) + biff::u16(0) + biff::u16(0) + biff::u16(6) +
                                 platform::cp1251::encode(QString::fromUtf8("Москва")));
    // The sheet names are expected in Cyrillic as well, so the code page has to be applied to them
    // and not just to the cells.
    const QByteArray biff5Cyrillic = biff::Stream(5)
                                         .global(biff::record(0x42, biff::u16(1251)))
                                         .sheet("Лист1", label1251)
                                         .sheet("Итоги")
                                         .bytes();
    const Workbook wb = fromStream(biff5Cyrillic);
    EXPECT_EQ(wb.biffVersion(), 5);
    EXPECT_EQ(sheetNames(wb), QStringList({"Лист1", "Итоги"}));
    EXPECT_EQ(wb.sheets()[0].value(1, 1), Value::text("Москва"));

    const QByteArray label1252 =
        biff::record(0x0204, biff::u16(0) + biff::u16(0) + biff::u16(0) + biff::u16(6) +
                                 QByteArray("caf\xE9 \x80", 6));
    // Both numbers must select Windows-1252. The bytes 0xE9 and 0x80 are "é" and "€" there but "й"
    // and "Ђ" in Windows-1251, so a wrong table is visible at once.
    for (const int codePage : {1252, 32769}) {
        const QByteArray stream = biff::Stream(5)
                                      .global(biff::record(0x42, biff::u16(codePage)))
                                      .sheet("Sheet1", label1252)
                                      .bytes();
        const Workbook western = fromStream(stream);
        EXPECT_EQ(western.sheets()[0].value(1, 1), Value::text(QString::fromUtf8("café €")))
            << codePage;
    }
}

TEST(XlsStream, CodePagesWithoutATableOfOurOwn) {
    struct Case {
        int codePage;
        QByteArray bytes;
        const char* text;
    };
    // Byte 0x98 has no character in Windows-1251 and is expected as U+0098, the code with the same
    // number, so decoding neither fails nor drops it. The other bytes were picked to differ
    // between tables: 0xF8 is "ř" in page 1250 but "ø" in 1252.
    const Case cases[] = {
        {1251, QByteArray("\xCD\xE1 \x98", 4), "Нб \xC2\x98"},
        {1250, QByteArray("\xF8\x9E", 2), "řž"},
        {866, QByteArray("\x8C\xAE\xE1", 3), "Мос"},
        {10000, QByteArray("\x8E", 1), "é"},
        {367, QByteArray("abc", 3), "abc"},
        {12345, QByteArray("\xE9", 1), "é"},  // unknown: Windows-1252
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::xls::CodePage(c.codePage).decode(c.bytes), QString::fromUtf8(c.text))
            << c.codePage;
    }
}

TEST(XlsStream, SavedActiveSheetAndCellsOutOfOrder) {
    // WINDOW1 keeps the active sheet at offset 10, counted from 0, so 2 means sheet "C".
    const QByteArray window1 =
        biff::record(0x3D, QByteArray(10, 0) + biff::u16(2) + QByteArray(6, 0));
    // A chart embedded in a sheet is a substream with its own BOF and EOF. The reader must pass
    // over its cells and must not take its EOF for the end of the sheet.
    const QByteArray chart =
        biff::record(0x0809, biff::u16(0x0600) + biff::u16(0x20) + QByteArray(12, 0)) +
        biff::number(1, 1, 99) + biff::record(0x0A, {});
    // Rows come as 5, 1, 5, 2, so the reader can't count on sorted cells. The records after the
    // chart prove that reading goes on behind it.
    const QByteArray records = biff::number(5, 2, 1) + biff::number(1, 1, 2) + chart +
                               biff::number(5, 2, 3) + biff::number(2, 7, 4);
    const Workbook wb = fromStream(
        biff::Stream().global(window1).sheet("A").sheet("B").sheet("C", records).bytes());
    EXPECT_EQ(wb.activeSheet(), 2);
    const auto& s = wb.sheets()[2];
    EXPECT_EQ(s.value(1, 1), Value::number(2));  // not the embedded chart's
    EXPECT_EQ(s.value(5, 2), Value::number(3));  // the later record wins
    EXPECT_EQ(s.value(2, 7), Value::number(4));
    // Rows and columns below 1, or beyond the last one, give an empty value and don't read out of
    // range.
    EXPECT_EQ(s.value(0, 1), Value());
    EXPECT_EQ(s.value(1, 0), Value());
    EXPECT_EQ(s.value(70000, 1), Value());
    EXPECT_EQ(s.lastRow(), 5);
    EXPECT_EQ(s.lastColumn(), 7);

    // An active index of 7 in a book of two sheets falls back to the first sheet, and the workbook
    // still opens.
    const QByteArray beyond =
        biff::record(0x3D, QByteArray(10, 0) + biff::u16(7) + QByteArray(6, 0));
    EXPECT_EQ(fromStream(biff::Stream().global(beyond).sheet("A").sheet("B").bytes()).activeSheet(),
              0);
}

TEST(XlsStream, DamagedStreamsAreRefusedNotRead) {
    const QByteArray good =
        biff::Stream()
            .global(biff::record(0xFC, biff::u32(1) + biff::u32(1) + biff::unicodeString("a", 2)))
            .sheet("S", biff::labelSst(1, 1, 0) + biff::number(2, 2, 1))
            .bytes();
    // Proves that the base stream is readable, so a refusal further down is due to the change made
    // to it.
    ASSERT_NO_THROW(fromStream(good));
    // Overwrites bytes in a copy without changing its length, so the sheet offsets stored in the
    // stream remain right and only the patched field is wrong.
    const auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // The pattern is a BOF record header, version 0x0600 and type 0x10 for a worksheet. The BOF at
    // the very start has type 5 for the workbook globals, so the match must lie after position 0.
    const qsizetype sheetBof = good.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06\x10\x00", 8));
    ASSERT_GT(sheetBof, 0);
    // The first four bytes of a BOUNDSHEET record, right after its four-byte header, are the
    // stream position of the sheet's BOF. The cases below patch that field at boundSheet + 4.
    const qsizetype boundSheet = good.indexOf(QByteArray("\x85\x00", 2));
    // A correct BOF and EOF of the globals with no sheet listed between them.
    const QByteArray noSheets =
        biff::record(0x0809, biff::u16(0x0600) + biff::u16(5) + QByteArray(12, 0)) +
        biff::record(0x0A, {});
    const QByteArray twoOnOne = biff::Stream().sheet("A").sheet("B").bytes();
    QByteArray overlapping = twoOnOne;
    // Finds the offset field of the second sheet's BOUNDSHEET. The next line copies the first
    // sheet's offset into it, so both names point to one place.
    const qsizetype secondOffset = overlapping.lastIndexOf(QByteArray("\x85\x00", 2)) + 4;
    overlapping.replace(secondOffset, 4, overlapping.mid(twoOnOne.indexOf("\x85\x00") + 4, 4));

    struct Case {
        const char* what;
        QByteArray stream;
        const char* says;
    };
    // The stream ends with a LABELSST of 14 bytes, a NUMBER of 18 and an EOF of 4, which explains
    // the lengths cut off: 4 removes the EOF, 9 also cuts into the NUMBER, and 36 removes all
    // three. Offset 4 is the version field of the first BOF, and size - 2 is the length field of
    // the EOF. The counts of 0xFFFFFFFF have to be checked against the data present before space
    // is reserved for them.
    const Case cases[] = {
        {"empty", QByteArray(), "не является книгой"},
        {"no BOF", QByteArray(20, 'x'), "не является книгой"},
        {"BIFF4", patched(4, biff::u16(0x0400)), "не является книгой"},
        {"a sheet's BOF first", good.mid(sheetBof), "не является книгой"},
        {"cut in the middle", good.left(good.size() - 9), "повреждена"},
        {"cut in a header", good.left(sheetBof + 2), "повреждена"},
        {"no EOF", good.left(good.size() - 4), "повреждена"},
        {"length beyond the end", patched(good.size() - 2, biff::u16(200)), "повреждена"},
        {"no sheets", noSheets, "повреждена"},
        {"sheet beyond the end", patched(boundSheet + 4, biff::u32(100000)), "повреждена"},
        {"sheet not at a BOF", patched(boundSheet + 4, biff::u32(0x10)), "повреждена"},
        {"two sheets at one place", overlapping, "повреждена"},
        {"shared string beyond the table",
         good.left(good.size() - 36) + biff::labelSst(1, 1, 1) + biff::record(0x0A, {}),
         "повреждена"},
        {"short number record",
         good.left(good.size() - 4) + biff::record(0x0203, biff::u16(0) + biff::u16(0)) +
             biff::record(0x0A, {}),
         "повреждена"},
        {"shared strings longer than their record",
         biff::Stream()
             .global(biff::record(
                 0xFC, biff::u32(1) + biff::u32(1) + biff::u16(50) + biff::u8(0) + "abc"))
             .sheet("S")
             .bytes(),
         "повреждена"},
        {"string counts beyond the stream",
         biff::Stream()
             .global(biff::record(0xFC, biff::u32(0xFFFFFFFF) + biff::u32(0xFFFFFFFF)))
             .sheet("S")
             .bytes(),
         "повреждена"},
        {"password", biff::Stream().global(biff::record(0x2F, QByteArray(6, 0))).sheet("S").bytes(),
         "защищена паролем"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = failureOf([&] { fromStream(c.stream); });
        EXPECT_TRUE(message.contains(QString::fromUtf8("тест.xls"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    }
}

TEST(XlsNumberFormats, DateAndTimeCodesOutsideQuotesBracketsAndEscapes) {
    struct Case {
        const char* format;
        bool date;
    };
    // A date letter counts only where it is an instruction. It doesn't in quotes, after a
    // backslash, after "_" or "*", which take the next character as a width or a filler, or in
    // brackets holding a colour or a locale. Brackets with only h, m or s are the exception, as
    // they mean elapsed time: "[mm]" is a date format, and the "d" in "[Red]" is not.
    const Case cases[] = {
        {"General", false},
        {"0", false},
        {"0.00", false},
        {"#,##0.00", false},
        {"0.00E+00", false},
        {"@", false},
        {"#,##0\\ \"руб.\"", false},
        {"[Red]0.00;[Blue]-0.00", false},
        {"[$-419]# ##0,00", false},
        {"0.0\"h\"", false},
        {"0\\d", false},
        {"0_m", false},
        {"0*s", false},
        {"DD.MM.YYYY", true},
        {"dd/mm/yy", true},
        {"[$-419]DD.MM.YYYY", true},
        {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", true},
        {"HH:MM:SS", true},
        {"h:mm AM/PM", true},
        {"[h]:mm:ss", true},
        {"[mm]", true},
        {"[ss].00", true},
        {"mmm-yy", true},
        {"\"Дата: \"d", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::xls::isDateFormat(QString::fromUtf8(c.format)), c.date) << c.format;
    }
    // Goes through the gaps as well as the ranges, such as 23 to 26 and 48 to 49. It also passes
    // 164, where custom formats begin: those are never dates by number alone and have to be judged
    // by their text.
    for (int id = 0; id < 200; ++id) {
        const bool date = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                          (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
        EXPECT_EQ(platform::xls::isBuiltInDateFormat(id), date) << id;
    }
}

TEST(XlsNumberFormats, SerialNumbersToAutomationDates) {
    using platform::xls::automationDate;
    struct Case {
        double serial;
        DateSystem system;
        double automation;
        const char* russian;
    };
    // Automation dates count real days from 30 December 1899, while the 1900 system counts a 29
    // February 1900 that never was. Serials from 1 up to that day are therefore raised by one, so
    // 59 becomes 60, and from 61 on both counts agree. Serial 60 itself stays 60 and shows as 28
    // February. Values below 1 are plain times and stay as they are. In the 1904 system 1462 is
    // added throughout: 43708 + 1462 = 45170.
    const Case cases[] = {
        {0.5, DateSystem::From1900, 0.5, "12:00:00"},
        {1, DateSystem::From1900, 2, "01.01.1900"},
        {59, DateSystem::From1900, 60, "28.02.1900"},
        {59.75, DateSystem::From1900, 60.75, "28.02.1900 18:00:00"},
        {60, DateSystem::From1900, 60, "28.02.1900"},
        {61, DateSystem::From1900, 61, "01.03.1900"},
        {45170, DateSystem::From1900, 45170, "01.09.2023"},
        {0, DateSystem::From1904, 1462, "01.01.1904"},
        {0.25, DateSystem::From1904, 1462.25, "01.01.1904 06:00:00"},
        {43708, DateSystem::From1904, 45170, "01.09.2023"},
    };
    for (const Case& c : cases) {
        // Exact comparison of doubles works because the fractions used are halves and quarters,
        // which binary holds without rounding.
        EXPECT_EQ(automationDate(c.serial, c.system), c.automation) << c.serial;
        EXPECT_EQ(russian().dateText(automationDate(c.serial, c.system)),
                  QString::fromUtf8(c.russian))
            << c.serial;
    }
}
