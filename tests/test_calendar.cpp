/*
 * Checks the calendar window in both editions: its frame and controls, and how it is shown,
 * hidden, unloaded and loaded again. The tests take the form from a TestProgram and drive it
 * through show(), button clicks or the window's close. The growth of clockReads tells whether a
 * load took place. Tests that need the main window beside the calendar go through startAside
 * first, which leaves that window active.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QPointer>

#include "records/ChartArea.h"
#include "records/frmKalendar.h"
#include "start/frmGroup.h"
#include "support/FormProbe.h"
#include "support/TestProgram.h"

using store::Edition;
using ::testing::IsEmpty;
using testsupport::checkControls;
using testsupport::TestProgram;

namespace {

// The window as both editions frame it: caption, client area, a fixed border without
// minimise and maximise buttons.
void checkFrame(const frmKalendar& k) {
    const QWidget* w = k.window();
    EXPECT_EQ(w->windowTitle(), "Календарик");
    EXPECT_EQ(w->size(), QSize(342, 211));
    // Equal limits are what makes the border fixed: the user cannot resize the window.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
}

// Starts the program with the main window moved off the screen's centre and active.
frmGroup& startAside(TestProgram& p) {
    p.startWithBase();
    auto& main = p->form<frmGroup>();
    // Off the centre, so that a calendar centred on the screen is not mistaken for one centred
    // over this window.
    main.window()->move(20, 30);
    // Activation arrives through the window system's events, so it is waited for; the result is
    // dropped because the next line reports a failure.
    TestProgram::waitUntil([&] { return QApplication::activeWindow() == main.window(); });
    EXPECT_EQ(QApplication::activeWindow(), main.window());
    return main;
}

// Shows the calendar over the active main window, as the main window's button does.
frmKalendar& showOverMain(TestProgram& p) {
    startAside(p);
    auto& k = p->form<frmKalendar>();
    p.handle([&] { k.show(); });
    return k;
}

}  // namespace

TEST(CalendarWindow, TheCurrentEditionHoldsAChartAndAButtonThatHides) {
    TestProgram p;
    auto& k = p->form<frmKalendar>();
    k.show();
    checkFrame(k);
    checkControls(k.window(),
                  {
                      {.name = "Chart1", .place = {165, 90, 2895, 2235}},
                      {.name = "Комманда1", .place = {1200, 2760, 2535, 375}, .caption = "Закрыть"},
                  });
    EXPECT_NE(qobject_cast<ChartArea*>(k.Chart1), nullptr);
    // The two editions exclude each other's control: a chart here, a calendar widget in the
    // earlier one.
    EXPECT_EQ(k.window()->findChild<QCalendarWidget*>(), nullptr);
}

TEST(CalendarWindow, TheEarlierEditionHoldsTheCalendarControlOpenOnToday) {
    TestProgram p(Edition::Earlier);
    auto& k = p->form<frmKalendar>();
    k.show();
    checkFrame(k);
    checkControls(k.window(),
                  {
                      {.name = "Calendar1", .place = {0, 0, 5055, 2775}},
                      {.name = "Комманда1", .place = {1200, 2760, 2535, 375}, .caption = "Закрыть"},
                  });
    EXPECT_NE(qobject_cast<QCalendarWidget*>(k.Calendar1), nullptr);
    // The date of the TestProgram's fixed clock, not the machine's, so the test holds on any day.
    EXPECT_EQ(k.Calendar1->selectedDate(), QDate(2026, 12, 27));
    EXPECT_EQ(k.Calendar1->locale().language(), QLocale::Russian);
    EXPECT_EQ(k.window()->findChild<ChartArea*>(), nullptr);
}

TEST(CalendarWindow, CloseAndANewShowBringBackTheSameWindowWithoutANewLoad) {
    TestProgram p;
    auto& k = showOverMain(p);
    // Taken after the first show, so any later rise would mean that the form was loaded again.
    const int afterFirstLoad = p.clockReads;
    ASSERT_TRUE(k.isVisible());
    // Becomes null if the widget is deleted, so the comparison below cannot be fooled by a new
    // window at the same address.
    const QPointer<QWidget> first = k.window();
    k.Комманда1->click();
    EXPECT_FALSE(k.isVisible());
    // In this edition the button hides the window but keeps the form loaded, unlike the close box.
    EXPECT_TRUE(k.isLoaded());
    k.show();
    EXPECT_TRUE(k.isVisible());
    EXPECT_EQ(k.window(), first.data());
    EXPECT_EQ(p.clockReads, afterFirstLoad);
    // Opening the window stops nothing, and the main window stays usable beside it.
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_FALSE(p.ended());
    EXPECT_EQ(k.window()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
}

TEST(CalendarWindow, TheLoadFormsTodaysDateAndTimeAndChangesNothingOnTheScreen) {
    TestProgram p;
    // Read after the program is built, so the difference counts the form's load alone, which reads
    // the clock exactly once.
    const int before = p.clockReads;
    auto& k = p->form<frmKalendar>();
    k.show();
    EXPECT_EQ(p.clockReads, before + 1);
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_FALSE(p.ended());
    EXPECT_EQ(k.Комманда1->text(), "Закрыть");
}

TEST(CalendarWindow, TheCloseBoxUnloadsTheWindowAndTheNextShowLoadsItAgain) {
    // Each pass builds a fresh program, so neither edition sees the other's forms or clock count.
    for (const Edition edition : {Edition::Current, Edition::Earlier}) {
        SCOPED_TRACE(edition == Edition::Current ? "current" : "earlier");
        TestProgram p(edition);
        auto& k = p->form<frmKalendar>();
        k.show();
        const QPointer<QWidget> first = k.window();
        const int reads = p.clockReads;
        first->close();
        EXPECT_FALSE(k.isLoaded());
        // The form counts as unloaded at once, but its widget is gone only after the pending
        // deletions are delivered.
        TestProgram::settle();
        EXPECT_TRUE(first.isNull());
        k.show();
        EXPECT_TRUE(k.isVisible());
        EXPECT_EQ(p.clockReads, reads + 1);  // the Load, or the calendar opening on today
        EXPECT_FALSE(p.ended());
    }
}

TEST(CalendarWindow, TheEarlierMainWindowsButtonShowsItOverTheMainWindowAndCloseLeavesItOpen) {
    TestProgram p(Edition::Earlier);
    auto& main = startAside(p);
    main.btnKALENDAR->click();
    auto& k = p->form<frmKalendar>();
    ASSERT_TRUE(k.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(k.window()->windowModality(), Qt::NonModal);
    // Within a pixel: the two widths differ by an odd number of pixels.
    EXPECT_LE(
        (k.window()->geometry().center() - main.window()->geometry().center()).manhattanLength(),
        1);
    k.Комманда1->click();
    // In the earlier edition a click on this button leaves the window on the screen, where the
    // current edition hides it.
    EXPECT_TRUE(k.isVisible());
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_FALSE(p.ended());
}

TEST(CalendarWindow, TheCurrentEditionComesUpCentredOverTheActiveWindow) {
    TestProgram p;
    auto& k = showOverMain(p);
    // Centres are whole pixels, so windows of odd and even width cannot match exactly. A limit of
    // 1 on the sum of both offsets lets one axis be off by a pixel, not both.
    const QPoint offset =
        k.window()->geometry().center() - p->form<frmGroup>().window()->geometry().center();
    EXPECT_LE(offset.manhattanLength(), 1);
}
