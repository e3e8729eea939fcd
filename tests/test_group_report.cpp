// The group report: the report file byte for byte, the window that writes it (its list, the
// typed name, the two options) and what it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/forms/Forms.h"
#include "start/frmGroup.h"
#include "support/FormProbe.h"
#include "support/TestProgram.h"
#include "views/frmPrint.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::rows;
using testsupport::setEntries;
using testsupport::TestProgram;

namespace {

using Fill = std::function<void(store::GradeStore&)>;

// The report's lines, each followed by CR LF, in Windows-1251.
QByteArray golden(std::initializer_list<const char*> lines) {
    // An empty string in the list gives a bare CR LF, so a list ending in "" describes a report
    // that ends with a blank line.
    QByteArray out;
    for (const char* line : lines) {
        out += platform::cp1251::encode(QString::fromUtf8(line));
        out += "\r\n";
    }
    return out;
}

QString printFolder(const TestProgram& p) {
    return p.folder() + QStringLiteral("/data/print");
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    // The marker keeps a report that was never written apart from one that is empty. The file is
    // opened without text mode, so CR LF reaches the comparison unchanged.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray reportOf(const TestProgram& p, const QString& group) {
    return bytesOf(printFolder(p) + u'/' + group + QStringLiteral(".txt"));
}

// Every entry of the print folder, hidden ones included.
QStringList printed(const TestProgram& p) {
    // Sorting by name gives a fixed order for ElementsAre, and a temporary file left beside the
    // report would appear as an extra element.
    return QDir(printFolder(p))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

// "ДРН-124" in slot 1 with the subjects Математика (note "Иванов И.И.") and История (no note).
void twoSubjects(store::GradeStore& s) {
    // No student is added, so a test using this alone gets a report of three lines. The empty note
    // of the second subject must still be printed as "()".
    s.setGroupName(1, QStringLiteral("ДРН-124"));
    s.setPredmName(1, 1, QStringLiteral("Математика"));
    s.setPredmInfo(1, 1, QStringLiteral("Иванов И.И."));
    s.setPredmName(1, 2, QStringLiteral("История"));
}

// Starts the program on an empty database, fills the store and opens the report window.
frmPrint& openReport(TestProgram& p, const Fill& fill) {
    // The store is filled before the click because the window builds its list of groups when it
    // loads; a group added later would be absent from it. The returned form belongs to the running
    // program, so p must outlive the reference.
    p.startWithBase();
    fill(p.store());
    p->form<frmGroup>().btnPRINT->click();
    return p->form<frmPrint>();
}

}  // namespace

TEST(GroupReportFile, TheLinesOfEachCase) {
    struct Case {
        const char* what;
        Fill fill;
        QByteArray expected;
    };
    // A report is the group line and two blank lines, then for each student the name, one line per
    // subject, the total of absences and a blank line. A subject line holds the average in
    // brackets and then the entries, each with a blank before it and a comma after it.
    const Case cases[] = {
        {"two subjects, the second without entries",
         [](store::GradeStore& s) {
             twoSubjects(s);
             s.setStudName(1, 1, QStringLiteral("Антонов"));
             // The average is taken over the grades alone: (5 + 4) / 2 = 4,5, with a decimal
             // comma. The absence is listed between them and makes the total 1.
             setEntries(s, 1, 1, 1, {"5", "нб(01.09)", "4"});
         },
         golden({"Группа: ДРН-124", "", "", "Антонов",
                 "Математика (Иванов И.И.):[4,5]  5, нб(01.09), 4,", "История ():[н\\а] ",
                 "Всего пропущено занятий в семестре:  1 ", ""})},
        {"the first name empty", twoSubjects, golden({"Группа: ДРН-124", "", ""})},
        {"a student without subjects",
         [](store::GradeStore& s) {
             s.setGroupName(1, QStringLiteral("ДРН-124"));
             s.setPredmName(1, 2, QStringLiteral("История"));  // after an empty first name
             s.setStudName(1, 1, QStringLiteral("Антонов"));
             // The first empty subject name ends the list of subjects, so subject 2 gets no line
             // and its absence is not counted: the total stays 0.
             setEntries(s, 1, 1, 2, {"нб(01.09)"});
         },
         golden({"Группа: ДРН-124", "", "", "Антонов", "Всего пропущено занятий в семестре:  0 ",
                 ""})},
        {"a first entry of \"-\" and grades all of value 0",
         [](store::GradeStore& s) {
             twoSubjects(s);
             s.setStudName(1, 1, QStringLiteral("Антонов"));
             setEntries(s, 1, 1, 1, {"-"});
             // A sum of zero gives no average, so the grade "0" is listed but the brackets show
             // the same mark as for a subject without grades. Of these entries just the dated
             // absence counts, which makes the total 1.
             setEntries(s, 1, 1, 2, {"0", "-", "н", "нб(02.09)"});
         },
         golden({"Группа: ДРН-124", "", "", "Антонов", "Математика (Иванов И.И.):[н\\а]  -,",
                 "История ():[н\\а]  0, -, н, нб(02.09),",
                 "Всего пропущено занятий в семестре:  1 ", ""})},
        {"blanks trimmed for the tests, entries listed as stored",
         [](store::GradeStore& s) {
             twoSubjects(s);
             s.setStudName(1, 1, QStringLiteral("Антонов"));
             // Counted: " нб" and "нб " (three characters); not counted: the bare "нб" and
             // "Нб(1)"; "   " is no entry; " 5 " and "3" are grades.
             setEntries(s, 1, 1, 1, {"нб", " 5 ", "   ", " нб", "нб ", "Нб(1)", "3", "", "45"});
         },
         golden({"Группа: ДРН-124", "", "", "Антонов",
                 "Математика (Иванов И.И.):[4,]  нб,  5 ,  нб, нб , Нб(1), 3, 45,",
                 "История ():[н\\а] ", "Всего пропущено занятий в семестре:  2 ", ""})},
        {"every student up to a gap, expelled ones and subjects not taken included",
         [](store::GradeStore& s) {
             twoSubjects(s);
             s.setStudName(1, 1, QStringLiteral("Антонов"));
             s.setStudName(1, 2, QStringLiteral("Борисов"));
             s.setStudName(1, 4, QStringLiteral("Григорьев"));  // after the gap at 3
             // 13 / 3 = 4.333..., printed with two decimals as 4,33.
             setEntries(s, 1, 1, 1, {"5", "4", "4"});
             // A dash in entry 1 does not remove the subject from the report, and the absence
             // behind it still counts. With the one from the next line the total for this student
             // is 2.
             setEntries(s, 1, 2, 1, {"-", "нб(01.09)"});
             setEntries(s, 1, 2, 2, {"нб(03.09)", "2"});
             setEntries(s, 1, 4, 1, {"5"});
             // The earlier edition throws on setOtchislen, so the flag is set in the current one
             // alone. The expected bytes are the same for both, which shows that the flag does not
             // influence this report.
             if (s.edition() == Edition::Current) {
                 s.setOtchislen(1, 2, QStringLiteral("да"));
             }
         },
         golden({"Группа: ДРН-124", "", "", "Антонов", "Математика (Иванов И.И.):[4,33]  5, 4, 4,",
                 "История ():[н\\а] ", "Всего пропущено занятий в семестре:  0 ", "", "Борисов",
                 "Математика (Иванов И.И.):[н\\а]  -, нб(01.09),", "История ():[2,]  нб(03.09), 2,",
                 "Всего пропущено занятий в семестре:  2 ", ""})},
    };
    for (Edition edition : {Edition::Current, Edition::Earlier}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", edition " << static_cast<int>(edition));
            // A new program for each case gives it a print folder of its own, so the check for
            // exactly one file is not disturbed by the previous case.
            TestProgram p(edition);
            auto& w = openReport(p, c.fill);
            // The button goes by the text in the box, so the rest of the case means nothing unless
            // the group is already shown there.
            ASSERT_EQ(w.GroupLIST->text(), "ДРН-124");
            w.btnPrint1->click();
            EXPECT_THAT(p.errors, IsEmpty());
            EXPECT_THAT(p.infos, IsEmpty());
            EXPECT_EQ(reportOf(p, QStringLiteral("ДРН-124")), c.expected);
            EXPECT_THAT(printed(p), ElementsAre("ДРН-124.txt"));
            // After a report the window is hidden but stays loaded, which is why it can come back
            // later with its selection intact.
            EXPECT_FALSE(w.isVisible());
            EXPECT_TRUE(w.isLoaded());
        }
    }
}

TEST(GroupReportFile, TheBytesAreWindows1251WithCrLf) {
    TestProgram p;
    auto& w = openReport(p, [](store::GradeStore& s) {
        s.setGroupName(1, QStringLiteral("Яя"));
        s.setStudName(1, 1, QStringLiteral("Ёж"));
    });
    w.btnPrint1->click();
    // The bytes are spelled out instead of built with golden(), because golden() uses the
    // program's own encoder and an error there would appear on both sides. Ё matters as it lies at
    // A8, outside the block C0 to FF that holds the other Russian letters.
    EXPECT_EQ(reportOf(p, QStringLiteral("Яя")),
              QByteArray("\xC3\xF0\xF3\xEF\xEF\xE0: \xDF\xFF\r\n\r\n\r\n\xA8\xE6\r\n"
                         "\xC2\xF1\xE5\xE3\xEE \xEF\xF0\xEE\xEF\xF3\xF9\xE5\xED\xEE "
                         "\xE7\xE0\xED\xFF\xF2\xE8\xE9 \xE2 \xF1\xE5\xEC\xE5\xF1\xF2\xF0\xE5:  0 "
                         "\r\n\r\n"));
}

// Such names reach the tables from the workbook file names of an update, before the database
// stores them in its code page.
TEST(GroupReportFile, ANameOutsideTheCodePageNamesTheFileAndReadsAsQuestionMarksInside) {
    TestProgram p;
    const QString name = QStringLiteral("Группа Ω😀");
    auto& w = openReport(p, [&name](store::GradeStore& s) {
        s.setGroupName(1, name);
        s.setStudName(1, 1, QStringLiteral("Müller"));
    });
    w.btnPrint1->click();
    ASSERT_THAT(p.errors, IsEmpty());
    EXPECT_THAT(printed(p), ElementsAre(name + QStringLiteral(".txt")));
    EXPECT_EQ(reportOf(p, name), golden({"Группа: Группа ??", "", "", "M?ller",
                                         "Всего пропущено занятий в семестре:  0 ", ""}));
}

// The file system takes the report's name, so the report is written, however little room
// that name leaves for the temporary name beside it.
TEST(GroupReportFile, AGroupNameNearTheFileSystemsLimitIsReported) {
    QString name = QStringLiteral("ДРН-");
    // The length is counted in UTF-8 bytes, as Linux file systems do. "ДРН-.txt" takes 11 bytes
    // and each added letter 2, so the loop stops after 119 letters at 11 + 238 = 249.
    while ((name + QStringLiteral("я.txt")).toUtf8().size() <= 250) {
        name += u'я';
    }
    ASSERT_EQ((name + QStringLiteral(".txt")).toUtf8().size(), 249);
    // The appended digit takes one byte, so names of 249 and 250 bytes are tried. Under the usual
    // limit of 255 that leaves 6 or 5 bytes, too few for a long suffix on a temporary name.
    for (const QString& group : {name, name + u'1'}) {
        SCOPED_TRACE(group.toUtf8().size());
        TestProgram p;
        auto& w = openReport(p, [&group](store::GradeStore& s) {
            s.setGroupName(1, group);
            s.setStudName(1, 1, QStringLiteral("Антонов"));
        });
        ASSERT_EQ(w.GroupLIST->text(), group);
        w.btnPrint1->click();
        EXPECT_THAT(p.errors, IsEmpty());
        EXPECT_THAT(p.infos, IsEmpty());
        EXPECT_FALSE(p.ended());
        // constData() points into a temporary array. That is valid here because the temporary
        // lives until the whole comparison has been evaluated; a pointer kept for a later
        // statement would dangle.
        EXPECT_EQ(reportOf(p, group),
                  golden({("Группа: " + group.toUtf8()).constData(), "", "", "Антонов",
                          "Всего пропущено занятий в семестре:  0 ", ""}));
        EXPECT_THAT(printed(p), ElementsAre(group + QStringLiteral(".txt")));
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(GroupReportFile, TwoGroupsOfOneNameReportTheLowerNumber) {
    TestProgram p;
    auto& w = openReport(p, [](store::GradeStore& s) {
        for (qint32 g : {2, 4}) {
            s.setGroupName(g, QStringLiteral("РЭТ-231"));
            s.setStudName(g, 1, QStringLiteral("Студент группы %1").arg(g));
        }
    });
    EXPECT_THAT(rows(w.GroupLIST), ElementsAre("РЭТ-231", "РЭТ-231"));
    EXPECT_THAT(testsupport::numbers(w.GroupLIST), ElementsAre(2, 4));
    // Choosing the second row makes group 4 current, yet the report is looked up by the text in
    // the box. Both groups have that text and the search takes the lower number, so the student of
    // group 2 is printed.
    p.handle([&] { w.GroupLIST->setListIndex(1); });
    EXPECT_EQ(p.store().CurGroup, 4);
    w.btnPrint1->click();
    EXPECT_EQ(reportOf(p, QStringLiteral("РЭТ-231")),
              golden({"Группа: РЭТ-231", "", "", "Студент группы 2",
                      "Всего пропущено занятий в семестре:  0 ", ""}));
}

TEST(GroupReportFile, ASecondReportReplacesTheFirstWhole) {
    TestProgram p;
    auto& w = openReport(p, [](store::GradeStore& s) {
        twoSubjects(s);
        for (qint32 st = 1; st <= 3; ++st) {
            s.setStudName(1, st, QStringLiteral("Студент %1").arg(st));
        }
    });
    w.btnPrint1->click();
    const QByteArray first = reportOf(p, QStringLiteral("ДРН-124"));
    ASSERT_TRUE(first.startsWith(golden({"Группа: ДРН-124"})));
    // Emptying student 2 makes a gap, so student 3 drops out as well and the second report is much
    // shorter. If the old file were overwritten in place, the end of the first report would remain
    // behind the new text.
    p.store().setStudName(1, 2, QString());
    p->form<frmGroup>().btnPRINT->click();
    ASSERT_TRUE(w.isVisible());
    w.btnPrint1->click();
    EXPECT_EQ(reportOf(p, QStringLiteral("ДРН-124")),
              golden({"Группа: ДРН-124", "", "", "Студент 1", "Математика (Иванов И.И.):[н\\а] ",
                      "История ():[н\\а] ", "Всего пропущено занятий в семестре:  0 ", ""}));
    EXPECT_THAT(printed(p), ElementsAre("ДРН-124.txt"));  // no temporary file left behind
}

TEST(GroupReportWindow, LoadListsTheGroupsAndMakesTheFirstOneCurrent) {
    TestProgram p;
    auto& w = openReport(p, [](store::GradeStore& s) {
        // The groups leave gaps in the numbering, so a row and its group number differ: row 0
        // stands for group 2 and row 1 for group 5. Code that took the row for the number would
        // fail here.
        s.setGroupName(2, QStringLiteral("ДРН-124"));
        s.setGroupName(5, QStringLiteral("РЭТ-231"));
    });
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    EXPECT_THAT(rows(w.GroupLIST), ElementsAre("ДРН-124", "РЭТ-231"));
    EXPECT_THAT(testsupport::numbers(w.GroupLIST), ElementsAre(2, 5));
    EXPECT_EQ(w.GroupLIST->listIndex(), 0);
    EXPECT_EQ(w.GroupLIST->text(), "ДРН-124");
    EXPECT_EQ(p.store().CurGroup, 2);
    EXPECT_TRUE(w.printTOfile->value());
    EXPECT_FALSE(w.Опция2->value());

    // The user's choice sets the program's current group.
    w.GroupLIST->setCurrentIndex(1);
    // In Qt, setCurrentIndex does not emit activated, which is reserved for a choice by the user.
    // The test sends it itself to run the handler that sets the current group.
    Q_EMIT w.GroupLIST->activated(1);
    EXPECT_EQ(w.GroupLIST->text(), "РЭТ-231");
    EXPECT_EQ(p.store().CurGroup, 5);

    // Hidden after a report, the window comes back as it was, without a new Load.
    w.btnPrint1->click();
    ASSERT_FALSE(w.isVisible());
    // The current group is made to disagree with the selected row. Showing the hidden window must
    // change neither: the text stays with group 5 and the store stays at 2.
    p.store().CurGroup = 2;
    p->form<frmGroup>().btnPRINT->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.GroupLIST->text(), "РЭТ-231");
    EXPECT_EQ(p.store().CurGroup, 2);

    // The close box unloads it; the next "Печать" loads afresh.
    p.store().CurGroup = 5;
    w.window()->close();
    TestProgram::settle();
    EXPECT_FALSE(w.isLoaded());
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    p->form<frmGroup>().btnPRINT->click();
    EXPECT_EQ(w.GroupLIST->text(), "ДРН-124");
    EXPECT_EQ(p.store().CurGroup, 2);
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST(GroupReportWindow, TheOtherButtonsDoNothingAndThePrinterWritesNothing) {
    TestProgram p;
    auto& w = openReport(p, twoSubjects);
    w.btnRETURN->click();
    w.btnEXIT->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(p.ended());
    // The two options exclude each other, so choosing the printer clears the file option. The
    // report button then just hides the window, with neither a file nor a message.
    w.Опция2->click();
    EXPECT_TRUE(w.Опция2->value());
    EXPECT_FALSE(w.printTOfile->value());
    w.btnPrint1->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_THAT(printed(p), IsEmpty());
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST(GroupReportWindow, ATypedGroupNameIsReportedWithoutChangingTheCurrentGroup) {
    TestProgram p;
    auto& w = openReport(p, [](store::GradeStore& s) {
        s.setGroupName(1, QStringLiteral("ДРН-124"));
        s.setGroupName(2, QStringLiteral("РЭТ-231"));
    });
    // Typing does not select a row, so the current group stays the one set by loading. The report
    // is still found, because the button searches the group names for the text in the box.
    w.GroupLIST->setText(QStringLiteral("РЭТ-231"));
    w.btnPrint1->click();
    EXPECT_EQ(p.store().CurGroup, 1);
    EXPECT_EQ(reportOf(p, QStringLiteral("РЭТ-231")), golden({"Группа: РЭТ-231", "", ""}));
}

TEST(GroupReportWindow, ATextNoGroupHasIsRefusedAndNoFileIsCreatedOrEmptied) {
    // Three of the texts differ from the group in the digits, by a trailing blank or in letter
    // case, which shows that the match is exact. The fourth is what the box shows when no group
    // was listed.
    for (const char* typed : {"ДРН-999", "ДРН-124 ", "дрн-124", "Комбо1"}) {
        SCOPED_TRACE(typed);
        TestProgram p;
        auto& w = openReport(p, twoSubjects);
        const QString name = QString::fromUtf8(typed);
        // A file of the refused name already exists with known contents. The group must therefore
        // be looked up before the file is opened for writing, or the old report would be emptied.
        QFile earlier(printFolder(p) + u'/' + name + QStringLiteral(".txt"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\r\n");
        earlier.close();
        w.GroupLIST->setText(name);
        w.btnPrint1->click();
        EXPECT_THAT(p.infos, ElementsAre(QStringLiteral("Группа «%1» не найдена.").arg(name)));
        EXPECT_THAT(p.errors, IsEmpty());
        EXPECT_EQ(reportOf(p, name), "earlier\r\n");
        EXPECT_EQ(printed(p).size(), 1);
        EXPECT_TRUE(w.isVisible());
    }
}

TEST(GroupReportWindow, ATextThatCannotBeOneFileNameIsRefusedNamingIt) {
    // Each text is empty, names a folder, contains a separator or contains a null character. The
    // null is joined in as a QChar because "\0124" inside one literal would be read as the octal
    // escape \012 followed by 4.
    const QString texts[] = {QString(),
                             QStringLiteral("."),
                             QStringLiteral(".."),
                             QStringLiteral("../ДРН-124"),
                             QStringLiteral("a\\b"),
                             QStringLiteral("ДРН") + QChar(0) + QStringLiteral("124")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        TestProgram p;
        // A group of that very name changes nothing: the name is refused first.
        auto& w = openReport(p, [&text](store::GradeStore& s) {
            twoSubjects(s);
            s.setGroupName(2, text);
            s.setStudName(2, 1, QStringLiteral("Антонов"));
        });
        w.GroupLIST->setText(text);
        w.btnPrint1->click();
        // The refusal arrives as an error, not as the notice for an unknown group, which shows
        // that the file name is tested before the search. The program goes on and the window stays
        // open for another try.
        ASSERT_EQ(p.errors.size(), 1);
        EXPECT_THAT(p.errors[0].toStdString(), testing::HasSubstr("не может быть именем файла"));
        EXPECT_TRUE(p.errors[0].contains(u'«' + text + u'»'));
        EXPECT_FALSE(p.ended());
        EXPECT_TRUE(w.isVisible());
        EXPECT_THAT(printed(p), IsEmpty());
        // "../ДРН-124" would place its file here, one level above the print folder, so this folder
        // is searched too. Listing files alone leaves out the print folder itself.
        EXPECT_THAT(QDir(p.folder() + QStringLiteral("/data"))
                        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                    IsEmpty());
    }
}

TEST(GroupReportWindow, WithoutAnyGroupNothingIsSelectedAndTheButtonFindsNone) {
    TestProgram p;
    p.startWithBase();
    // A value that loading would not choose, so it shows whether an empty list leaves the current
    // group alone.
    p.store().CurGroup = 7;
    p->form<frmGroup>().btnPRINT->click();
    auto& w = p->form<frmPrint>();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.GroupLIST->listCount(), 0);
    EXPECT_EQ(w.GroupLIST->listIndex(), -1);
    // With no row to select, the box keeps its initial text. The button treats that like any typed
    // name, so the user gets the ordinary notice and not an error.
    EXPECT_EQ(w.GroupLIST->text(), "Комбо1");
    EXPECT_EQ(p.store().CurGroup, 7);
    w.btnPrint1->click();
    EXPECT_THAT(p.infos, ElementsAre("Группа «Комбо1» не найдена."));
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_THAT(printed(p), IsEmpty());
}

TEST(GroupReportWindow, AMissingPrintFolderEndsTheProgramNamingIt) {
    TestProgram p;
    auto& w = openReport(p, twoSubjects);
    // The folder is removed after the window has opened, so the failure arises while the report is
    // being written. Unlike a refused name it ends the program with the failure code, and the
    // folder is not created again.
    ASSERT_TRUE(QDir(printFolder(p)).removeRecursively());
    w.btnPrint1->click();
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_TRUE(p.errors[0].contains(QDir::toNativeSeparators(printFolder(p))))
        << p.errors[0].toStdString();
    EXPECT_EQ(p.exitCode, forms::Runtime::kFailureExitCode);
    EXPECT_FALSE(QDir(printFolder(p)).exists());
}

TEST(GroupReportLayout, ControlsOfBothEditions) {
    // Each row gives a control's name, its rectangle and, where one is checked, its caption.
    // GroupLIST has none because its text is the selected group.
    const std::vector<testsupport::ControlRow> table = {
        {"Метка1", {480, 360, 1815, 255}, "что печатаем?"},
        {"btnPrint1", {240, 840, 2295, 735}, "Успеваемость студентов группы по предметам"},
        {"Метка2", {2760, 840, 1695, 255}, "Выберите группу"},
        {"GroupLIST", {2760, 1200, 1815, 315}},
        {"Рамка1", {6480, 4200, 2055, 1335}, " Куда печатаем? "},
        {"printTOfile", {120, 360, 1695, 375}, "Печать в файл"},
        {"Опция2", {120, 720, 1815, 375}, "Печать на принтер "},
        {"btnRETURN", {480, 5640, 1695, 495}, "вернуться"},
        {"btnEXIT", {2280, 5640, 2175, 495}, "Выход"},
    };
    for (Edition edition : {Edition::Current, Edition::Earlier}) {
        SCOPED_TRACE(static_cast<int>(edition));
        TestProgram p(edition);
        auto& w = openReport(p, twoSubjects);
        QWidget* window = w.window();
        EXPECT_EQ(window->windowTitle(), "На печать");
        EXPECT_EQ(window->size(), QSize(644, 431));
        testsupport::checkControls(window, table);
        // Qt places a child relative to its parent, so the two options have to belong to the frame
        // for their small coordinates to put them inside it.
        EXPECT_EQ(w.printTOfile->parentWidget(), w.Рамка1);
        EXPECT_EQ(w.Опция2->parentWidget(), w.Рамка1);
        // The mask looks at horizontal centring alone and leaves the vertical alignment open.
        EXPECT_EQ(w.Метка2->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // This style allows free typing, which the tests on typed group names rely on.
        EXPECT_EQ(w.GroupLIST->comboStyle(), forms::ComboBox::Style::DropDownCombo);
        // The current edition centres the window; the earlier one leaves it where it lands.
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Two truth values are compared, so the earlier edition fails if its window does land in
        // the centre. The tolerance of 2 pixels, the sum of both distances, absorbs the rounding
        // when a size is even or odd.
        EXPECT_EQ((window->frameGeometry().center() - centre).manhattanLength() <= 2,
                  edition == Edition::Current);
    }
}
