// The student record window: its controls, the names it lists, the record and photo of the
// chosen name, the editing button, and the windows that open it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "import/frmRENEW.h"
#include "platform/Cp1251.h"
#include "platform/forms/Forms.h"
#include "records/frmNFO.h"
#include "start/frmGroup.h"
#include "support/FormProbe.h"
#include "support/RecordFiles.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"
#include "support/TestProgram.h"
#include "views/frmOne.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::checkControls;
using testsupport::PersonRow;
using testsupport::rows;
using testsupport::TestProgram;

namespace {

const QString kGroup = QStringLiteral("ДРН-125");
// This group has no photos under its students' names, so both students fall back to its magenta
// default picture. That colour tells a photo of this group from one of ДРН-125.
const QString kOther = QStringLiteral("РЭТ-231");

// Every two of these colours lie at least 24 apart in some channel, which near() needs to tell
// them apart. Red and magenta differ by only 20 in red but by 170 in blue. Keep that distance when
// adding a colour.
const QColor kGrey(128, 128, 128);
const QColor kRed(220, 30, 30);
const QColor kBlue(30, 30, 220);
const QColor kGreen(30, 200, 30);
const QColor kMagenta(200, 30, 200);

// Columns 4 to 9 of student n: addresses, mother and her work, father and his work.
QStringList record(int n) {
    return {QStringLiteral("город %1").arg(n), QStringLiteral("дом %1").arg(n),
            QStringLiteral("мать %1").arg(n),  QStringLiteral("работа матери %1").arg(n),
            QStringLiteral("отец %1").arg(n),  QStringLiteral("работа отца %1").arg(n)};
}

// ДРН-125: every funding letter and mark the window tells apart, a name with a trailing
// blank, a name twice, a name whose own picture is hidden, and a blank name cell that ends
// the list before Егоров. Pictures: the default grey one, a tall red, a wide blue, a green one
// under the name with its blank, a file that is no picture, a hidden one. РЭТ-231: two
// students and a magenta default picture.
void writeGroups(const QString& folder) {
    testsupport::writePersonalWorkbook(folder, kGroup,
                                       {
                                           {"Антонов Андрей", record(1), "б"},
                                           {"Борисова Вера", record(2), "к", "да"},
                                           {"Васильев Глеб", record(3), "н", "да "},
                                           {"Григорьев Дан", record(4), "Б", "Да"},
                                           {"Петров ", record(5), "б "},
                                           {"Антонов Андрей", record(6), "к", "да"},
                                           {"Дмитриев Ефим", record(7)},
                                           {".Зуев Иван", record(8), "н"},
                                           {"   ", record(9), "б"},
                                           {"Егоров Жан", record(10), "б"},
                                       });
    using testsupport::writePhoto;
    writePhoto(folder, kGroup, "1.jpg", {300, 400}, kGrey);
    writePhoto(folder, kGroup, "Антонов Андрей.jpg", {300, 400}, kRed);
    writePhoto(folder, kGroup, "Борисова Вера.jpg", {400, 300}, kBlue);
    writePhoto(folder, kGroup, "Петров .jpg", {300, 400}, kGreen);
    writePhoto(folder, kGroup, ".Зуев Иван.jpg", {300, 400}, kRed);
    QFile notAPicture(folder + "/data/info/" + kGroup + "/foto/Васильев Глеб.jpg");
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not a picture");
    notAPicture.close();

    testsupport::writePersonalWorkbook(
        folder, kOther, {{"Жуков Илья", record(11), "к"}, {"Зайцева Ия", record(12)}});
    writePhoto(folder, kOther, "1.jpg", {300, 400}, kMagenta);
}

// What the record shows: the name, columns 4 to 9, the funding word and the mark.
struct Shown {
    // The tests write expected values as brace lists in this order, so the struct must stay an
    // aggregate and its fields must keep their places.
    QString name;
    QStringList record;
    QString funding;
    QString mark;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const frmNFO& w) {
    Shown s{w.labFIO->caption(), {}, {}, {}};
    for (const forms::Label* value :
         {w.labADRESomsk, w.labADRES, w.labMOTHER, w.labMotherR, w.labFather, w.labFatherR}) {
        s.record.append(value->caption());
    }
    if (w.lblOTM != nullptr) {
        s.funding = w.lblOTM->caption();
        s.mark = w.lblOTCH->caption();
    }
    return s;
}

// gtest finds this by argument-dependent lookup and prints a readable record when a comparison
// fails, so it must stay in the namespace of Shown.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << s.name.toStdString() << " | " << s.record.join(", ").toStdString() << " | "
        << s.funding.toStdString() << " | " << s.mark.toStdString();
}

// The colour in the middle of the photo, or nothing when the box holds no picture.
std::optional<QColor> photoColour(const frmNFO& w) {
    const QImage& picture = w.imgFOTO->picture();
    if (picture.isNull()) {
        return std::nullopt;
    }
    // For a picture of 300 by 400 this is pixel (150, 200), well away from the edges.
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

// A missing picture is near no colour. JPEG does not keep colours exactly, so each channel may be
// off by up to 23; a difference of 24 fails.
bool near(const std::optional<QColor>& a, const QColor& b) {
    return a && std::abs(a->red() - b.red()) < 24 && std::abs(a->green() - b.green()) < 24 &&
           std::abs(a->blue() - b.blue()) < 24;
}

class RecordWindowTest : public ::testing::Test {
protected:
    // Each test gets its own fixture and temporary folder, so a test may rewrite a workbook or
    // delete photos without touching the others. The folders are made before the files that go
    // into them.
    void SetUp() override {
        testsupport::makeDataFolders(folder());
        writeGroups(folder());
    }

    QString folder() const { return dir_.path(); }
    // A program on the folder, the record window not yet created.
    std::unique_ptr<TestProgram> program(Edition edition = Edition::Current) {
        auto p = std::make_unique<TestProgram>(edition, folder());
        // These tests go straight to the record window without startWithBase(), so the path is set
        // by hand. The two tests that do call startWithBase() leave it alone.
        p->store().AppPath = folder();
        return p;
    }
    // LoadNFO for the group, then SetFocus2Stud for the name, as every caller does.
    static frmNFO& open(TestProgram& p, const QString& group, const QString& name) {
        // Within one program a second call gives the same window, which the tests of appended
        // names rely on. The reference belongs to the program and must not be used after it.
        auto& w = p->form<frmNFO>();
        p.handle([&] {
            // The names have to be listed first, since SetFocus2Stud selects a row among them.
            // Anything reported on the way is collected in p.errors, which the tests check after
            // the call.
            w.LoadNFO(group);
            w.SetFocus2Stud(name);
        });
        return w;
    }
    static void click(TestProgram& p, frmNFO& w, int row) {
        // Selecting the row stands for the click. It loads a record only when the row changes;
        // choosing the row already selected does nothing.
        p.handle([&] { w.studLIST->setListIndex(row); });
    }

    testsupport::TempFolder dir_;
};

const QStringList kListed = {"Антонов Андрей", "Борисова Вера",  "Васильев Глеб", "Григорьев Дан",
                             "Петров ",        "Антонов Андрей", "Дмитриев Ефим", ".Зуев Иван"};

}  // namespace

TEST_F(RecordWindowTest, TheListEndsAtTheFirstBlankNameAndKeepsTheCellsAsTheyAre) {
    auto p = program();
    auto& w = open(*p, kGroup, "Антонов Андрей");
    ASSERT_THAT(p->errors, IsEmpty());
    EXPECT_EQ(rows(w.studLIST), kListed);
    EXPECT_EQ(w.F->caption(), kGroup);
    EXPECT_EQ(w.NfoGroup, kGroup);
    // The name also stands at index 5; the first match is the one selected.
    EXPECT_EQ(w.studLIST->listIndex(), 0);
    // The callers show the window themselves.
    EXPECT_FALSE(w.isVisible());
}

TEST_F(RecordWindowTest, TheRecordOfEachNameWithItsFundingWordMarkAndPhoto) {
    struct Case {
        const char* name;
        Shown record;
        std::optional<QColor> photo;  // none: the box stays empty
        // The width stays fixed and the height follows the picture's proportions: 2775 * 400 / 300
        // = 3700 for a tall one, 2775 * 300 / 400 = 2081.25, cut to 2081, for a wide one. The 0
        // given for Васильев is not compared.
        int height;                   // twips, for a width of 2775
    };
    const Case cases[] = {
        {"Антонов Андрей", {"Антонов Андрей", record(1), "бюджетник", ""}, kRed, 3700},
        {"Борисова Вера", {"Борисова Вера", record(2), "коммерсант", "ОТЧИСЛЕН(A)"}, kBlue, 2081},
        // "да " with its blank is no mark here, though start-up trims it to an expulsion.
        {"Васильев Глеб", {"Васильев Глеб", record(3), "направленец", ""}, std::nullopt, 0},
        {"Григорьев Дан", {"Григорьев Дан", record(4), "недоступно", ""}, kGrey, 3700},
        {"Дмитриев Ефим", {"Дмитриев Ефим", record(7), "недоступно", ""}, kGrey, 3700},
        // A hidden picture is no picture of the student's own.
        {".Зуев Иван", {".Зуев Иван", record(8), "направленец", ""}, kGrey, 3700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program for each name, so that no text or photo can be left over from the case
        // before.
        auto p = program();
        auto& w = open(*p, kGroup, QString::fromUtf8(c.name));
        ASSERT_THAT(p->errors, IsEmpty());
        EXPECT_EQ(shown(w), c.record);
        // The window itself is not shown, so isVisible() would be false here whatever the box's
        // own state; isVisibleTo() asks only about the box within its window.
        EXPECT_TRUE(w.imgFOTO->isVisibleTo(w.window()));
        // The design has stretch off, as the layout test checks, so this shows that loading a
        // record turns it on, even when the picture cannot be read.
        EXPECT_TRUE(w.imgFOTO->stretch());
        if (c.photo) {
            EXPECT_TRUE(near(photoColour(w), *c.photo));
            EXPECT_EQ(w.imgFOTO->geometry(), (forms::Place{120, 1800, 2775, c.height}.toPixels()));
        } else {
            EXPECT_EQ(photoColour(w), std::nullopt);
        }
    }
}

// The group's folder, workbook and photos named in Windows-1251 bytes, as unpacking an
// archive made on the department's machines leaves them.
TEST_F(RecordWindowTest, AFolderWorkbookAndPhotoNamedInWindows1251AreFound) {
    // The names are kept as raw bytes because they are not valid UTF-8. Passing them through
    // QString and QFile would encode them again and lose the very form under test.
    const auto cp1251 = [](const char* utf8) {
        return platform::cp1251::encode(QString::fromUtf8(utf8));
    };
    const QByteArray info = QFile::encodeName(folder() + "/data/info/");
    const QByteArray group = QFile::encodeName(kGroup);
    const auto move = [](const QByteArray& from, const QByteArray& to) {
        return ::rename(from.constData(), to.constData());
    };
    // The renames go from the inside out. Each source path still uses the old folder name, so
    // renaming the group's folder first would leave the other two with nothing to rename.
    ASSERT_EQ(move(info + group + "/foto/Антонов Андрей.jpg",
                   info + group + "/foto/" + cp1251("Антонов Андрей.jpg")),
              0);
    ASSERT_EQ(move(info + group + "/" + group + ".xls", info + group + "/" + cp1251("ДРН-125.xls")),
              0);
    ASSERT_EQ(move(info + group, info + cp1251("ДРН-125")), 0);
    auto p = program();
    auto& w = open(*p, kGroup, "Антонов Андрей");
    ASSERT_THAT(p->errors, IsEmpty());
    EXPECT_EQ(shown(w), (Shown{"Антонов Андрей", record(1), "бюджетник", ""}));
    EXPECT_TRUE(near(photoColour(w), kRed));
    click(*p, w, 1);  // Борисова Вера: her own picture, named in UTF-8 as before
    EXPECT_TRUE(near(photoColour(w), kBlue));
}

TEST_F(RecordWindowTest, AMarkAndAPhotoDoNotStayWithTheNextRecord) {
    auto p = program();
    auto& w = open(*p, kGroup, "Борисова Вера");
    // Checked first, so that the empty mark below is known to be a change and not the design text,
    // which is empty too.
    EXPECT_EQ(w.lblOTCH->caption(), "ОТЧИСЛЕН(A)");
    click(*p, w, 2);  // Васильев Глеб: no mark, a picture that cannot be read
    EXPECT_EQ(w.lblOTCH->caption(), "");
    EXPECT_EQ(photoColour(w), std::nullopt);
    EXPECT_EQ(w.labFIO->caption(), "Васильев Глеб");
    EXPECT_THAT(p->errors, IsEmpty());
}

TEST_F(RecordWindowTest, ANameWithATrailingBlankIsFoundByAClickButNotByTheTrimmedName) {
    auto p = program();
    auto& w = open(*p, kGroup, "Петров");
    ASSERT_THAT(p->errors, IsEmpty());
    EXPECT_EQ(w.studLIST->listIndex(), -1);
    // Nothing loaded: the design texts and no photo.
    EXPECT_EQ(
        shown(w),
        (Shown{"labFIO",
               {"labADRESomsk", "labADRESS", "labMOTHER", "labMotherR", "labFather", "labFatherR"},
               "lblOTM",
               ""}));
    EXPECT_EQ(photoColour(w), std::nullopt);

    click(*p, w, 4);
    EXPECT_EQ(shown(w), (Shown{"Петров ", record(5), "недоступно", ""}));  // "б " is no letter
    EXPECT_TRUE(near(photoColour(w), kGreen));  // the picture named with the blank
}

TEST_F(RecordWindowTest, EitherOfTwoEqualNamesShowsTheFirstRowsRecord) {
    auto p = program();
    auto& w = open(*p, kGroup, "Антонов Андрей");
    EXPECT_EQ(w.studLIST->listIndex(), 0);
    // The rows 0 and 5 show the same text, so the record of another student comes in between;
    // otherwise the labels could simply be left from the first load.
    click(*p, w, 1);
    click(*p, w, 5);
    // Row 5 holds record(6) with "к" and "да", which would read as a commercial student marked as
    // expelled. The record is looked up by name, so the first row's values appear instead.
    EXPECT_EQ(shown(w), (Shown{"Антонов Андрей", record(1), "бюджетник", ""}));
}

TEST_F(RecordWindowTest, LoadNfoAppendsAndTheRowAlreadySelectedIsNotLoadedAgain) {
    auto p = program();
    auto& w = open(*p, kGroup, "Антонов Андрей");
    // Saved in the spreadsheet meanwhile: Антонов has moved.
    QStringList moved = record(1);
    moved[0] = "новый город";
    // This replaces the whole workbook, which now lists a single student.
    testsupport::writePersonalWorkbook(folder(), kGroup, {{"Антонов Андрей", moved, "б"}});
    open(*p, kGroup, "Антонов Андрей");
    EXPECT_EQ(rows(w.studLIST), kListed + QStringList({"Антонов Андрей"}));
    // The search stops at the old row 0, which is already selected. No change of row means no
    // reading of the file, so the label below keeps the old city.
    EXPECT_EQ(w.studLIST->listIndex(), 0);
    EXPECT_EQ(w.labADRESomsk->caption(), "город 1");
    // Index 8 is the appended copy of the name. Moving to it is a change of row, and the record is
    // read from the workbook as it is now.
    click(*p, w, 8);
    EXPECT_EQ(w.labADRESomsk->caption(), "новый город");
}

TEST_F(RecordWindowTest, AnotherGroupsNamesFollowAndTheRecordComesFromTheGroupLoadedLast) {
    auto p = program();
    auto& w = open(*p, kGroup, "Борисова Вера");
    open(*p, kOther, "Жуков Илья");
    EXPECT_EQ(rows(w.studLIST), kListed + QStringList({"Жуков Илья", "Зайцева Ия"}));
    // ДРН-125 is also the design text of F, so it is the change to this other name that shows
    // LoadNFO setting the caption.
    EXPECT_EQ(w.F->caption(), kOther);
    EXPECT_EQ(shown(w), (Shown{"Жуков Илья", record(11), "коммерсант", ""}));
    EXPECT_TRUE(near(photoColour(w), kMagenta));

    // A name of the first group is not in the second group's workbook: an empty record.
    click(*p, w, 1);
    // The name comes from the list, the rest from the workbook of the group loaded last. With no
    // row found there, the six values are empty and the funding word is the one for an unknown
    // letter.
    EXPECT_EQ(shown(w), (Shown{"Борисова Вера", QStringList(6, QString()), "недоступно", ""}));
    // Her own blue picture lies in the first group's folder and is not looked for; the second
    // group's default is shown.
    EXPECT_TRUE(near(photoColour(w), kMagenta));
    EXPECT_THAT(p->errors, IsEmpty());
}

TEST_F(RecordWindowTest, AWorkbookWithoutAHeadingListsNobody) {
    // The last argument replaces the heading with blanks. The student's row is still written, yet
    // the list stays empty and no record is loaded.
    testsupport::writePersonalWorkbook(folder(), kGroup, {{"Антонов Андрей", record(1), "б"}},
                                       "  ");
    auto p = program();
    auto& w = open(*p, kGroup, "Антонов Андрей");
    ASSERT_THAT(p->errors, IsEmpty());
    EXPECT_EQ(w.studLIST->listCount(), 0);
    EXPECT_EQ(w.labFIO->caption(), "labFIO");
}

TEST_F(RecordWindowTest, WithoutAnyPictureThePhotoBoxStaysEmptyAndTheRecordLoads) {
    // This removes the default picture along with the students' own, so there is nothing left to
    // fall back on.
    QDir(folder() + "/data/info/" + kGroup + "/foto").removeRecursively();
    auto p = program();
    auto& w = open(*p, kGroup, "Антонов Андрей");
    ASSERT_THAT(p->errors, IsEmpty());
    EXPECT_EQ(photoColour(w), std::nullopt);
    EXPECT_EQ(w.labADRES->caption(), "дом 1");
}

TEST_F(RecordWindowTest, AMissingWorkbookEndsTheProgramNamingIt) {
    auto p = program();
    p->handle([&] { p->program().form<frmNFO>().LoadNFO("ДРН-999"); });
    ASSERT_EQ(p->errors.size(), 1);
    EXPECT_THAT(p->errors[0].toStdString(), HasSubstr("ДРН-999.xls"));
    // A missing workbook is fatal, unlike a group or student name that is refused: those leave the
    // program running.
    EXPECT_TRUE(p->ended());
}

TEST_F(RecordWindowTest, AGroupNameThatCannotNameAFolderIsRefusedAndNothingChanges) {
    auto p = program();
    auto& w = open(*p, kGroup, "Антонов Андрей");
    for (const char* name : {"..", "ДРН/125", "ДРН\\125"}) {
        SCOPED_TRACE(name);
        p->errors.clear();
        p->handle([&] { w.LoadNFO(QString::fromUtf8(name)); });
        ASSERT_EQ(p->errors.size(), 1);
        EXPECT_THAT(p->errors[0].toStdString(), HasSubstr("не может быть именем"));
        EXPECT_FALSE(p->ended());
        EXPECT_EQ(w.F->caption(), kGroup);
        EXPECT_EQ(w.studLIST->listCount(), kListed.size());
    }
}

namespace {

// Names that would lead out of the photo folder, beside the pictures they would reach there.
// Борисова is expelled, and so is "../secret".
void writeNamesThatNameNoPhoto(const QString& folder) {
    testsupport::writePersonalWorkbook(folder, kGroup,
                                       {{"Борисова Вера", record(2), "к", "да"},
                                        {"Смирнов/Сергей", record(3), "б"},
                                        {"../secret", record(4), "н", "да"}});
    ASSERT_TRUE(QDir().mkpath(folder + "/data/info/" + kGroup + "/foto/Смирнов"));
    testsupport::writePhoto(folder, kGroup, "Смирнов/Сергей.jpg", {300, 400}, kRed);
    testsupport::writePhoto(folder, kGroup, "../secret.jpg", {300, 400}, kRed);
}

}  // namespace

TEST_F(RecordWindowTest, ANameThatCannotNameAPhotoHasNoneOfItsOwnAndItsRecordIsShown) {
    writeNamesThatNameNoPhoto(folder());
    struct Case {
        int row;
        Shown record;
    };
    const Case cases[] = {
        {1, {"Смирнов/Сергей", record(3), "бюджетник", ""}},
        {2, {"../secret", record(4), "направленец", "ОТЧИСЛЕН(A)"}},
    };
    auto p = program();
    auto& w = open(*p, kGroup, "Борисова Вера");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        click(*p, w, 0);
        ASSERT_EQ(w.lblOTCH->caption(), "ОТЧИСЛЕН(A)");
        ASSERT_TRUE(near(photoColour(w), kBlue));
        click(*p, w, c.row);
        EXPECT_EQ(w.studLIST->listIndex(), c.row);
        EXPECT_EQ(shown(w), c.record);
        EXPECT_TRUE(near(photoColour(w), kGrey));  // "1.jpg", as for anyone without a photo
    }
    EXPECT_THAT(p->errors, IsEmpty());
    EXPECT_FALSE(p->ended());
}

TEST_F(RecordWindowTest, EditingHandsThePersonalWorkbookToTheUserAtEachClick) {
    auto p = program();
    auto& w = open(*p, kGroup, "Борисова Вера");
    // The list and the record were read unseen and quit.
    EXPECT_THAT(p->launcher->opened, IsEmpty());
    // Two clicks, to show that the workbook is handed over anew each time and not only when
    // NfoExcel is first filled.
    w.cmdIZM->click();
    w.cmdIZM->click();
    const QString path = folder() + "/data/info/" + kGroup + "/" + kGroup + ".xls";
    EXPECT_THAT(p->launcher->opened, ElementsAre(path, path));
    EXPECT_THAT(p->launcher->sheets, ElementsAre(QString(), QString()));
    ASSERT_TRUE(w.NfoExcel.has_value());
    EXPECT_TRUE(w.NfoExcel->visible());
    EXPECT_EQ(w.NfoExcel->sheetsInNewWorkbook(), 1);
    EXPECT_EQ(w.labFIO->caption(), "Борисова Вера");
}

TEST_F(RecordWindowTest, TheCloseBoxDiscardsTheListAndTheNextCallStartsAfresh) {
    auto p = program();
    auto& w = open(*p, kGroup, "Борисова Вера");
    // open() leaves the window hidden, so it is shown here before it can be closed as a user
    // would.
    p->handle([&] { w.show(); });
    w.window()->close();
    testsupport::TestProgram::settle();
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(w.NfoGroup, kGroup);  // the window's own value survives
    open(*p, kOther, "Зайцева Ия");
    // Only the new group's names, where a window left open would have appended them to the eight
    // old ones. The reference w stays valid after closing; its controls belong to the new load.
    EXPECT_THAT(rows(w.studLIST), ElementsAre("Жуков Илья", "Зайцева Ия"));
    EXPECT_EQ(w.labFIO->caption(), "Зайцева Ия");
}

TEST_F(RecordWindowTest, TheEarlierEditionShowsNoFundingNoMarkAndHasNoEditing) {
    auto p = program(Edition::Earlier);
    auto& w = open(*p, kGroup, "Борисова Вера");
    ASSERT_THAT(p->errors, IsEmpty());
    EXPECT_EQ(shown(w), (Shown{"Борисова Вера", record(2), "", ""}));
    EXPECT_EQ(w.lblOTM, nullptr);
    EXPECT_EQ(w.lblOTCH, nullptr);
    EXPECT_EQ(w.cmdIZM, nullptr);
    // A null member alone would not rule out a button created without being stored, so the window
    // is searched by name as well.
    EXPECT_EQ(w.window()->findChild<QWidget*>("cmdIZM"), nullptr);
    EXPECT_TRUE(near(photoColour(w), kBlue));
    // The box starts lower in this edition, at 3960 instead of 1800 twips, but its height is
    // worked out from the picture in the same way.
    EXPECT_EQ(w.imgFOTO->geometry(), (forms::Place{120, 3960, 2775, 2081}.toPixels()));
}

TEST(RecordWindowLayout, TheControlsOfBothEditions) {
    using testsupport::ControlRow;
    TestProgram current(Edition::Current);
    auto& w = current->form<frmNFO>();
    w.load();
    EXPECT_EQ(w.window()->caption(), "Информация о студенте");
    EXPECT_EQ(w.window()->size(), (forms::Place{0, 0, 10575, 5910}.toPixels().size()));
    checkControls(w.window(), {
                                  {"cmdIZM", {8040, 120, 2295, 495}, "Изменить данные"},
                                  {"studLIST", {120, 240, 2655, 1425}},
                                  {"F", {1200, 0, 735, 255}, "ДРН-125"},
                                  {"lblOTCH", {3960, 240, 2175, 375}, "", 12, true},
                                  {"imgFOTO", {120, 1800, 2775, 3975}},
                                  {"Метка1", {3000, 960, 975, 255}, "Студент(ка):"},
                                  {"labFIO", {4080, 960, 6135, 255}, "labFIO"},
                                  {"Метка5", {3000, 1440, 1095, 735}, "Место жительства в Омске"},
                                  {"labADRESomsk", {4200, 1440, 6015, 735}, "labADRESomsk"},
                                  {"Метка3", {3000, 2400, 975, 495}, "Домашний адрес:"},
                                  {"labADRES", {4080, 2400, 6135, 495}, "labADRESS"},
                                  {"Label1", {3000, 3120, 975, 375}, "Отметка:"},
                                  {"lblOTM", {4080, 3120, 6255, 375}, "lblOTM"},
                                  {"Метка7", {4680, 3720, 975, 255}, "Родители"},
                                  {"Метка14", {8040, 3720, 1335, 255}, "Место работы"},
                                  {"Метка8", {3000, 4200, 615, 375}, "мать:"},
                                  {"labMOTHER", {3840, 4200, 2775, 375}, "labMOTHER"},
                                  {"labMotherR", {6840, 4200, 3615, 375}, "labMotherR"},
                                  {"Метка9", {3000, 4800, 615, 375}, "отец:"},
                                  {"labFather", {3840, 4800, 2775, 375}, "labFather"},
                                  {"labFatherR", {6840, 4800, 3615, 375}, "labFatherR"},
                              });
    EXPECT_EQ(w.lblOTCH->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(w.imgFOTO->stretch());
    EXPECT_TRUE(w.imgFOTO->picture().isNull());

    TestProgram earlier(Edition::Earlier);
    auto& e = earlier->form<frmNFO>();
    e.load();
    EXPECT_EQ(e.window()->size(), (forms::Place{0, 0, 10575, 8160}.toPixels().size()));
    checkControls(e.window(), {
                                  {"studLIST", {120, 480, 4095, 3375}},
                                  {"F", {1200, 120, 735, 255}, "ДРН-125"},
                                  {"imgFOTO", {120, 3960, 2775, 3975}},
                                  {"Метка1", {3120, 4200, 975, 255}, "Студент(ка):"},
                                  {"labFIO", {4200, 4200, 6135, 255}, "labFIO"},
                                  {"Метка5", {3120, 4680, 1095, 735}, "Место жительства в Омске"},
                                  {"labADRESomsk", {4320, 4680, 6015, 735}, "labADRESomsk"},
                                  {"Метка3", {3120, 5640, 975, 495}, "Домашний адрес:"},
                                  {"labADRES", {4200, 5640, 6135, 495}, "labADRESS"},
                                  {"Метка7", {4680, 6480, 975, 255}, "Родители"},
                                  {"Метка14", {8040, 6480, 1335, 255}, "Место работы"},
                                  {"Метка8", {3000, 6960, 615, 375}, "мать:"},
                                  {"labMOTHER", {3840, 6960, 2775, 375}, "labMOTHER"},
                                  {"labMotherR", {6840, 6960, 3615, 375}, "labMotherR"},
                                  {"Метка9", {3000, 7560, 615, 375}, "отец:"},
                                  {"labFather", {3840, 7560, 2775, 375}, "labFather"},
                                  {"labFatherR", {6840, 7560, 3615, 375}, "labFatherR"},
                              });
    for (const char* absent : {"cmdIZM", "lblOTCH", "Label1", "lblOTM"}) {
        EXPECT_EQ(e.window()->findChild<QWidget*>(absent), nullptr) << absent;
    }
}

namespace {

// ДРН-125 as group 1 of the text database, its students in the rows of the personal-data
// workbook, with the trailing blank of "Петров " trimmed away; РЭТ-231 as group 2.
void fillBase(store::GradeStore& s) {
    // Groups and students are numbered from 1 here, while the list boxes in the tests count from
    // 0.
    s.setGroupName(1, kGroup);
    s.setGroupName(2, kOther);
    const char* names[] = {"Антонов Андрей", "Борисова Вера", "Васильев Глеб", "Григорьев Дан",
                           "Петров"};
    // The numbers must match the workbook rows: the marks found there for rows 2 and 3 are what
    // takes students 2 and 3 off the main window's list.
    for (int i = 0; i < 5; ++i) {
        s.setStudName(1, i + 1, QString::fromUtf8(names[i]));
    }
    s.setStudName(2, 1, QStringLiteral("Жуков Илья"));
    s.setStudName(2, 2, QStringLiteral("Зайцева Ия"));
    s.setPredmName(1, 1, QStringLiteral("Математика"));
}

}  // namespace

TEST_F(RecordWindowTest, TheMainWindowOpensTheRecordOfTheSelectedRowsBesideItself) {
    TestProgram p(Edition::Current, folder());
    p.startWithBase(fillBase);
    auto& main = p->form<frmGroup>();
    // Borisova and Vasilyev ("да " trimmed) are expelled: the second row is student 4. No
    // group row is chosen yet, so the group is the one the list shows.
    EXPECT_THAT(rows(main.StudLIST), ElementsAre("Антонов Андрей", "Григорьев Дан", "Петров"));
    // Index 1 in this shortened list is Григорьев, who is student 4 in the base and index 3 in the
    // record window's full list.
    p.handle([&] { main.StudLIST->setListIndex(1); });
    main.cmdNfo->click();
    // This asks for a window that already exists and does not create one, so a result shows that
    // the button opened it.
    auto* record = p->existingForm<frmNFO>();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(record->labFIO->caption(), "Григорьев Дан");
    EXPECT_EQ(record->F->caption(), kGroup);

    // The trimmed name finds no row: the window shows the list and the record it held.
    p.handle([&] { main.StudLIST->setListIndex(2); });
    main.cmdNfo->click();
    // The names of the group were appended a second time by this click, but the selection stays on
    // Григорьев from the click before.
    EXPECT_EQ(record->studLIST->listIndex(), 3);
    EXPECT_EQ(record->labFIO->caption(), "Григорьев Дан");

    // Another group chosen: its names are appended and its student's record is shown.
    p.handle([&] {
        // The group goes first, because index 1 must then refer to the second student of РЭТ-231
        // and not to one of the old list.
        main.GroupLIST->setListIndex(1);
        main.StudLIST->setListIndex(1);
    });
    main.cmdNfo->click();
    EXPECT_EQ(record->labFIO->caption(), "Зайцева Ия");
    // Three clicks on one window: eight names of ДРН-125 twice, then two of РЭТ-231, 18 in all.
    EXPECT_EQ(record->studLIST->listCount(), 2 * kListed.size() + 2);
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_THAT(p.infos, IsEmpty());
}

TEST_F(RecordWindowTest, TheStudentViewOpensTheRecordOfItsStudentBesideItself) {
    TestProgram p(Edition::Earlier, folder());
    p.startWithBase(fillBase);
    // The view takes its student from these two values, so they are set before it is shown: group
    // 1, student 2 is Борисова.
    p.store().CurGroup = 1;
    p.store().CurStud = 2;
    auto& view = p->form<frmOne>();
    p.handle([&] { view.show(); });
    view.cmdINFO->click();
    auto* record = p->existingForm<frmNFO>();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isVisible());
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(record->labFIO->caption(), "Борисова Вера");
    EXPECT_EQ(record->labADRESomsk->caption(), "город 2");
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST_F(RecordWindowTest, TheMainWindowOpensTheRecordOfAStudentWhoseNameCannotNameAPhoto) {
    writeNamesThatNameNoPhoto(folder());
    TestProgram p(Edition::Current, folder());
    p.startWithBase([](store::GradeStore& s) {
        s.setGroupName(1, kGroup);
        s.setStudName(1, 1, QStringLiteral("Борисова Вера"));
        s.setStudName(1, 2, QStringLiteral("Смирнов/Сергей"));
        s.setStudName(1, 3, QStringLiteral("../secret"));
    });
    auto& main = p->form<frmGroup>();
    ASSERT_THAT(rows(main.StudLIST), ElementsAre("Смирнов/Сергей"));  // the others are expelled
    p.handle([&] { main.StudLIST->setListIndex(0); });
    main.cmdNfo->click();
    auto* nfo = p->existingForm<frmNFO>();
    ASSERT_NE(nfo, nullptr);
    EXPECT_TRUE(nfo->isVisible());
    EXPECT_EQ(shown(*nfo), (Shown{"Смирнов/Сергей", record(3), "бюджетник", ""}));
    EXPECT_TRUE(near(photoColour(*nfo), kGrey));
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_THAT(p.infos, IsEmpty());
}

// A FIFO where a picture is expected has no writer, so an open that waited for one would
// never return: it counts as no picture.
TEST_F(RecordWindowTest, AFifoInPlaceOfAPictureIsNoPictureAndTheRecordLoads) {
    const QString photos = folder() + "/data/info/" + kGroup + "/foto/";
    auto p = program();
    auto& w = (*p)->form<frmNFO>();

    // The student's own picture: the group's "1.jpg" stands in for it.
    testsupport::makeFifo(photos + "Антонов Андрей.jpg");
    {
        testsupport::Watchdog watchdog;
        open(*p, kGroup, "Антонов Андрей");
        p->handle([&] { w.show(); });
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(shown(w), (Shown{"Антонов Андрей", record(1), "бюджетник", ""}));
    EXPECT_TRUE(near(photoColour(w), kGrey));

    // "1.jpg" itself: the box stays empty.
    testsupport::makeFifo(photos + "1.jpg");
    {
        testsupport::Watchdog watchdog;
        click(*p, w, 3);  // Григорьев Дан, without a picture of his own
    }
    EXPECT_EQ(shown(w), (Shown{"Григорьев Дан", record(4), "недоступно", ""}));
    EXPECT_EQ(photoColour(w), std::nullopt);
    EXPECT_THAT(p->errors, IsEmpty());
    EXPECT_FALSE(p->ended());
}

namespace {

// The standard message for the personal-data workbook of a group without a name.
QString unnamedGroupsWorkbookMissing(const QString& folder) {
    return "Файл " + folder + "/data/info/.xls не найден.";
}

}  // namespace

// No text database yet, the update window cancelled: group 1 has no name, and its workbook is
// "\data\info\" + "" + "\" + "" + ".xls".
TEST_F(RecordWindowTest, WithoutGroupsTheStudentViewsRecordNamesTheMissingWorkbookAndEnds) {
    TestProgram p(Edition::Current, folder());
    p.start();
    p->form<frmRENEW>().btnCANCEL->click();
    auto& main = p->form<frmGroup>();
    ASSERT_EQ(main.GroupLIST->listCount(), 0);
    main.btnSTUD->click();
    auto& view = p->form<frmOne>();
    ASSERT_TRUE(view.isVisible());
    view.cmdINFO->click();
    EXPECT_THAT(p.errors, ElementsAre(unnamedGroupsWorkbookMissing(folder())));
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.exitCode, forms::Runtime::kFailureExitCode);
}

// A group slot without a name still lists its students when no group row is chosen.
TEST_F(RecordWindowTest, WithoutGroupsTheMainWindowsRecordNamesTheMissingWorkbookAndEnds) {
    TestProgram p(Edition::Current, folder());
    p.startWithBase([](store::GradeStore& s) { s.setStudName(1, 1, QStringLiteral("Антонов")); });
    auto& main = p->form<frmGroup>();
    ASSERT_EQ(main.GroupLIST->listCount(), 0);
    ASSERT_THAT(rows(main.StudLIST), ElementsAre("Антонов"));
    p.handle([&] { main.StudLIST->setListIndex(0); });
    main.cmdNfo->click();
    EXPECT_THAT(p.errors, ElementsAre(unnamedGroupsWorkbookMissing(folder())));
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.exitCode, forms::Runtime::kFailureExitCode);
}
