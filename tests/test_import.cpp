/*
 * Checks the import of grade workbooks into the store and the text database written from it.
 * Fixture structs are turned into real workbooks in a temporary data folder, LoadExcel reads them
 * in listing order, and the tests compare the tables slot by slot and base.txt line by line. A
 * file's position in the listing is its group number, so many cases depend on file names. The
 * import overwrites only what it reads: older values stay in the slots it does not reach, and
 * several tests store such values beforehand to show it. The database is rewritten only after the
 * last workbook, so a failed import leaves the file as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "import/LoadExcel.h"
#include "import/frmRENEW.h"
#include "platform/Cp1251.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "start/frmGroup.h"
#include "store/TextDatabase.h"
#include "support/Regional.h"
#include "support/TempFolder.h"
#include "support/TestProgram.h"
#include "support/XlsFixture.h"

using store::Edition;
using store::GradeStore;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A cell of a fixture: nothing, a text, a number or a date.
using Cell = std::variant<std::monostate, QString, double, QDate>;

// With an empty name the row gets neither number nor name, but its cells are still written. That
// makes a row that has grades and no student.
struct Student {
    QString name;
    std::vector<Cell> cells;  // from column 3
};

// A header and the cells under it share an index: headers[i] and cells[i] both go to column i + 3.
// An empty header leaves a gap in row 2, which the import takes as the end of the lessons.
struct SubjectSheet {
    QString name;
    std::vector<Cell> headers;  // row 2 from column 3
    std::vector<Student> students;
};

// Either field may be empty, and the cell is then not written at all, so a note can stand in a row
// without a subject.
struct InfoRow {
    QString name;
    QString note;
};

// An empty Cell matches none of the branches and writes nothing, so the sheet has a missing cell
// there, not an empty text. Whole grades are given as 5.0 because a variant does not accept the
// narrowing conversion from int to double.
void put(testsupport::XlsSheet& sheet, int row, int col, const Cell& cell) {
    if (const auto* text = std::get_if<QString>(&cell)) {
        sheet.text(row, col, *text);
    } else if (const auto* number = std::get_if<double>(&cell)) {
        sheet.number(row, col, *number);
    } else if (const auto* date = std::get_if<QDate>(&cell)) {
        sheet.date(row, col, *date);
    }
}

// A grade workbook: "INFO" with the subjects and notes from row 2, then the subject sheets.
testsupport::XlsBook gradeBook(const std::vector<InfoRow>& info,
                               const std::vector<SubjectSheet>& subjects) {
    testsupport::XlsBook book;
    auto& infoSheet = book.sheet(QStringLiteral("INFO"));
    infoSheet.text(1, 1, QStringLiteral("Предмет")).text(1, 2, QStringLiteral("Примечание"));
    for (std::size_t i = 0; i < info.size(); ++i) {
        // Row 1 holds the headings, so info[0] goes to row 2. The import gives it subject number
        // 1.
        const int row = static_cast<int>(i) + 2;
        if (!info[i].name.isEmpty()) {
            infoSheet.text(row, 1, info[i].name);
        }
        if (!info[i].note.isEmpty()) {
            infoSheet.text(row, 2, info[i].note);
        }
    }
    for (const SubjectSheet& subject : subjects) {
        auto& sheet = book.sheet(subject.name);
        sheet.text(1, 2, subject.name);
        for (std::size_t c = 0; c < subject.headers.size(); ++c) {
            put(sheet, 2, static_cast<int>(c) + 3, subject.headers[c]);
        }
        for (std::size_t s = 0; s < subject.students.size(); ++s) {
            // Students start at row 3, below the title in row 1 and the lesson headers in row 2,
            // so students[0] becomes student 1 of the group.
            const int row = static_cast<int>(s) + 3;
            const Student& student = subject.students[s];
            if (!student.name.isEmpty()) {
                sheet.number(row, 1, static_cast<double>(s + 1)).text(row, 2, student.name);
            }
            for (std::size_t c = 0; c < student.cells.size(); ++c) {
                put(sheet, row, static_cast<int>(c) + 3, student.cells[c]);
            }
        }
    }
    return book;
}

// One subject named in "INFO" with its sheet.
testsupport::XlsBook oneSubject(const SubjectSheet& subject, const QString& note = {}) {
    // The sheet bears the same name as the row in "INFO", which is how the import finds it.
    return gradeBook({{subject.name, note}}, {subject});
}

// Consecutive days from 1 September 2023, so an absence shows which column it came from:
// headers(3) fills columns 3, 4 and 5, and an absence in column 5 reads "нб(03.09.2023)".
std::vector<Cell> headers(int count) {
    std::vector<Cell> out;
    for (int i = 1; i <= count; ++i) {
        out.emplace_back(QDate(2023, 9, 1).addDays(i - 1));
    }
    return out;
}

// Slots count from 1. Asking for more slots than were filled also shows that the rest are empty,
// or what an earlier import left in them.
QStringList entries(const GradeStore& s, qint32 g, qint32 st, qint32 p, qint32 count = 5) {
    QStringList out;
    for (qint32 k = 1; k <= count; ++k) {
        out.append(s.Ocenki(g, st, p, k));
    }
    return out;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same result as an empty one. The database check is
    // not fooled by this, because an empty array fails its test for the final line end.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line of base.txt against the slot it stores, in the file's order; reports the first
// few lines that differ.
void expectBaseHoldsTheTables(const GradeStore& s) {
    const QByteArray bytes = readFile(store::basePath(s.AppPath));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // The last line end is cut off before splitting, since otherwise an empty extra line would
    // follow and the count would be one too high. Splitting at the line feed leaves a carriage
    // return on each line except the last, which lost its own in the cut.
    const QList<QByteArray> lines = bytes.first(bytes.size() - 2).split('\n');
    ASSERT_EQ(lines.size(), store::kBaseLines);
    QStringList expected;
    expected.reserve(store::kBaseLines);
    // The first block goes group by group: the group's name, its students, its subject names and
    // then its subject notes. The subject loop runs twice because the notes follow after all the
    // names, not each beside its name.
    for (qint32 g = 1; g <= store::kGroups; ++g) {
        expected.append(s.GroupName(g));
        for (qint32 st = 1; st <= store::kStudents; ++st) {
            expected.append(s.StudName(g, st));
        }
        for (qint32 p = 1; p <= store::kSubjects; ++p) {
            expected.append(s.PredmName(g, p));
        }
        for (qint32 p = 1; p <= store::kSubjects; ++p) {
            expected.append(s.PredmInfo(g, p));
        }
    }
    // The entries of all groups follow in one block, with the entry number changing fastest, then
    // subject, student and group. Swapping two of these loops would keep the line count right and
    // compare the wrong slots.
    for (qint32 g = 1; g <= store::kGroups; ++g) {
        for (qint32 st = 1; st <= store::kStudents; ++st) {
            for (qint32 p = 1; p <= store::kSubjects; ++p) {
                for (qint32 k = 1; k <= store::kEntries; ++k) {
                    expected.append(s.Ocenki(g, st, p, k));
                }
            }
        }
    }
    // The lesson counts close the file. The three blocks together must give kBaseLines texts,
    // because the comparison below indexes them by line number.
    for (qint32 g = 1; g <= store::kGroups; ++g) {
        for (qint32 p = 1; p <= store::kSubjects; ++p) {
            expected.append(QString::number(s.LessonCount(g, p)));
        }
    }
    int reported = 0;
    // Stops after five differences. One missing line would shift everything behind it and
    // otherwise report nearly the whole file.
    for (qsizetype i = 0; i < lines.size() && reported < 5; ++i) {
        const QByteArray& line = lines[i];
        // The last line has no carriage return left after the cut above, so it is accepted without
        // one. Its line end was already checked at the top.
        const bool crlf = line.endsWith('\r') || i == lines.size() - 1;
        const QString value =
            platform::cp1251::decode(line.endsWith('\r') ? line.first(line.size() - 1) : line);
        if (!crlf || value != expected[i]) {
            ADD_FAILURE() << "line " << i + 1 << ": \"" << value.toStdString() << "\", expected \""
                          << expected[i].toStdString() << '"';
            ++reported;
        }
    }
}

// A program folder with its data folders, the store it imports into and the spreadsheet
// application under Russian settings.
class ImportTest : public ::testing::Test {
protected:
    ImportTest() {
        // The data folders must exist before a test writes a workbook, and AppPath must point at
        // them before the import, which derives the path of base.txt from it.
        testsupport::makeDataFolders(dir_.path());
        tables.AppPath = dir_.path();
    }

    QString excel() const { return dir_.path() + "/data/EXCEL"; }
    QString write(const QString& fileName, const testsupport::XlsBook& book) const {
        const QString path = excel() + "/" + fileName;
        book.write(path);
        return path;
    }
    // The folder's plain files in listing order, as the update window lists them.
    gradeimport::XlsFileTable listed() const {
        // Names take the indexes 1 to kXlsFiles, in the order of the listing. The upper bound
        // matters because the table throws on a larger index, so further files are left out here.
        gradeimport::XlsFileTable files;
        const QStringList names = platform::listPlainFiles(excel());
        for (qint32 n = 1; n <= names.size() && n <= gradeimport::kXlsFiles; ++n) {
            files.set(n, names[n - 1]);
        }
        return files;
    }
    // Lists the folder afresh at each call, so a second import in the same test sees the workbooks
    // written since the first and numbers the groups anew.
    void import() { gradeimport::LoadExcel(tables, factory, regional, listed()); }

    // The order of these members matters: the factory is built on the launcher, so the launcher
    // has to be declared before it. The folder comes first and is thus destroyed last, after
    // whatever may still use files in it.
    testsupport::TempFolder dir_;
    GradeStore tables{Edition::Current};
    testsupport::RecordingLauncher launcher;
    platform::xls::ApplicationFactory factory{launcher};
    const platform::Regional& regional = testsupport::russian();
};

}  // namespace

TEST(GroupNameOfAFile, IsEverythingBeforeTheFirstDotAmongTheFirstTenCharacters) {
    struct Case {
        const char* file;
        std::optional<QString> name;
    };
    // An empty name and no name are different results. ".xls" has its dot at the first character
    // and gives an empty text, while "ДРН-119-весна.xls" has it at the 14th, beyond the limit of
    // ten, and gives nothing. Spaces before the dot are kept.
    const Case cases[] = {
        {"ДРН-119.xls", QStringLiteral("ДРН-119")},
        {"ДРН.119.xls", QStringLiteral("ДРН")},
        {"абвгдеёжз.xls", QStringLiteral("абвгдеёжз")},  // the dot is the 10th character
        {"абвгдеёжзи.xls", std::nullopt},                // the 11th
        {"ДРН-119-весна.xls", std::nullopt},
        {".xls", QString()},
        {"ведомость", std::nullopt},
        {"Г 1 .xls", QStringLiteral("Г 1 ")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gradeimport::groupNameOf(QString::fromUtf8(c.file)), c.name) << c.file;
    }
}

TEST(XlsFileTable, HoldsTwentyFiveNamesAndRefusesOtherIndexes) {
    gradeimport::XlsFileTable files;
    // 25 is the last valid index, and both 26 and 0 are refused, the one on writing and the other
    // on reading. A slot that was not set reads as an empty text.
    files.set(25, QStringLiteral("ДРН-119.xls"));
    EXPECT_EQ(files(25), "ДРН-119.xls");
    EXPECT_EQ(files(1), "");
    EXPECT_THROW(files.set(26, QStringLiteral("x")), store::IndexRefused);
    EXPECT_THROW(files(0), store::IndexRefused);
    files.clear();
    EXPECT_EQ(files(25), "");
}

TEST_F(ImportTest, AWorkbookFillsNamesNotesStudentsEntriesAndLessonCountsThenTheDatabase) {
    // The third "INFO" row has a note but no subject, and the first subject's empty cell stands
    // before an absence. These two show that a note is stored without a name and that entries
    // close up while an absence keeps the date of its own column.
    write(QStringLiteral("ДРН-119.xls"),
          gradeBook({{QStringLiteral("Математика"), QStringLiteral("лекции 36 ч")},
                     {QStringLiteral("Физика"), {}},
                     {{}, QStringLiteral("заметка без предмета")}},
                    {{QStringLiteral("Математика"),
                      headers(4),
                      {{QStringLiteral("Антонов Иван"), {5.0, {}, QStringLiteral("нб"), 4.5}},
                       {QStringLiteral("Борисов Пётр"),
                        {QStringLiteral("-"), QStringLiteral("зач"), {}, {}}}}},
                     {QStringLiteral("Физика"),
                      {QStringLiteral("1 урок"), QStringLiteral("2 урок")},
                      {{QStringLiteral("Антонов И."), {{}, 3.0}}}}}));
    import();

    EXPECT_EQ(tables.GroupName(1), "ДРН-119");
    EXPECT_EQ(tables.PredmName(1, 1), "Математика");
    EXPECT_EQ(tables.PredmInfo(1, 1), "лекции 36 ч");
    EXPECT_EQ(tables.PredmName(1, 2), "Физика");
    EXPECT_EQ(tables.PredmName(1, 3), "");
    EXPECT_EQ(tables.PredmInfo(1, 3), "заметка без предмета");
    // Physics is read last, so its name for row 3 stays; Борисов has no row there.
    EXPECT_EQ(tables.StudName(1, 1), "Антонов И.");
    EXPECT_EQ(tables.StudName(1, 2), "Борисов Пётр");
    EXPECT_EQ(tables.StudName(1, 3), "");
    // The cells 5, empty, "нб", 4.5 fill three slots. The absence moves down to slot 2 but takes
    // the header of column 5, 3 September, and 4.5 gets the decimal comma of the Russian settings.
    EXPECT_THAT(entries(tables, 1, 1, 1), ElementsAre("5", "нб(03.09.2023)", "4,5", "", ""));
    EXPECT_THAT(entries(tables, 1, 2, 1), ElementsAre("-", "зач", "", "", ""));
    EXPECT_THAT(entries(tables, 1, 1, 2), ElementsAre("3", "", "", "", ""));
    // Lessons are counted from the headers, not from the entries: four headers give 4 although no
    // student has four entries. Text headers count just as dates do.
    EXPECT_EQ(tables.LessonCount(1, 1), 4);
    EXPECT_EQ(tables.LessonCount(1, 2), 2);
    EXPECT_EQ(tables.GroupName(2), "");
    EXPECT_THAT(launcher.opened, IsEmpty());  // the instance was quit, nothing left open
    expectBaseHoldsTheTables(tables);
}

TEST_F(ImportTest, CellTextsLoseTheirSpacesAndOnlyAnExactAbsenceMarkTakesItsHeader) {
    struct Case {
        Cell header;
        Cell cell;
        const char* entry;
    };
    // Spaces are removed from both ends of the cell and the header before the mark is compared,
    // but a tab is not, so "\tнб" stays an ordinary text. The comparison is exact in case and
    // punctuation. Number headers are written as the settings show them, so 1.5 becomes "1,5".
    const Case cases[] = {
        {QDate(2023, 9, 1), QStringLiteral("нб"), "нб(01.09.2023)"},
        {QDate(2023, 9, 2), QStringLiteral("  нб "), "нб(02.09.2023)"},
        {QStringLiteral(" 2 урок "), QStringLiteral("нб"), "нб(2 урок)"},
        {7.0, QStringLiteral("нб"), "нб(7)"},
        {1.5, QStringLiteral("нб"), "нб(1,5)"},
        {QStringLiteral("x"), QStringLiteral("НБ"), "НБ"},
        {QStringLiteral("x"), QStringLiteral("Нб"), "Нб"},
        {QStringLiteral("x"), QStringLiteral("нб."), "нб."},
        {QStringLiteral("x"), QStringLiteral("н/б"), "н/б"},
        {QStringLiteral("x"), QStringLiteral("\tнб"), "\tнб"},
        {QStringLiteral("x"), QStringLiteral(" 5 "), "5"},
        {QStringLiteral("x"), QStringLiteral("   "), nullptr},  // spaces only: no entry
        {QStringLiteral("x"), 4.0, "4"},
    };
    SubjectSheet subject{QStringLiteral("Химия"), {}, {{QStringLiteral("Антонов"), {}}}};
    QStringList expected;
    for (const Case& c : cases) {
        subject.headers.push_back(c.header);
        // Each case adds one column, but the case of spaces only adds no expected entry. The 13
        // columns therefore give 12 entries, and the final 4 lands in slot 12.
        subject.students[0].cells.push_back(c.cell);
        if (c.entry != nullptr) {
            expected.append(QString::fromUtf8(c.entry));
        }
    }
    write(QStringLiteral("ДРН-119.xls"), oneSubject(subject));
    import();
    EXPECT_THAT(entries(tables, 1, 1, 1, static_cast<qint32>(expected.size())),
                ElementsAreArray(expected));
    EXPECT_EQ(tables.Ocenki(1, 1, 1, static_cast<qint32>(expected.size()) + 1), "");
    // The column whose cell held only spaces still counts as a lesson, because its header is
    // there.
    EXPECT_EQ(tables.LessonCount(1, 1), static_cast<qint32>(std::size(cases)));
}

TEST_F(ImportTest, EntriesArePackedAndNothingAfterTheFirstEmptyHeaderIsRead) {
    // Headers in columns 3 to 5 and 7: column 6 ends the lessons.
    write(QStringLiteral("ДРН-119.xls"), oneSubject({QStringLiteral("Химия"),
                                                     {QStringLiteral("a"),
                                                      QStringLiteral("b"),
                                                      QStringLiteral("c"),
                                                      {},
                                                      QStringLiteral("e")},
                                                     {{QStringLiteral("Антонов"),
                                                       {QStringLiteral("5"),
                                                        {},
                                                        QStringLiteral("4"),
                                                        QStringLiteral("3"),
                                                        QStringLiteral("2")}}}}));
    import();
    // The empty cell in column 4 is skipped, so 4 moves to slot 2. The 3 and 2 in columns 6 and 7
    // stand at and behind the missing header and do not appear.
    EXPECT_THAT(entries(tables, 1, 1, 1), ElementsAre("5", "4", "", "", ""));
    EXPECT_EQ(tables.LessonCount(1, 1), 3);
}

TEST_F(ImportTest, NoHeaderInColumnThreeCountsNoLessonAndWritesNoEntryButStillTheNames) {
    // Old values are stored first, so the test can tell a slot that was overwritten from one that
    // was left alone.
    tables.setOcenki(1, 1, 1, 1, QStringLiteral("старое"));
    tables.setLessonCount(1, 1, 9);
    write(QStringLiteral("ДРН-119.xls"),
          oneSubject({QStringLiteral("Химия"),
                      {{}, QStringLiteral("b")},
                      {{QStringLiteral("Антонов"), {QStringLiteral("5"), QStringLiteral("4")}}}}));
    import();
    // The count is written even when it is 0, replacing the old 9. The entry slot keeps its old
    // text, because without a lesson there is nothing to write and the import does not clear
    // slots.
    EXPECT_EQ(tables.LessonCount(1, 1), 0);
    EXPECT_EQ(tables.StudName(1, 1), "Антонов");
    EXPECT_EQ(tables.Ocenki(1, 1, 1, 1), "старое");
}

TEST_F(ImportTest, AllColumnsHeadedCountNinetyEightPlusAHundredAndTheHundredFirstEntryIsDropped) {
    // Headers in columns 3 to 201; column 201 lies beyond the lessons.
    std::vector<Cell> cells;
    // The values run through 1 to 5 in a fixed pattern, the k-th being k % 5 + 1, so a shift by
    // one column would show at once.
    for (int c = 1; c <= 199; ++c) {
        cells.emplace_back(QString::number(c % 5 + 1));
    }
    write(QStringLiteral("ДРН-119.xls"),
          oneSubject({QStringLiteral("Химия"),
                      headers(199),
                      {{QStringLiteral("Антонов"), cells},
                       {QStringLiteral("Борисов"), {{}, QStringLiteral("нб")}}}}));
    import();
    // Columns 3 to 200 are 198 lessons. The header in column 201 is present but adds nothing.
    EXPECT_EQ(tables.LessonCount(1, 1), 198);
    // Each of the kEntries slots must hold the value of its own column, which proves that the
    // surplus entries were dropped and did not overwrite the last slot.
    for (qint32 k = 1; k <= store::kEntries; ++k) {
        ASSERT_EQ(tables.Ocenki(1, 1, 1, k), QString::number(k % 5 + 1)) << k;
    }
    // The student after the one with too many entries is read all the same.
    EXPECT_EQ(tables.StudName(1, 2), "Борисов");
    // The first cell is empty, so the absence in column 4 takes slot 1 with the header of 2
    // September.
    EXPECT_EQ(tables.Ocenki(1, 2, 1, 1), "нб(02.09.2023)");
}

TEST_F(ImportTest, AFirstStudentRowWithoutANameReadsNoStudentButCountsTheLessons) {
    // An earlier name is put in place to show that the nameless row does not blank it. The 5 in
    // that row is not stored either, since the first row without a name ends the students of the
    // sheet.
    tables.setStudName(1, 1, QStringLiteral("прежний"));
    write(QStringLiteral("ДРН-119.xls"),
          oneSubject({QStringLiteral("Химия"), headers(3), {{{}, {QStringLiteral("5")}}}}));
    import();
    EXPECT_EQ(tables.LessonCount(1, 1), 3);
    EXPECT_EQ(tables.StudName(1, 1), "прежний");
    EXPECT_EQ(tables.Ocenki(1, 1, 1, 1), "");
}

TEST_F(ImportTest, ALaterSheetWithFewerStudentsLeavesTheNamesOfTheEarlierOne) {
    write(QStringLiteral("ДРН-119.xls"),
          gradeBook({{QStringLiteral("Химия"), {}}, {QStringLiteral("Физика"), {}}},
                    {{QStringLiteral("Химия"),
                      headers(1),
                      {{QStringLiteral("Антонов"), {}},
                       {QStringLiteral("Борисов"), {}},
                       {QStringLiteral("Васильев"), {}}}},
                     {QStringLiteral("Физика"),
                      headers(1),
                      {{QStringLiteral("Антонов А."), {}}, {QStringLiteral("Борисов Б."), {}}}}}));
    import();
    EXPECT_EQ(tables.StudName(1, 1), "Антонов А.");
    EXPECT_EQ(tables.StudName(1, 2), "Борисов Б.");
    // Names belong to the group, not to the subject. The second sheet ends after two students, so
    // it rewrites the names 1 and 2 and leaves the third from the sheet before it.
    EXPECT_EQ(tables.StudName(1, 3), "Васильев");
}

TEST_F(ImportTest, SubjectsAfterTheFirstEmptyNameAreStoredButNotRead) {
    // Subject 3 gets a count beforehand. If its sheet were read, the import would fail for lack of
    // that sheet, and if its count were merely reset, the 7 would be gone.
    tables.setLessonCount(1, 3, 7);
    // No sheet "Физика": it is never looked for.
    write(QStringLiteral("ДРН-119.xls"),
          gradeBook({{QStringLiteral("Химия"), {}}, {{}, {}}, {QStringLiteral("Физика"), {}}},
                    {{QStringLiteral("Химия"), headers(2), {}}}));
    import();
    // Names from "INFO" are stored past the gap, while the reading of sheets stops at it. Subject
    // 3 therefore has a name but keeps its old lesson count.
    EXPECT_EQ(tables.PredmName(1, 3), "Физика");
    EXPECT_EQ(tables.LessonCount(1, 1), 2);
    EXPECT_EQ(tables.LessonCount(1, 3), 7);
}

TEST_F(ImportTest, ReimportingAfterAnEntryWasDeletedMovesTheLaterOnesDownAndKeepsTheLastSlot) {
    // Builds the same workbook with a different middle cell, so the two imports differ in that one
    // entry only.
    const auto book = [](const Cell& second) {
        return oneSubject({QStringLiteral("Химия"),
                           headers(3),
                           {{QStringLiteral("Антонов"), {QStringLiteral("5"), second, 3.0}}}});
    };
    write(QStringLiteral("ДРН-119.xls"), book(QStringLiteral("нб")));
    import();
    EXPECT_THAT(entries(tables, 1, 1, 1, 3), ElementsAre("5", "нб(02.09.2023)", "3"));
    write(QStringLiteral("ДРН-119.xls"), book({}));
    import();
    // The second import writes two entries, 5 and 3, into slots 1 and 2. Slot 3 is not touched and
    // still holds the 3 of the first import, so the value appears twice, and the database gets it
    // that way too.
    EXPECT_THAT(entries(tables, 1, 1, 1, 3), ElementsAre("5", "3", "3"));
    expectBaseHoldsTheTables(tables);
}

TEST_F(ImportTest, ANewWorkbookListedFirstShiftsTheGroupNumbers) {
    // This workbook is alone in the folder at first and so fills group 1. Its second student,
    // second entry and second subject are what the smaller workbook will not reach later.
    write(QStringLiteral("Б-2.xls"),
          gradeBook({{QStringLiteral("Химия"), {}}, {QStringLiteral("Физика"), {}}},
                    {{QStringLiteral("Химия"),
                      headers(2),
                      {{QStringLiteral("Борисов"), {QStringLiteral("5"), QStringLiteral("4")}},
                       {QStringLiteral("Быков"), {QStringLiteral("3")}}}},
                     {QStringLiteral("Физика"), headers(3), {{QStringLiteral("Борисов"), {}}}}}));
    import();
    // "А-1.xls" is listed before "Б-2.xls" and takes over number 1. The earlier workbook is read
    // again, this time into group 2.
    write(QStringLiteral("А-1.xls"),
          oneSubject({QStringLiteral("ИнЯз"),
                      headers(1),
                      {{QStringLiteral("Алексеев"), {QStringLiteral("2")}}}}));
    import();
    EXPECT_EQ(tables.GroupName(1), "А-1");
    EXPECT_EQ(tables.GroupName(2), "Б-2");
    EXPECT_EQ(tables.PredmName(1, 1), "ИнЯз");
    // The subject name is emptied, unlike the student names and entries, because the rows of
    // "INFO" are stored even when they are empty.
    EXPECT_EQ(tables.PredmName(1, 2), "");
    EXPECT_EQ(tables.StudName(1, 1), "Алексеев");
    EXPECT_EQ(tables.StudName(1, 2), "Быков");  // left from the group that had number 1
    // Slot 1 is the new student's entry. The 4 in slot 2 is left from the student who had this
    // place in the first import.
    EXPECT_THAT(entries(tables, 1, 1, 1, 2), ElementsAre("2", "4"));
    EXPECT_EQ(tables.LessonCount(1, 1), 1);
    EXPECT_EQ(tables.LessonCount(1, 2), 3);  // subject 2 was not read this time
    EXPECT_EQ(tables.StudName(2, 1), "Борисов");
    EXPECT_THAT(entries(tables, 2, 1, 1, 2), ElementsAre("5", "4"));
}

TEST_F(ImportTest, AFileNameWithoutADotInItsFirstTenCharactersKeepsTheGroupNameButIsRead) {
    // The name stored here must survive, because the second file has its dot at the 14th character
    // and so yields no group name.
    tables.setGroupName(2, QStringLiteral("прежняя"));
    write(QStringLiteral("А.xls"), oneSubject({QStringLiteral("Химия"), headers(1), {}}));
    write(QStringLiteral("ДРН-119-весна.xls"),
          oneSubject({QStringLiteral("Физика"), headers(2), {{QStringLiteral("Антонов"), {}}}}));
    import();
    EXPECT_EQ(tables.GroupName(1), "А");
    EXPECT_EQ(tables.GroupName(2), "прежняя");
    // The missing group name does not stop the reading. The workbook is opened by its full file
    // name and fills group 2, its place in the listing.
    EXPECT_EQ(tables.PredmName(2, 1), "Физика");
    EXPECT_EQ(tables.StudName(2, 1), "Антонов");
    EXPECT_EQ(tables.LessonCount(2, 1), 2);
}

TEST_F(ImportTest, AnEmptyFolderReadsNothingAndStillRewritesTheDatabaseFromTheTables) {
    // With no workbook to read, these values can reach base.txt only from the tables. The test
    // therefore shows that the rewrite does not depend on anything having been imported.
    tables.setGroupName(3, QStringLiteral("ДРН-121"));
    tables.setOcenki(3, 2, 1, 4, QStringLiteral("нб(01.09.2023)"));
    tables.setLessonCount(3, 1, 17);
    import();
    EXPECT_EQ(tables.GroupName(3), "ДРН-121");
    EXPECT_THAT(launcher.opened, IsEmpty());
    expectBaseHoldsTheTables(tables);
}

TEST_F(ImportTest, AnErrorValueIsStoredAsTheSpreadsheetShowsIt) {
    // xlwt writes error constants only through its own row interface.
    const char* script = R"(
import sys, xlwt
book = xlwt.Workbook(encoding="utf-8")
book.add_sheet("INFO").write(1, 0, "Химия")
sheet = book.add_sheet("Химия")
sheet.write(1, 2, "1")
sheet.write(1, 3, "2")
sheet.write(2, 1, "Антонов")
sheet.row(2).set_cell_error(2, "#DIV/0!")
sheet.row(2).set_cell_error(3, 0x2A)
book.save(sys.argv[1])
)";
    // The script counts rows and columns from 0, so its write(1, 2) is the header in row 2, column
    // 3, and its row(2) is the first student. Output and errors are merged so that a failure of
    // the script shows its message in the assertion below.
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral(GB_PYTHON),
                 {QStringLiteral("-c"), QString::fromUtf8(script), excel() + "/ДРН-119.xls"});
    ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0) << python.readAll().data();
    import();
    // Error cells are neither skipped nor refused. Each takes a slot as text, and the code 0x2A
    // comes back as "#N/A".
    EXPECT_THAT(entries(tables, 1, 1, 1, 3), ElementsAre("#DIV/0!", "#N/A", ""));
}

namespace {

// The function writes the second of three workbooks, the one that cannot be read. The texts in
// named must all occur in the failure's message, so that the user learns which file, and where
// known which sheet, was at fault.
struct FailureCase {
    const char* what;
    std::function<void(const QString& path)> writeSecond;
    std::vector<const char*> named;
};

}  // namespace

TEST_F(ImportTest, AnUnreadableWorkbookStopsTheImportInListingOrderAndKeepsTheDatabase) {
    const FailureCase cases[] = {
        {"no INFO sheet",
         [](const QString& path) {
             testsupport::XlsBook book;
             book.sheet(QStringLiteral("Химия")).text(2, 3, QStringLiteral("1"));
             book.write(path);
         },
         {"Б.xls", "INFO"}},
        {"no sheet of a subject",
         [](const QString& path) {
             gradeBook({{QStringLiteral("Химия"), {}}, {QStringLiteral("Физика"), {}}},
                       {{QStringLiteral("Химия"), headers(1), {}}})
                 .write(path);
         },
         {"Б.xls", "Физика"}},
        {"not a workbook",
         [](const QString& path) {
             QFile f(path);
             // The assertion needs a function that returns void, which this lambda is. A failure
             // here leaves the lambda only, and the test goes on.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("Химия;5;4\r\n");
         },
         {"Б.xls"}},
    };
    const QByteArray oldBase = "прежняя база\r\n";
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, and a new store is used in place of the fixture's.
        // Otherwise values imported in the case before could satisfy the checks at the end.
        QDir(excel()).removeRecursively();
        QDir().mkpath(excel());
        GradeStore s(Edition::Current);
        s.AppPath = tables.AppPath;
        {
            // A known old content is written first. It is not a valid database, but the import
            // only has to leave it alone, and the bytes are compared afterwards.
            QFile base(store::basePath(s.AppPath));
            ASSERT_TRUE(base.open(QIODevice::WriteOnly));
            base.write(oldBase);
        }
        write(QStringLiteral("А.xls"),
              oneSubject({QStringLiteral("Химия"), headers(2), {{QStringLiteral("Антонов"), {}}}}));
        c.writeSecond(excel() + "/Б.xls");
        // The third workbook is readable, so if its student or lessons are missing it is because
        // the import stopped at the second.
        write(QStringLiteral("В.xls"),
              oneSubject({QStringLiteral("Физика"), headers(3), {{QStringLiteral("Волков"), {}}}}));
        try {
            gradeimport::LoadExcel(s, factory, regional, listed());
            ADD_FAILURE() << "the import went through";
        } catch (const platform::ExternalFailure& failure) {
            for (const char* part : c.named) {
                EXPECT_THAT(failure.message().toStdString(), HasSubstr(part));
            }
        }
        // Group names come first; the first workbook is read, the third is not.
        EXPECT_EQ(s.GroupName(3), "В");
        EXPECT_EQ(s.StudName(1, 1), "Антонов");
        EXPECT_EQ(s.LessonCount(1, 1), 2);
        EXPECT_EQ(s.StudName(3, 1), "");
        EXPECT_EQ(s.LessonCount(3, 1), 0);
        EXPECT_TRUE(readFile(store::basePath(s.AppPath)) == oldBase);
    }
}

TEST_F(ImportTest, AFileNameThatCannotBeAPathStopsTheImportAtItsTurn) {
    write(QStringLiteral("А.xls"),
          oneSubject({QStringLiteral("Химия"), headers(2), {{QStringLiteral("Антонов"), {}}}}));
    // The backslash is an ordinary character for the file system here, so the file can be created
    // and is listed between the other two. The import refuses such a name with an exception type
    // of its own, not the ExternalFailure of an unreadable workbook.
    write(QStringLiteral("Б\\1.xls"), oneSubject({QStringLiteral("Химия"), headers(1), {}}));
    write(QStringLiteral("В.xls"),
          oneSubject({QStringLiteral("Физика"), headers(3), {{QStringLiteral("Волков"), {}}}}));
    try {
        import();
        ADD_FAILURE() << "the import went through";
    } catch (const platform::NameRefused& refused) {
        // The workbooks before it are in the tables, but the text database is as it was.
        EXPECT_EQ(refused.message(),
                  "Имя «Б\\1.xls» не может быть именем файла: обновление "
                  "остановлено на этой книге, файл базы не изменён.");
    }
    EXPECT_EQ(tables.StudName(1, 1), "Антонов");
    EXPECT_EQ(tables.StudName(3, 1), "");
    // No database existed before the import, so its absence shows that nothing was written,
    // although the first workbook is already in the tables.
    EXPECT_FALSE(QFile::exists(store::basePath(tables.AppPath)));
}

// Unpacking an archive made on the department's machines gives names in Windows-1251 bytes:
// such a workbook is listed and read at its own place, and no later group shifts.
TEST_F(ImportTest, AWorkbookNamedInWindows1251IsReadAtItsPlace) {
    write(QStringLiteral("А.xls"),
          oneSubject({QStringLiteral("Химия"), headers(2), {{QStringLiteral("Антонов"), {}}}}));
    const QString written = write(
        QStringLiteral("renamed.xls"),
        oneSubject({QStringLiteral("Физика"), headers(3), {{QStringLiteral("Борисов"), {5.0}}}}));
    // The file gets its name through the C function because a QString path would be encoded again
    // and could not carry the single byte 0xC1. The escape ends at the hyphen, which is not a
    // hexadecimal digit.
    ASSERT_EQ(::rename(QFile::encodeName(written).constData(),
                       (QFile::encodeName(excel()) + "/\xc1-2.xls").constData()),  // "Б-2.xls"
              0);
    write(QStringLiteral("В.xls"),
          oneSubject({QStringLiteral("История"), headers(1), {{QStringLiteral("Волков"), {}}}}));
    // The listing is asserted first because the group numbers below follow from it. Were the file
    // left out, the third workbook would become group 2.
    ASSERT_EQ(platform::listPlainFiles(excel()), (QStringList{"А.xls", "Б-2.xls", "В.xls"}));
    import();
    EXPECT_EQ(tables.GroupName(2), "Б-2");
    EXPECT_EQ(tables.StudName(2, 1), "Борисов");
    EXPECT_EQ(tables.Ocenki(2, 1, 1, 1), "5");
    EXPECT_EQ(tables.LessonCount(2, 1), 3);
    EXPECT_EQ(tables.GroupName(3), "В");
    EXPECT_EQ(tables.StudName(3, 1), "Волков");
    expectBaseHoldsTheTables(tables);
}

// What Windows keeps hidden is not listed: the owner file that the spreadsheet program keeps
// beside a workbook open in it (not a workbook itself) and the folder files.
TEST_F(ImportTest, OwnerFilesOfOpenWorkbooksAndFolderFilesAreNotRead) {
    write(QStringLiteral("А.xls"),
          oneSubject({QStringLiteral("Химия"), headers(2), {{QStringLiteral("Антонов"), {}}}}));
    // None of these files holds a workbook, so reading one would make the import fail, and merely
    // listing one would use up a group number.
    for (const char* name : {"~$А.xls", "Thumbs.db", "desktop.ini"}) {
        QFile f(excel() + "/" + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x0bkept by the spreadsheet program");
    }
    ASSERT_EQ(platform::listPlainFiles(excel()), QStringList{"А.xls"});
    import();
    EXPECT_EQ(tables.GroupName(1), "А");
    // The single workbook is group 1, and no name derived from the other files has reached group
    // 2.
    EXPECT_EQ(tables.GroupName(2), "");
    expectBaseHoldsTheTables(tables);
}

TEST_F(ImportTest, TwentyFiveWorkbooksLoadedSideBySideFillTheirOwnGroupNumbers) {
    // Three different workbooks under 25 names: every group shows the one at its position.
    const QString kinds[] = {QStringLiteral("Химия"), QStringLiteral("Физика"),
                             QStringLiteral("История")};
    testsupport::TempFolder originals;
    // The three originals differ in subject, student, entry and lesson count: number i has i + 1
    // lessons and the entry i + 2. Any mixture of two workbooks in one group therefore shows in at
    // least one check.
    for (int i = 0; i < 3; ++i) {
        oneSubject({kinds[i],
                    headers(i + 1),
                    {{kinds[i] + QStringLiteral(" студент"), {QString::number(i + 2)}}}})
            .write(originals.path() + QString("/%1.xls").arg(i));
    }
    // The two-digit numbers keep the listing in numeric order, since without the zero "Г10" would
    // come before "Г2". g * 7 % 3 gives 1, 2, 0 for the groups 1, 2, 3 and so on, so neighbouring
    // groups hold different workbooks and a shift by one place cannot pass unnoticed.
    for (int g = 1; g <= 25; ++g) {
        ASSERT_TRUE(QFile::copy(originals.path() + QString("/%1.xls").arg(g * 7 % 3),
                                excel() + QString("/Г%1.xls").arg(g, 2, 10, QChar('0'))));
    }
    import();
    for (qint32 g = 1; g <= 25; ++g) {
        // Must be the same expression as in the copying loop, because it tells which original this
        // group was copied from.
        const int kind = g * 7 % 3;
        EXPECT_EQ(tables.GroupName(g), QString("Г%1").arg(g, 2, 10, QChar('0')));
        EXPECT_EQ(tables.PredmName(g, 1), kinds[kind]) << g;
        EXPECT_EQ(tables.StudName(g, 1), kinds[kind] + " студент") << g;
        EXPECT_EQ(tables.Ocenki(g, 1, 1, 1), QString::number(kind + 2)) << g;
        EXPECT_EQ(tables.LessonCount(g, 1), kind + 1) << g;
    }
    expectBaseHoldsTheTables(tables);
}

TEST(ImportFromTheStart, WithoutATextDatabaseBothWindowsStandAndTheUpdateWritesTheDatabase) {
    testsupport::TestProgram p;
    testsupport::makeDataFolders(p.folder());
    // The workbook is in place before the start, but the start itself does not import it: the
    // group list stays empty until the update has run and the program is started again.
    gradeBook({{QStringLiteral("Химия"), QStringLiteral("зачёт")}},
              {{QStringLiteral("Химия"),
                headers(2),
                {{QStringLiteral("Антонов"), {5.0, QStringLiteral("нб")}}}}})
        .write(p.folder() + "/data/EXCEL/ДРН-119.xls");
    p.start();
    ASSERT_THAT(p.errors, IsEmpty());
    auto& main = p->form<frmGroup>();
    auto& update = p->form<frmRENEW>();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(update.isVisible());
    EXPECT_EQ(main.GroupLIST->listCount(), 0);

    update.btnRENEW->click();
    ASSERT_THAT(p.errors, IsEmpty());
    // The update leaves the program running, with the tables in memory already holding the new
    // values.
    EXPECT_FALSE(p.ended());
    EXPECT_EQ(p.store().GroupName(1), "ДРН-119");
    EXPECT_THAT(entries(p.store(), 1, 1, 1, 3), ElementsAre("5", "нб(02.09.2023)", ""));
    expectBaseHoldsTheTables(p.store());

    update.btnCANCEL->click();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(update.isLoaded());
    EXPECT_EQ(main.GroupLIST->listCount(), 0);  // until the next start

    // The current edition reads a personal-data workbook for the group at the start, so one is put
    // in the folder of that group before the second program runs.
    testsupport::XlsBook personal;
    personal.sheet(QStringLiteral("Лист1")).text(3, 2, QStringLiteral("Антонов"));
    QDir().mkpath(p.folder() + "/data/info/ДРН-119");
    personal.write(p.folder() + "/data/info/ДРН-119/ДРН-119.xls");
    // The second program works on the folder of the first and has a store of its own. What it
    // shows must therefore come from the database that the update wrote, and with a database
    // present the update window stays unloaded.
    testsupport::TestProgram next(Edition::Current, p.folder());
    next.start();
    EXPECT_THAT(next.errors, IsEmpty());
    EXPECT_FALSE(next->form<frmRENEW>().isLoaded());
    EXPECT_EQ(next->form<frmGroup>().GroupLIST->list(0), "ДРН-119");
    EXPECT_EQ(next.store().Ocenki(1, 1, 1, 2), "нб(02.09.2023)");
}

TEST_F(ImportTest, TheExampleDataFolderImportsIntoTheSummaryItsBuilderPrints) {
    // The folders made by the fixture are removed first, so that the example data is built from
    // nothing and no leftover file takes a group number.
    QDir(dir_.path() + "/data").removeRecursively();
    testsupport::buildExampleData(dir_.path());
    import();
    struct Count {
        qint32 g;
        qint32 p;
        const char* subject;
        qint32 lessons;
    };
    // Each row gives group, subject number, name and lesson count. The same subject has number 3
    // in group 1 and number 4 in group 3, because numbers follow the rows of each workbook's own
    // "INFO" sheet.
    for (const Count& c : {Count{1, 1, "Математика", 52}, Count{1, 3, "ИнЯз", 34},
                           Count{2, 8, "Химия", 17}, Count{3, 4, "ИнЯз", 34}}) {
        EXPECT_EQ(tables.PredmName(c.g, c.p), QString::fromUtf8(c.subject)) << c.g << c.p;
        EXPECT_EQ(tables.LessonCount(c.g, c.p), c.lessons) << c.g << c.p;
    }
    EXPECT_EQ(tables.GroupName(3), "РЭТ-231");
    EXPECT_NE(tables.StudName(2, 15), QString());  // ДРН-125 has 15 students
    EXPECT_EQ(tables.StudName(2, 16), QString());
    qint32 orlova = 0;
    // The student's number is looked up by name, so the check does not depend on the position in
    // the example workbook.
    for (qint32 s = 1; s <= store::kStudents; ++s) {
        if (tables.StudName(1, s) == "Орлова Екатерина Олеговна") {
            orlova = s;
        }
    }
    // Stays 0 when the name was not found. The assertion then ends the test before 0 is used as a
    // student number.
    ASSERT_GT(orlova, 0);
    // Subject 3 of group 1 is "ИнЯз", as checked above. The imported entries of this student must
    // be recognised as those of a subject not taken.
    EXPECT_TRUE(tables.NoPredm(1, orlova, 3));
    expectBaseHoldsTheTables(tables);
}
