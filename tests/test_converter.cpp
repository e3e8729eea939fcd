#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QList>

#include <string>

#include "import/Forma1.h"
#include "platform/Cp1251.h"
#include "platform/forms/Runtime.h"
#include "support/TestProgram.h"
#include "support/XlsFixture.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::TestProgram;
using testsupport::XlsBook;
using testsupport::XlsSheet;

namespace {

const char* const kSheets[] = {
    "Перегоны",
    "Станции",
    "Бж",
    "ТОИР",
    "ИнЯз",
    "Физ-ра",
    "Психология",
    "Экономика",
    "Электропитание",
    "Методы обнар неисправностей",
    "Монтаж и регулировка",
};

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Lesson headers of row 2 from column 3 on; nullptr leaves a header empty.
void headers(XlsSheet& sheet, std::initializer_list<const char*> texts) {
    int c = 3;
    for (const char* text : texts) {
        if (text != nullptr) {
            sheet.text(2, c, u8(text));
        }
        ++c;
    }
}

// A sheet of the listing with a second semester of three lessons after two of the first, and
// one more lesson after the gap that ends it; every student row has a grade in the first
// lesson of the semester, and every third row an absence in the second.
void ordinarySheet(XlsSheet& sheet) {
    sheet.text(1, 2, sheet.name());
    headers(sheet, {"01.09", "08.09", "2s", "12.02", "19.02", nullptr, "26.02"});
    for (int r = 3; r <= 32; ++r) {
        sheet.number(r, 3, 3);
        sheet.number(r, 5, 2 + r % 4);
        if (r % 3 == 0) {
            sheet.text(r, 6, u8("нб"));
        }
        sheet.number(r, 9, 5);
    }
}

// The input workbook: the eleven sheets of the listing with one case each, saved with "INFO"
// active, and sheets the listing does not read.
XlsBook converterBook() {
    XlsBook book;
    book.sheet(u8("INFO")).text(2, 1, u8("Перегоны")).text(3, 2, u8("Не отсюда"));
    for (const char* name : kSheets) {
        ordinarySheet(book.sheet(u8(name)));
    }
    // An empty header before "2s" does not end the scan; "нб" under a date header; a number.
    auto& first = book.sheet(u8("Перегоны"));
    first.text(1, 2, u8("Перегоны (2 семестр)")).text(2, 4, u8(""));
    first.date(2, 6, QDate(2004, 2, 10)).text(3, 6, u8("нб")).number(3, 7, 4.5);
    first.text(3, 2, u8("Антонов Антон"));
    // No marker: "2S", "2s " and " 2s" are ordinary headers.
    auto& second = book.sheet(u8("Станции"));
    second.text(2, 5, u8("2S")).text(2, 6, u8("2s ")).text(2, 7, u8(" 2s"));
    // "2s" directly followed by an empty header: one lesson.
    auto& third = book.sheet(u8("Бж"));
    third.text(2, 6, u8("")).text(2, 7, u8("26.02")).text(3, 5, u8("нб"));
    // Headers without a gap from "2s" in column 10 to column 202: the scan stops at 200.
    auto& fourth = book.sheet(u8("ТОИР"));
    for (int c = 3; c <= 202; ++c) {
        fourth.text(2, c, c == 10 ? u8("2s") : QStringLiteral("L%1").arg(c));
    }
    fourth.text(3, 200, u8("5")).text(3, 201, u8("4")).text(3, 10, u8("нб"));
    // An empty heading; "нб " and "НБ" are ordinary entries.
    auto& fifth = book.sheet(u8("ИнЯз"));
    fifth.text(1, 2, u8("")).text(4, 5, u8("нб ")).text(4, 6, u8("НБ"));
    // The names of rows 4 to 32 come from the last sheet: a number, a date, blanks kept, an
    // empty row 5 with no entries on any sheet; row 33 is not read.
    auto& last = book.sheet(u8("Монтаж и регулировка"));
    for (int r = 3; r <= 33; ++r) {
        last.text(r, 2, QStringLiteral("Студент %1").arg(r));
    }
    last.number(6, 2, 123).date(7, 2, QDate(2003, 9, 1)).text(8, 2, u8("  Петров "));
    book.sheet(u8("Электроника"));
    book.sheet(u8("Основы экономики"));
    for (const char* name : kSheets) {
        auto& sheet = book.sheet(u8(name));
        for (int c = 1; c <= 202; ++c) {
            sheet.text(5, c, u8(""));
        }
    }
    book.setActive(u8("INFO"));
    return book;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConverterTest : public ::testing::Test {
protected:
    QString input() const { return p.folder() + u8("/ровелин119.xls"); }
    QString output() const { return p.homeFolder() + "/drn119.txt"; }
    void convert() { p->form<Форма1>().load(); }
    // The listing's lines, without their CR LF.
    QStringList lines() const {
        const QString text = platform::cp1251::decode(readAll(output()));
        QStringList out = text.split(QStringLiteral("\r\n"));
        out.removeLast();  // after the last CR LF
        return out;
    }
    // Line k (1 to 24) of student row r.
    QString line(int r, int k) const { return lines().value((r - 3) * 24 + k - 1); }

    TestProgram p;
};

const QByteArray& golden() {
    static const QByteArray bytes =
        readAll(QStringLiteral(GB_FIXTURES_DIR "/converter-listing.txt"));
    return bytes;
}

// Line i of a listing split at its LFs, decoded from Windows-1251, its CR shown as \r.
std::string shownLine(const QList<QByteArray>& lines, qsizetype i) {
    if (i >= lines.size()) {
        return "(no such line)";
    }
    QString text = platform::cp1251::decode(lines[i]);
    text.replace(u'\r', QStringLiteral("\\r"));
    return '"' + text.toStdString() + '"';
}

// Holds when the listing is the golden one byte for byte; else names the first line that
// differs, for the bytes themselves are not worth printing.
::testing::AssertionResult isTheGoldenListing(const QByteArray& listing) {
    if (listing == golden()) {
        return ::testing::AssertionSuccess();
    }
    const QList<QByteArray> written = listing.split('\n');
    const QList<QByteArray> expected = golden().split('\n');
    qsizetype i = 0;
    while (i < written.size() && i < expected.size() && written[i] == expected[i]) {
        ++i;
    }
    return ::testing::AssertionFailure()
           << "the listing differs from the golden one first in line " << i + 1
           << "\n  written: " << shownLine(written, i) << "\n  golden:  " << shownLine(expected, i);
}

}  // namespace

TEST_F(ConverterTest, TheListingIsWrittenByteForByteThenTheProgramEndsWithoutShowingTheWindow) {
    converterBook().write(input());
    convert();
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_FALSE(p->form<Форма1>().isVisible());
    EXPECT_THAT(p.launcher->opened, IsEmpty());
    const QByteArray bytes = readAll(output());
    ASSERT_FALSE(golden().isEmpty());
    EXPECT_EQ(bytes.count("\r\n"), 720);
    EXPECT_EQ(bytes.count('\n'), 720);
    EXPECT_TRUE(isTheGoldenListing(bytes));
    EXPECT_THAT(QDir(p.homeFolder()).entryList(QDir::Files | QDir::Hidden),
                ElementsAre("drn119.txt"));
}

TEST_F(ConverterTest, EachRowListsItsNameThenEachSheetsEntriesAndLessonCount) {
    converterBook().write(input());
    convert();
    ASSERT_THAT(p.errors, IsEmpty());
    struct Case {
        int row;
        int line;
        const char* text;
    };
    const Case cases[] = {
        // Row 3's name comes from "Перегоны", selected before the first row.
        {3, 1, "Антонов Антон"},
        // The scan goes on past an empty header before "2s"; "нб" takes the date header.
        {3, 2, "Перегоны (2 семестр) :  5, нб(10.02.2004), 4,5,"},
        {3, 3, "3"},
        // No marker: no cell is read, the count is 0.
        {3, 4, "Станции : "},
        {3, 5, "0"},
        // "2s" then an empty header: one lesson, whose header is "2s".
        {3, 6, "Бж :  нб(2s),"},
        {3, 7, "1"},
        // Columns 10 to 200.
        {3, 8, "ТОИР :  нб(2s), 5,"},
        {3, 9, "191"},
        {3, 10, " :  5, нб(12.02),"},
        {4, 10, " :  нб , НБ,"},
        {3, 22, "Монтаж и регулировка :  5, нб(12.02),"},
        {3, 23, "3"},
        {3, 24, ""},
        // Rows 4 to 32 take their names from the last sheet of the row before.
        {4, 1, "Студент 4"},
        {5, 1, ""},
        {5, 2, "Перегоны (2 семестр) : "},
        {5, 3, "3"},
        {5, 10, " : "},
        {5, 11, "3"},
        {5, 22, "Монтаж и регулировка : "},
        {6, 1, " 123 "},
        {7, 1, "01.09.2003"},
        {8, 1, "  Петров "},
        {32, 1, "Студент 32"},
        {32, 22, "Монтаж и регулировка :  2,"},
        {32, 24, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line(c.row, c.line), u8(c.text)) << "row " << c.row << ", line " << c.line;
    }
    EXPECT_EQ(lines().size(), 720);
}

TEST_F(ConverterTest, ASecondRunReplacesTheListingCompletely) {
    QFile earlier(output());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(QByteArray(100000, 'x'));
    earlier.close();
    converterBook().write(input());
    convert();
    ASSERT_THAT(p.errors, IsEmpty());
    EXPECT_TRUE(isTheGoldenListing(readAll(output())));
}

class ConverterEditions : public ::testing::TestWithParam<Edition> {};

TEST_P(ConverterEditions, BothEditionsWriteTheSameListing) {
    TestProgram p(GetParam());
    converterBook().write(p.folder() + u8("/ровелин119.xls"));
    p->form<Форма1>().load();
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_TRUE(isTheGoldenListing(readAll(p.homeFolder() + "/drn119.txt")));
}

INSTANTIATE_TEST_SUITE_P(Converter, ConverterEditions,
                         ::testing::Values(Edition::Current, Edition::Earlier));

TEST(ConverterFailure, AMissingSheetEndsTheProgramNamingItAndLeavesAnEarlierListingAsItWas) {
    for (const char* missing : {"Перегоны", "ТОИР", "Монтаж и регулировка"}) {
        SCOPED_TRACE(missing);
        TestProgram run;
        const QString out = run.homeFolder() + "/drn119.txt";
        QFile earlier(out);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("прежний список\r\n");
        earlier.close();
        XlsBook without;
        without.sheet(u8("INFO")).text(2, 1, u8("Перегоны"));
        for (const char* name : kSheets) {
            if (u8(name) != u8(missing)) {
                ordinarySheet(without.sheet(u8(name)));
            }
        }
        without.write(run.folder() + u8("/ровелин119.xls"));
        run->form<Форма1>().load();
        ASSERT_EQ(run.errors.size(), 1);
        EXPECT_THAT(run.errors[0].toStdString(), HasSubstr("ровелин119.xls"));
        EXPECT_THAT(run.errors[0].toStdString(), HasSubstr(missing));
        EXPECT_EQ(run.exitCode, forms::Runtime::kFailureExitCode);
        EXPECT_EQ(readAll(out), "прежний список\r\n");
        EXPECT_THAT(QDir(run.homeFolder()).entryList(QDir::Files | QDir::Hidden),
                    ElementsAre("drn119.txt"));
        EXPECT_THAT(run.launcher->opened, IsEmpty());
    }
}

TEST_F(ConverterTest, AMissingWorkbookEndsTheProgramNamingItAndWritesNothing) {
    convert();
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_THAT(p.errors[0].toStdString(), HasSubstr("ровелин119.xls"));
    EXPECT_EQ(p.exitCode, forms::Runtime::kFailureExitCode);
    EXPECT_FALSE(QFile::exists(output()));
}
