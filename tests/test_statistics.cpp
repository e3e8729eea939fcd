// The statistics window: the figures of a small department, the window that only the program
// itself can show, and the earlier edition's bare form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocale>

#include <vector>

#include "platform/forms/Forms.h"
#include "start/frmGroup.h"
#include "support/FormProbe.h"
#include "support/Regional.h"
#include "support/TestProgram.h"
#include "views/frmSTATIST.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::rows;
using testsupport::setEntries;
using testsupport::TestProgram;

namespace {

// Group 1 "ДРН-124": students 1 to 3 (3 expelled), a gap at 4 and a student 5 who is not
// counted; subjects Математика and Физика, a gap, then ИнЯз, which counts nowhere. Student 2
// does not take Математика. Group 2 "РЭТ-231" has no students; group 3 "ЭЛ-301" all 40, so
// each of its subjects counts for "Абс. успев.". Group 5 after the empty slot 4 is not listed.
void fillDepartment(store::GradeStore& s) {
    s.setGroupName(1, QStringLiteral("ДРН-124"));
    for (qint32 st : {1, 2, 3, 5}) {
        s.setStudName(1, st, QStringLiteral("Студент %1").arg(st));
    }
    s.setPredmName(1, 1, QStringLiteral("Математика"));
    s.setPredmName(1, 2, QStringLiteral("Физика"));
    s.setPredmName(1, 4, QStringLiteral("ИнЯз"));
    // n counts 5, 4, 3 and "45"; the absences, "Нб(1)", a later "-" and the gaps count nowhere.
    setEntries(s, 1, 1, 1, {"5", "4", "3", "нб(01.09)", "нб", "Нб(1)", "-", "", "45"});
    // Only the first subject counts for a group under 40, so these grades change nothing.
    setEntries(s, 1, 1, 2, {"5", "5", "нб(03.09)"});
    setEntries(s, 1, 1, 4, {"нб(04.09)", "5"});
    setEntries(s, 1, 2, 1, {"-", "5", "нб(01.09)"});
    setEntries(s, 1, 2, 2, {"нб(02.09)"});
    setEntries(s, 1, 3, 1, {"4", "2"});
    setEntries(s, 1, 3, 2, {"нб(05.09)"});
    setEntries(s, 1, 5, 1, {"нб(01.09)", "5"});
    s.setOtchislen(1, 3, QStringLiteral("да"));

    s.setGroupName(2, QStringLiteral("РЭТ-231"));
    s.setPredmName(2, 1, QStringLiteral("Математика"));

    s.setGroupName(3, QStringLiteral("ЭЛ-301"));
    for (qint32 st = 1; st <= store::kStudents; ++st) {
        s.setStudName(3, st, QStringLiteral("Студент %1").arg(st));
    }
    s.setPredmName(3, 1, QStringLiteral("Математика"));
    s.setPredmName(3, 2, QStringLiteral("Физика"));
    setEntries(s, 3, 1, 1, {"5"});
    setEntries(s, 3, 1, 2, {"4"});
    setEntries(s, 3, 10, 1, {"нб(01.09)"});

    s.setGroupName(5, QStringLiteral("ПО-401"));
    s.setStudName(5, 1, QStringLiteral("Студент 1"));
}

frmSTATIST& openStatistics(TestProgram& p) {
    auto& w = p->form<frmSTATIST>();
    p.handle([&] { w.show(); });
    return w;
}

}  // namespace

TEST(StatisticsFigures, ASmallDepartment) {
    struct Case {
        QLocale locale;
        const char* abs1;
        const char* abs3;
        const char* students;
        const char* absences;
    };
    const Case cases[] = {
        {testsupport::russianLocale(), "2,83333333333333", "4,5", "14,33", "2,"},
        {testsupport::englishLocale(), "2.83333333333333", "4.5", "14.33", "2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        TestProgram p(Edition::Current, {}, c.locale);
        fillDepartment(p.store());
        auto& w = openStatistics(p);
        ASSERT_THAT(p.errors, IsEmpty());
        EXPECT_THAT(rows(w.lstGR), ElementsAre("ДРН-124", "РЭТ-231", "ЭЛ-301"));
        EXPECT_THAT(rows(w.lstKol), ElementsAre("3", "0", "40"));
        EXPECT_THAT(rows(w.lstNB), ElementsAre("5", "0", "1"));
        // 17 over 6 graded entries; no grade at all; 9 over 2 from both subjects.
        EXPECT_THAT(rows(w.lstABS), ElementsAre(c.abs1, "н\\а", c.abs3));
        EXPECT_EQ(w.TotalStud, 43);
        EXPECT_EQ(w.TotalNB, 6);
        EXPECT_EQ(w.lblKol->caption(), c.students);  // 43 / 3
        EXPECT_EQ(w.lblNB->caption(), c.absences);   // 6 / 3
        EXPECT_EQ(w.lstKA->listCount(), 0);
        EXPECT_EQ(w.lstTop->listCount(), 0);
        EXPECT_EQ(w.lblABS->caption(), "");
        EXPECT_EQ(w.lblK->caption(), "");
    }
}

TEST(StatisticsFigures, TheMembersOneByOne) {
    TestProgram p;
    fillDepartment(p.store());
    auto& w = openStatistics(p);
    EXPECT_EQ(w.countnb(1, 1), 3);
    EXPECT_EQ(w.countnb(1, 2), 1);  // Математика is not taken
    EXPECT_EQ(w.countnb(1, 3), 1);
    EXPECT_EQ(w.countnb(1, 5), 1);  // counted when asked, though CountGS never gets there
    EXPECT_EQ(w.countocenki1(2), "н\\а");
    // A group whose entries hold no digit keeps n at 0.
    p.store().setStudName(2, 1, QStringLiteral("Студент 1"));
    setEntries(p.store(), 2, 1, 1, {"нб(01.09)", "н", "-"});
    EXPECT_EQ(w.countocenki1(2), "н\\а");
    // A run of loadgr starts the totals afresh and appends to the lists.
    p.handle([&] { w.loadgr(); });
    EXPECT_EQ(w.TotalStud, 44);
    EXPECT_EQ(w.TotalNB, 7);
    EXPECT_EQ(w.lstGR->listCount(), 6);
    EXPECT_EQ(w.lblKol->caption(), "7,33");  // 44 over all 6 rows
}

TEST(StatisticsFigures, NoGroupLeavesTheAveragesEmpty) {
    TestProgram p;
    p.store().setGroupName(2, QStringLiteral("РЭТ-231"));  // after an empty slot 1
    auto& w = openStatistics(p);
    EXPECT_EQ(w.lstGR->listCount(), 0);
    EXPECT_EQ(w.lblKol->caption(), "");
    EXPECT_EQ(w.lblNB->caption(), "");
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST(StatisticsWindow, OnlyTheProgramShowsItAndReturnHidesItWithItsFigures) {
    TestProgram p;
    p.startWithBase();
    fillDepartment(p.store());
    auto& main = p->form<frmGroup>();
    EXPECT_FALSE(main.btnStat->isEnabled());
    main.btnStat->click();
    EXPECT_EQ(p->existingForm<frmSTATIST>(), nullptr);

    auto& w = openStatistics(p);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(main.isVisible());
    w.btnRETURN->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.isLoaded());
    // Shown again, it keeps the figures of its Load.
    p.store().setStudName(1, 4, QStringLiteral("Студент 4"));
    p.handle([&] { w.show(); });
    EXPECT_THAT(rows(w.lstKol), ElementsAre("3", "0", "40"));
    w.Комманда1->click();
    EXPECT_TRUE(w.isVisible());
    // Closed by its box it is unloaded; the next show counts afresh.
    w.window()->close();
    TestProgram::settle();
    EXPECT_FALSE(w.isLoaded());
    p.handle([&] { w.show(); });
    EXPECT_THAT(rows(w.lstKol), ElementsAre("5", "0", "40"));
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST(StatisticsWindow, TheEarlierEditionsFormHasNoCode) {
    TestProgram p(Edition::Earlier);
    p.startWithBase();
    p.store().setGroupName(1, QStringLiteral("ДРН-124"));
    p.store().setStudName(1, 1, QStringLiteral("Студент 1"));
    p->form<frmGroup>().btnStat->click();
    EXPECT_EQ(p->existingForm<frmSTATIST>(), nullptr);
    auto& w = openStatistics(p);
    EXPECT_EQ(w.lstGR->listCount(), 0);
    EXPECT_EQ(w.lblKol->caption(), "");
    for (forms::CommandButton* button : {w.btnRETURN, w.Комманда1, w.Комманда3}) {
        button->click();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(p.ended());
    EXPECT_THAT(p.errors, IsEmpty());
}

namespace {

std::vector<testsupport::ControlRow> controlTable(Edition edition) {
    const bool current = edition == Edition::Current;
    const auto name = [current](const char* now, const char* earlier) {
        return current ? now : earlier;
    };
    std::vector<testsupport::ControlRow> table = {
        {"Метка1", {240, 360, 1455, 255}, "Группы"},
        {"Метка4", {1920, 240, 375, 495}, "Кол. студ."},
        {"Метка3", {2520, 240, 495, 495}, "Абс. успев."},
        {"Метка2", {3120, 240, 495, 495}, "Кач. успев."},
        {"Метка11", {3720, 360, 255, 255}, "нб"},
        {name("lstGR", "Список1"), {120, 840, 1575, 4155}},
        {name("lstKol", "Список2"), {1800, 840, 495, 4155}},
        {name("lstABS", "Список3"), {2400, 840, 495, 4155}},
        {name("lstKA", "Список4"), {3000, 840, 495, 4155}},
        {name("lstNB", "Список5"), {3600, 840, 495, 4155}},
        {"Метка5", {120, 5160, 1455, 375}, "В среднем по отделению "},
        {name("lblKol", "Метка6"), {1800, 5160, 495, 375}},
        {name("lblABS", "Метка7"), {2400, 5160, 495, 375}, ""},
        {name("lblK", "Метка8"), {3000, 5160, 495, 375}, ""},
        {name("lblNB", "Метка12"), {3600, 5160, 495, 375}},
        {"Метка9", {6840, 2760, 1335, 255}, "Лучшая группа :"},
        {"Метка10", {7200, 4200, 2295, 375}, "Лучшие студенты (HOT 10)"},
        {name("lstTop", "Список6"), {7200, 4680, 2415, 1815}},
        {name("btnRETURN", "Комманда2"), {480, 6000, 1695, 495}, "вернуться"},
        {"Комманда1", {600, 6720, 2775, 495}, "вывести результаты на печать"},
    };
    if (!current) {
        table.push_back({"Комманда3", {2280, 6000, 2175, 495}, "Выход"});
    }
    return table;
}

}  // namespace

TEST(StatisticsLayout, ControlsOfBothEditions) {
    for (Edition edition : {Edition::Current, Edition::Earlier}) {
        SCOPED_TRACE(static_cast<int>(edition));
        TestProgram p(edition);
        auto& w = openStatistics(p);
        QWidget* window = w.window();
        EXPECT_EQ(window->windowTitle(), "Статистика");
        EXPECT_EQ(window->size(), QSize(831, 507));
        testsupport::checkControls(window, controlTable(edition));
        EXPECT_EQ(w.Метка1->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        const char* absent[] = {"Комманда3", "Список1", "Метка6"};
        const char* absentEarlier[] = {"lstGR", "lblKol", "btnRETURN"};
        for (const char* name : edition == Edition::Current ? absent : absentEarlier) {
            EXPECT_EQ(window->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
        }
    }
}
