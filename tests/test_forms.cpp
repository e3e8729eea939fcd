// The forms layer's rules for windows and events, shown on a small window of the tests' own:
// load and unload, Click from code and from the user, failures and the end of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/Failure.h"
#include "platform/forms/Expose.h"
#include "platform/forms/Forms.h"
#include "support/FormProbe.h"

using namespace Qt::StringLiterals;
using testsupport::belowTheRows;
using testsupport::rowCentre;
using testsupport::userClick;
using testsupport::userClickAt;
using testsupport::userDoubleClick;

namespace {

// What the standard error message, the information box and the end of the program were asked
// to do.
struct Outcome {
    // Filled together with errors, one title for each message, by the error hook.
    QStringList titles;
    QStringList errors;
    QStringList infos;
    // The exit codes passed to the terminate hook; the tests read its size as the number of times
    // the program was told to end.
    std::vector<int> ends;
    // The kinds of calls in the order they came, across the three hooks, so a test can tell that
    // the message was shown before the program ended.
    QStringList order;
};

// Builds hooks that write down what they are asked and return at once, so no box waits for a user
// and the test process goes on after an end. They hold the Outcome by reference, so it must
// outlive the Runtime that uses them.
forms::Runtime::Hooks recording(Outcome& out) {
    return {
        [&out](const QString& title, const QString& text) {
            out.titles << title;
            out.errors << text;
            out.order << u"error"_s;
        },
        [&out](int code) {
            out.ends.push_back(code);
            out.order << u"end"_s;
        },
        [&out](const QString&, const QString& text) {
            out.infos << text;
            out.order << u"info"_s;
        },
    };
}

// A small window whose log is the tests' main evidence. build() creates the controls, Form_Load
// fills them, and the handlers log an entry and then run the action a test has put in. The control
// pointers are null until the first build, and a later build after an unload sets them anew.
class frmTest : public forms::Form {
public:
    explicit frmTest(forms::Runtime& rt) : Form(rt, u"frmTest"_s) {}

    forms::Label* lab1 = nullptr;
    forms::ListBox* GroupLIST = nullptr;
    forms::ListBox* StudLIST = nullptr;
    forms::ComboBox* cmbPREDM = nullptr;
    forms::ComboBox* GroupCOMBO = nullptr;
    forms::CommandButton* btnGO = nullptr;
    forms::CommandButton* btnEXIT = nullptr;
    forms::Frame* frame1 = nullptr;
    forms::OptionButton* opt1 = nullptr;
    forms::OptionButton* opt2 = nullptr;
    forms::Timer* clock1 = nullptr;

    // The window's own values: they outlive its controls.
    QStringList log;
    // Nothing in this class reads or changes it, so a value a test puts here shows whether the
    // object's own state survives an unload.
    int kept = 0;
    // What the tests make the handlers do besides logging.
    forms::Handler goAction;
    forms::Handler groupAction;
    forms::Handler studAction;
    forms::Handler timerAction;
    // When set, each of the two lists selects its own row number in the other from its Click
    // handler.
    bool chain = false;
    // Window settings a test gives on top of the usual ones.
    std::function<void(forms::Window&)> setUp;

    // A public member: it loads the window first, like every use of a window.
    void chooseGroup(int row) {
        // GroupLIST is null until the window has been built, so the load must come before the
        // selection. On a loaded window it runs no handler again.
        load();
        GroupLIST->setListIndex(row);
    }

protected:
    void build(forms::Window& w) override {
        w.setCaption(u"Проба"_s);
        // Fifteen of these units make a pixel here, as the placement test shows with 3705 by 1515
        // giving 247 by 101; this client area is therefore 646 by 479 pixels.
        w.setClientSize(9690, 7185);
        lab1 = w.add<forms::Label>(u"lab1"_s, 120, 840, 1335, 375);
        lab1->setCaption(u"Группы"_s);
        GroupLIST = w.add<forms::ListBox>(u"GroupLIST"_s, 120, 1320, 1335, 3570);
        GroupLIST->onClick([this] { GroupLIST_Click(); });
        GroupLIST->onDblClick([this] { log << u"GroupLIST dbl"_s; });
        StudLIST = w.add<forms::ListBox>(u"StudLIST"_s, 1680, 1320, 4095, 3570);
        StudLIST->onClick([this] { StudLIST_Click(); });
        cmbPREDM = w.add<forms::ComboBox>(u"cmbPREDM"_s, 6000, 1320, 3615, 315);
        cmbPREDM->setComboStyle(forms::ComboBox::Style::DropDownList);
        cmbPREDM->onClick([this] { log << u"cmbPREDM %1"_s.arg(cmbPREDM->listIndex()); });
        GroupCOMBO = w.add<forms::ComboBox>(u"GroupCOMBO"_s, 6000, 1800, 1815, 315);
        GroupCOMBO->setText(u"Комбо1"_s);
        GroupCOMBO->onClick([this] { log << u"GroupCOMBO %1"_s.arg(GroupCOMBO->listIndex()); });
        btnGO = w.add<forms::CommandButton>(u"btnGO"_s, 120, 5040, 1335, 495);
        btnGO->setCaption(u"Выбрать группу"_s);
        btnGO->onClick([this] { btnGO_Click(); });
        btnEXIT = w.add<forms::CommandButton>(u"btnEXIT"_s, 6720, 6600, 2175, 495);
        btnEXIT->setCaption(u"Выход"_s);
        btnEXIT->onClick([this] { unload(); });
        frame1 = w.add<forms::Frame>(u"frame1"_s, 6960, 2400, 2535, 615);
        frame1->setCaption(u"Выберите семестр"_s);
        // The option buttons are added to the frame and not to the window: their positions count
        // from the frame's corner, and the frame is the group in which they exclude each other.
        opt1 = frame1->add<forms::OptionButton>(u"opt1"_s, 240, 240, 1335, 255);
        opt1->setCaption(u"первый"_s);
        opt1->onClick([this] { log << u"opt1"_s; });
        opt2 = frame1->add<forms::OptionButton>(u"opt2"_s, 1440, 240, 975, 195);
        opt2->setCaption(u"второй"_s);
        opt2->onClick([this] { log << u"opt2"_s; });
        clock1 = w.addTimer(u"clock1"_s);
        // The timer stands still until a test enables it, so no tick gets into the logs of the
        // tests that compare them exactly.
        clock1->setEnabled(false);
        clock1->setInterval(20);
        clock1->onTimer([this] {
            log << u"timer"_s;
            run(timerAction);
        });
        // Runs after the usual settings, so a test's client size, caption or border replaces the
        // one given above.
        if (setUp) {
            setUp(w);
        }
    }

    void Form_Load() override {
        // The count is 0 on a first load and again after an unload, which shows that the lists are
        // new and empty when the handler runs.
        log << u"Load %1"_s.arg(GroupLIST->listCount());
        // The numbers 1, 3 and 4 differ from the rows 0, 1 and 2, so an entry such as "GroupLIST
        // 1:3" tells a row from its number.
        GroupLIST->addItem(u"ДРН-119"_s, 1);
        GroupLIST->addItem(u"ДРН-121"_s, 3);
        GroupLIST->addItem(u"ДРН-125"_s, 4);
        for (const auto& name : {u"Иванов"_s, u"Петров"_s, u"Сидоров"_s}) {
            // The count is taken before the row is added, so the three students get the numbers 1,
            // 2 and 3.
            StudLIST->addItem(name, StudLIST->listCount() + 1);
        }
        cmbPREDM->addItem(u"Алгебра"_s, 1);
        cmbPREDM->addItem(u"Физика"_s, 2);
        GroupCOMBO->addItem(u"ДРН-119"_s, 1);
        GroupCOMBO->addItem(u"ДРН-121"_s, 2);
        // Selecting the option from code raises its Click, which is why "opt1" follows "Load 0" in
        // the log of a load.
        opt1->setValue(true);
    }

    void Form_Unload() override { log << u"Unload"_s; }

private:
    // An action that no test has set is skipped, and the handler then does nothing beyond its
    // logging and chaining.
    static void run(const forms::Handler& action) {
        if (action) {
            action();
        }
    }

    void GroupLIST_Click() {
        // The list already reports the new row while its Click handler runs.
        const int row = GroupLIST->listIndex();
        log << u"GroupLIST %1:%2"_s.arg(row).arg(GroupLIST->itemData(row));
        if (chain) {
            StudLIST->setListIndex(row);
        }
        run(groupAction);
        // Written only if nothing above it threw. A log without this entry shows that a failure or
        // the end of the program cut the handler short.
        log << u"GroupLIST done"_s;
    }

    void StudLIST_Click() {
        const int row = StudLIST->listIndex();
        log << u"StudLIST %1"_s.arg(row);
        if (chain) {
            // This leads back into the other list's handler when the rows differ. Setting a row
            // that is already selected raises no Click, and that is what ends the chain.
            GroupLIST->setListIndex(row);
        }
        run(studAction);
    }

    void btnGO_Click() {
        log << u"go"_s;
        run(goAction);
        log << u"go done"_s;
    }
};

// The members depend on each other in this order: the hooks of rt write into out, and form is
// built on rt. Destruction runs the other way, so the window goes first and the record last.
class FormsTest : public ::testing::Test {
protected:
    Outcome out;
    forms::Runtime rt{u"Kelvane"_s, recording(out)};
    frmTest form{rt};

    // Hands over the log and leaves it empty, so an expectation sees just what was logged since
    // the last call. Tests also call it for that effect alone, to drop the entries of loading.
    QStringList takeLog() { return std::exchange(form.log, {}); }

    // "go" shows the dialog modally, its timer running, and notes when the show returns.
    void clickGoToShowModally(frmTest& dialog) {
        form.show();
        form.goAction = [&] {
            // The dialog is loaded first because its timer does not exist before. The timer must
            // be running before the modal show, which does not return until a tick unloads or
            // hides the dialog or ends the program.
            dialog.load();
            dialog.clock1->setEnabled(true);
            dialog.showModal();
            form.log << u"modal returned"_s;
        };
        takeLog();
        form.btnGO->click();
    }
};

// Lets Qt run for a while, as the user's desktop does between events.
void wait(int ms) {
    // A local event loop that the single shot leaves after the given time. Timers, posted events
    // and the handlers they raise run in the meantime.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets Qt run until the condition holds, two seconds at the most.
bool waitUntil(const std::function<bool()>& condition) {
    // Up to 200 turns of 10 ms. A condition that already holds costs no wait, and the last check
    // decides the result.
    for (int i = 0; i < 200 && !condition(); ++i) {
        wait(10);
    }
    return condition();
}

void deleteUnloaded() {
    // Unloading leaves the controls to Qt's deferred deletion, which normally waits for an event
    // loop. This carries out the deletions pending for all objects at once, so a test can look
    // both before and after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void userKey(QWidget& widget, Qt::Key key, const QString& text = {}) {
    // The events are sent straight to the widget, so it needs no focus, and the handlers they
    // raise have finished when the call returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

// A click the user has made that Qt has not handled yet.
void pendingUserClick(forms::ListBox& list, int row) {
    // The place is worked out now, while the events are delivered later, so the rows must not move
    // in between.
    const QPoint at = rowCentre(list, row);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The event queue takes ownership of a posted event, hence the release. Nothing happens
        // until the code under test lets Qt process its events.
        QCoreApplication::postEvent(list.viewport(), testsupport::mouseEvent(type, at).release());
    }
}

}  // namespace

// Lifecycle

TEST_F(FormsTest, LoadRunsOnceBeforeAnythingElseWithTheControlsBuilt) {
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(form.window(), nullptr);
    // The first use of the window. Loading logs "Load 0" and "opt1" before the selection logs row
    // 1 with its number 3.
    form.chooseGroup(1);
    EXPECT_EQ(takeLog(),
              (QStringList{u"Load 0"_s, u"opt1"_s, u"GroupLIST 1:3"_s, u"GroupLIST done"_s}));
    EXPECT_TRUE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());  // loading does not show

    form.show();
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_EQ(form.window()->objectName(), u"frmTest"_s);
    // The controls are Qt children of the window and can be found under the names given in
    // build().
    EXPECT_EQ(form.window()->findChild<forms::ListBox*>(u"GroupLIST"_s), form.GroupLIST);
    EXPECT_EQ(form.window()->findChild<forms::OptionButton*>(u"opt2"_s), form.opt2);
    EXPECT_EQ(form.window()->findChild<forms::Timer*>(u"clock1"_s), form.clock1);
}

TEST_F(FormsTest, HideKeepsTheControlsAndTheirContents) {
    form.show();
    form.GroupLIST->setListIndex(2);
    form.lab1->setCaption(u"Студенты"_s);
    forms::Window* window = form.window();
    form.hide();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.isLoaded());
    form.show();
    EXPECT_EQ(form.window(), window);
    EXPECT_EQ(form.GroupLIST->listCount(), 3);
    EXPECT_EQ(form.GroupLIST->listIndex(), 2);
    EXPECT_EQ(form.lab1->caption(), u"Студенты"_s);
    // The second show found the window still loaded and did not run Load again.
    EXPECT_EQ(form.log.count(u"Load 0"_s), 1);
}

TEST_F(FormsTest, UnloadRunsItsHandlerDiscardsTheControlsAndKeepsTheWindowsOwnValues) {
    form.show();
    form.GroupLIST->setListIndex(1);
    form.kept = 7;
    forms::Window* window = form.window();
    ASSERT_NE(window, nullptr);
    // A QPointer turns null when its object is deleted, which makes both stages visible: the
    // window still exists right after the unload and is gone after the deferred deletion.
    const QPointer<forms::Window> old = window;
    const QPointer<forms::ListBox> oldList = form.GroupLIST;
    takeLog();

    form.unload();
    EXPECT_EQ(takeLog(), QStringList{u"Unload"_s});
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.window(), nullptr);
    ASSERT_FALSE(old.isNull());
    EXPECT_TRUE(window->isHidden());  // hidden at once, deleted once Qt gets back to its loop
    deleteUnloaded();
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(oldList.isNull());
    EXPECT_EQ(form.kept, 7);

    // The next use builds the controls afresh and loads again.
    form.show();
    EXPECT_EQ(takeLog(), (QStringList{u"Load 0"_s, u"opt1"_s}));
    EXPECT_EQ(form.GroupLIST->listCount(), 3);
    // The new list starts without a row; the selection of row 1 made before the unload is not
    // carried over.
    EXPECT_EQ(form.GroupLIST->listIndex(), -1);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FormsTest, TheCloseBoxUnloadsTheWindow) {
    form.show();
    takeLog();
    EXPECT_FALSE(form.window()->close());  // Qt's own close is refused: the unload takes over
    EXPECT_EQ(takeLog(), QStringList{u"Unload"_s});
    EXPECT_FALSE(form.isLoaded());
    EXPECT_TRUE(out.errors.isEmpty());
}

TEST_F(FormsTest, AWindowUnloadedByItsOwnButtonRaisesNothingMore) {
    form.show();
    // The button unloads the window it stands on. The guarded pointers let the test reach the old
    // controls in the time between the unload and their deletion.
    const QPointer<forms::CommandButton> exit = form.btnEXIT;
    const QPointer<forms::ListBox> list = form.GroupLIST;
    form.btnEXIT->click();
    EXPECT_FALSE(form.isLoaded());
    ASSERT_FALSE(list.isNull());
    takeLog();
    // The old button and list still exist and still receive input, but their handlers must no
    // longer run.
    exit->click();
    userKey(*list, Qt::Key_Down);
    EXPECT_TRUE(takeLog().isEmpty());
    deleteUnloaded();
    EXPECT_TRUE(exit.isNull());
}

TEST_F(FormsTest, ATimerGoesWithItsWindow) {
    form.show();
    form.clock1->setEnabled(true);
    // Two ticks, because one alone would not show that the timer repeats.
    EXPECT_TRUE(waitUntil([this] { return form.log.count(u"timer"_s) >= 2; }));
    form.clock1->setEnabled(false);
    takeLog();
    wait(50);
    EXPECT_TRUE(takeLog().isEmpty());

    // The timer is left running on purpose, so the silence after the unload is due to the window
    // going and not to a disabled timer.
    form.clock1->setEnabled(true);
    form.unload();
    takeLog();
    wait(50);
    EXPECT_TRUE(takeLog().isEmpty());
}

TEST_F(FormsTest, AModalShowReturnsWhenATimerUnloadsTheWindow) {
    form.timerAction = [this] { form.unload(); };
    form.load();
    form.clock1->setEnabled(true);
    // Blocks until the first tick unloads the window. The log holds one "timer" entry because the
    // timer went with it.
    form.showModal();
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(takeLog(), (QStringList{u"Load 0"_s, u"opt1"_s, u"timer"_s, u"Unload"_s}));
}

TEST_F(FormsTest, AModalShowReturnsWhenTheWindowIsHidden) {
    form.timerAction = [this] { form.hide(); };
    form.load();
    form.clock1->setEnabled(true);
    form.showModal();
    EXPECT_TRUE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    // The modality is taken back when the modal show ends, though the window stays loaded and can
    // be shown again without blocking others.
    EXPECT_EQ(form.window()->windowModality(), Qt::NonModal);
}

// Places on the screen

TEST(FormsPlaces, AFrameStandsCentredWithItsMarginsInTheArea) {
    // The area and the expected corner are in screen coordinates, and the frame margins are given
    // as left, top, right and bottom.
    const struct {
        const char* what;
        QRect area;
        QSize client;
        QMargins frame;
        QPoint corner;
    } cases[] = {
        {"a sizable window", {0, 0, 1280, 1024}, {646, 479}, {1, 20, 1, 5}, {316, 260}},
        {"a fixed window", {0, 0, 1280, 1024}, {312, 272}, {1, 20, 1, 1}, {483, 365}},
        {"below a panel", {0, 24, 1280, 1000}, {646, 479}, {1, 20, 1, 5}, {316, 272}},
        {"on a second screen", {1280, 0, 1920, 1080}, {646, 479}, {1, 20, 1, 5}, {1916, 288}},
        {"uneven margins", {0, 0, 1280, 1024}, {646, 479}, {4, 30, 8, 2}, {311, 256}},
        {"over its owner", {313, 260, 653, 504}, {342, 211}, {1, 20, 1, 1}, {467, 396}},
        {"without a frame", {0, 0, 1280, 1024}, {395, 385}, {}, {442, 319}},
    };
    for (const auto& c : cases) {
        // For the first case the framed size is 646+1+1 by 479+20+5, that is 648 by 504, and the
        // corner is (1280-648)/2 = 316 and (1024-504)/2 = 260. An odd remainder is rounded down:
        // with uneven margins (1024-511)/2 gives 256. An area that does not begin at zero adds its
        // own corner, so the second screen gives 1280+636 = 1916.
        EXPECT_EQ(forms::centredFrame(c.area, c.client, c.frame), c.corner) << c.what;
    }
}

TEST_F(FormsTest, ACentredWindowComesUpWithItsFrameCentredAndStaysThere) {
    // The offscreen platform knows a window's frame before it is shown, as some desktops do; a
    // window without a title bar has no frame, and its client area is what is centred.
    const struct {
        const char* what;
        forms::StartPosition start;
        bool titleBar;
    } cases[] = {
        {"a title bar on the screen", forms::StartPosition::CenterScreen, true},
        {"a banner on the screen", forms::StartPosition::CenterScreen, false},
        {"a title bar over its owner", forms::StartPosition::CenterOwner, true},
        {"a banner over its owner", forms::StartPosition::CenterOwner, false},
    };
    form.show();
    QWidget& owner = *form.window();
    // Moves the owner away from the middle of the screen, so that centring over it and centring on
    // the screen give different places.
    owner.move(20, 30);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        owner.activateWindow();
        // Activation arrives through events and not at once, so the test waits until the owner is
        // the active window before it shows the next one.
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &owner; })) << c.what;
        frmTest placed(rt);
        placed.setUp = [&c](forms::Window& w) {
            w.setClientSize(3705, 1515);
            // Without a caption and a control box the window has no title bar; the fixed border
            // keeps it from being sizable.
            if (!c.titleBar) {
                w.setCaption({});
                w.setControlBox(false);
                w.setBorder(forms::Border::FixedSingle);
            }
            w.setStartPosition(c.start);
        };
        placed.show();
        const QWidget& window = *placed.window();
        const QRect area =
            c.start == forms::StartPosition::CenterOwner ? owner.frameGeometry() : screen;
        const QSize frame = window.frameGeometry().size();
        // The expected place is computed from the frame the window really has, with the same
        // integer halves as the layer, so the test does not depend on the platform's margins.
        const QRect centred(area.topLeft() + QPoint((area.width() - frame.width()) / 2,
                                                    (area.height() - frame.height()) / 2),
                            frame);
        EXPECT_EQ(window.size(), QSize(247, 101)) << c.what;
        EXPECT_EQ(window.frameGeometry(), centred) << c.what;
        if (!c.titleBar) {
            // With no frame around it, the client area itself must stand where the frame was
            // expected.
            EXPECT_EQ(window.geometry(), centred) << c.what;
        }
        // Checks the place again after the window has been exposed and the waiting events handled,
        // since a correction made at that point could still move it.
        ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed(); })) << c.what;
        QCoreApplication::processEvents();
        EXPECT_EQ(window.frameGeometry(), centred) << c.what << ", once on the screen";
    }
}

TEST(FormsExpose, AWatchOfItsOwnCallsOnceWhenTheWindowIsExposedThenGoes) {
    QWidget widget;
    widget.resize(100, 50);
    // Asking for the id creates the native window. Without it windowHandle() would be null and
    // there would be nothing to watch.
    widget.winId();  // the platform window, not yet on the screen
    QWindow& window = *widget.windowHandle();
    ASSERT_FALSE(window.isExposed());
    int calls = 0;
    forms::ExposeWatch::once(
        window, [&calls] { ++calls; }, &window);
    const auto watches = [&window] { return window.findChildren<forms::ExposeWatch*>().size(); };
    EXPECT_EQ(watches(), 1);
    widget.show();
    // The condition carries out deferred deletions itself and asks for both results, the one call
    // and the disappearance of the watch among the window's children.
    EXPECT_TRUE(waitUntil([&] {
        deleteUnloaded();
        return calls == 1 && watches() == 0;
    })) << calls
        << " calls, " << watches() << " watches";
    // Hiding and showing exposes the window a second time. The count must stay at 1, and the
    // processed events give a late second call its chance to appear.
    widget.hide();
    widget.show();
    ASSERT_TRUE(waitUntil([&window] { return window.isExposed(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

// Click and DblClick

TEST_F(FormsTest, ARowSetFromCodeRaisesClickUnlessItIsAlreadySelected) {
    form.show();
    takeLog();
    form.GroupLIST->setListIndex(1);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 1:3"_s, u"GroupLIST done"_s}));
    form.GroupLIST->setListIndex(1);
    EXPECT_TRUE(takeLog().isEmpty());
    form.GroupLIST->setListIndex(2);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 2:4"_s, u"GroupLIST done"_s}));
    // Qt's own current row and selection must agree with the row the layer reports, since the list
    // is painted from them.
    EXPECT_EQ(form.GroupLIST->currentRow(), 2);
    EXPECT_TRUE(form.GroupLIST->item(2)->isSelected());

    // Choosing no row raises nothing.
    form.GroupLIST->setListIndex(-1);
    EXPECT_EQ(form.GroupLIST->listIndex(), -1);
    EXPECT_TRUE(form.GroupLIST->selectedItems().isEmpty());
    EXPECT_TRUE(takeLog().isEmpty());
}

TEST_F(FormsTest, ClearingAndAddingRowsRaiseNothing) {
    form.show();
    form.GroupLIST->setListIndex(0);
    takeLog();
    // Clearing takes the selection along with the rows, so row 0 counts as new when it is chosen
    // again below, this time with the number 9.
    form.GroupLIST->clear();
    EXPECT_EQ(form.GroupLIST->listCount(), 0);
    EXPECT_EQ(form.GroupLIST->listIndex(), -1);
    form.GroupLIST->addItem(u"ДРН-130"_s, 9);
    EXPECT_EQ(form.GroupLIST->listIndex(), -1);
    EXPECT_TRUE(takeLog().isEmpty());
    // Row 0 is no longer "already selected".
    form.GroupLIST->setListIndex(0);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 0:9"_s, u"GroupLIST done"_s}));
}

TEST_F(FormsTest, RowsCarryTheirNumbers) {
    form.load();
    const auto& list = *form.GroupLIST;
    EXPECT_EQ(list.listCount(), 3);
    EXPECT_EQ(list.list(0), u"ДРН-119"_s);
    EXPECT_EQ(list.list(2), u"ДРН-125"_s);
    EXPECT_EQ(list.itemData(0), 1);
    EXPECT_EQ(list.itemData(1), 3);
    EXPECT_EQ(list.itemData(2), 4);
    EXPECT_EQ(form.cmbPREDM->list(1), u"Физика"_s);
    EXPECT_EQ(form.cmbPREDM->itemData(1), 2);
}

TEST_F(FormsTest, ARowOutsideTheListIsADataFailure) {
    form.load();
    // These are the nearest value below the permitted -1, the first row past the three in the
    // list, and one far outside.
    for (int row : {-2, 3, 100}) {
        EXPECT_THROW(form.GroupLIST->setListIndex(row), platform::DataFailure) << row;
    }
    EXPECT_THROW(form.GroupLIST->list(3), platform::DataFailure);
    // -1 stands for no row when a selection is set, but it is no row that could carry a number.
    EXPECT_THROW(form.GroupLIST->itemData(-1), platform::DataFailure);
    EXPECT_THROW(form.cmbPREDM->setListIndex(2), platform::DataFailure);

    // Inside a handler it stops that handler with its message.
    form.goAction = [this] { form.GroupLIST->setListIndex(5); };
    // Called directly, the same error reached the caller as an exception. Raised in a button's
    // handler it ends up in the error box, names the list and the row, and the program goes on.
    form.btnGO->click();
    EXPECT_EQ(out.errors, QStringList{u"В списке GroupLIST нет строки 5."_s});
    EXPECT_FALSE(form.log.contains(u"go done"_s));
    EXPECT_FALSE(rt.ended());
}

TEST_F(FormsTest, EveryMouseClickOnARowRaisesClickAndAKeyOnlyWhenItMovesTheRow) {
    form.show();
    takeLog();
    userClick(*form.GroupLIST, 1);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 1:3"_s, u"GroupLIST done"_s}));
    EXPECT_EQ(form.GroupLIST->listIndex(), 1);
    // The row already selected: the desktop's list box raises Click for each click on it.
    userClick(*form.GroupLIST, 1);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 1:3"_s, u"GroupLIST done"_s}));
    userClick(*form.GroupLIST, 1);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 1:3"_s, u"GroupLIST done"_s}));
    // Ctrl does not take the row away; the click still counts.
    userClickAt(*form.GroupLIST, rowCentre(*form.GroupLIST, 1), Qt::ControlModifier);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 1:3"_s, u"GroupLIST done"_s}));
    EXPECT_EQ(form.GroupLIST->listIndex(), 1);
    EXPECT_TRUE(form.GroupLIST->item(1)->isSelected());

    // The key moves from row 1 to row 2, the last one, so the keys that follow have nowhere to go.
    userKey(*form.GroupLIST, Qt::Key_Down);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 2:4"_s, u"GroupLIST done"_s}));
    EXPECT_EQ(form.GroupLIST->listIndex(), 2);
    // A key that cannot move the row any further raises nothing.
    userKey(*form.GroupLIST, Qt::Key_Down);
    userKey(*form.GroupLIST, Qt::Key_End);
    userKey(*form.GroupLIST, Qt::Key_Space, u" "_s);
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_EQ(form.GroupLIST->listIndex(), 2);

    // Setting the selected row from code still raises nothing.
    form.GroupLIST->setListIndex(2);
    EXPECT_TRUE(takeLog().isEmpty());
}

TEST_F(FormsTest, AClickBelowTheRowsKeepsTheRowAndRaisesNothing) {
    form.show();
    // Before any row is chosen, and after one is.
    userClickAt(*form.StudLIST, belowTheRows(*form.StudLIST));
    // A click on the empty area must not choose a row when none was chosen before.
    EXPECT_EQ(form.StudLIST->listIndex(), -1);
    userClick(*form.StudLIST, 2);
    takeLog();
    // Both kinds of click are tried because Qt treats Ctrl as a change to the selection, and the
    // row has to stay selected either way.
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
        userClickAt(*form.StudLIST, belowTheRows(*form.StudLIST), modifiers);
        EXPECT_TRUE(takeLog().isEmpty());
        EXPECT_EQ(form.StudLIST->listIndex(), 2);
        EXPECT_TRUE(form.StudLIST->item(2)->isSelected());
        EXPECT_EQ(form.StudLIST->selectedItems().size(), 1);
    }
    // The list went on as before: a key moves on from the kept row.
    userKey(*form.StudLIST, Qt::Key_Up);
    EXPECT_EQ(takeLog(), QStringList{u"StudLIST 1"_s});
}

TEST_F(FormsTest, ADoubleClickRaisesClickForItsFirstPressThenDblClick) {
    form.show();
    takeLog();
    userDoubleClick(*form.GroupLIST, 2);
    EXPECT_EQ(takeLog(),
              (QStringList{u"GroupLIST 2:4"_s, u"GroupLIST done"_s, u"GroupLIST dbl"_s}));
    // On the row already selected the same: its first press is a click on the row.
    userDoubleClick(*form.GroupLIST, 2);
    EXPECT_EQ(takeLog(),
              (QStringList{u"GroupLIST 2:4"_s, u"GroupLIST done"_s, u"GroupLIST dbl"_s}));
}

TEST_F(FormsTest, AClickOnTheSelectedRowThatUnloadsTheWindowRaisesNothingMore) {
    form.show();
    userClick(*form.GroupLIST, 0);
    form.groupAction = [this] { form.unload(); };
    const QPointer<forms::ListBox> list = form.GroupLIST;
    takeLog();
    // The first press already unloads the window, so neither the rest of the double click nor
    // DblClick may reach a handler. The running handler itself is not cut off: "Unload" is logged
    // in the middle of it and "GroupLIST done" after it.
    userDoubleClick(*form.GroupLIST, 0);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 0:1"_s, u"Unload"_s, u"GroupLIST done"_s}));
    ASSERT_FALSE(list.isNull());
    userClick(*list, 0);
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_TRUE(out.errors.isEmpty());
}

TEST_F(FormsTest, AChainOfClicksBetweenListsEndsWhenTheirRowsAgree) {
    form.show();
    form.chain = true;
    takeLog();
    // GroupLIST takes row 2 and sets it in StudLIST, whose handler sets row 2 in GroupLIST again.
    // That row is already selected, so nothing more is raised and both handlers finish.
    form.GroupLIST->setListIndex(2);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 2:4"_s, u"StudLIST 2"_s, u"GroupLIST done"_s}));
    userClick(*form.StudLIST, 0);
    EXPECT_EQ(takeLog(), (QStringList{u"StudLIST 0"_s, u"GroupLIST 0:1"_s, u"GroupLIST done"_s}));
    EXPECT_EQ(form.GroupLIST->listIndex(), 0);
    EXPECT_EQ(form.StudLIST->listIndex(), 0);
}

TEST_F(FormsTest, ADropDownListSelectsNothingWhenRowsAreAdded) {
    form.show();
    EXPECT_EQ(form.cmbPREDM->listCount(), 2);
    // Qt's combo box makes the first row added to an empty list current by itself. Here that must
    // not happen, and no Click may come from it.
    EXPECT_EQ(form.cmbPREDM->listIndex(), -1);
    EXPECT_EQ(form.cmbPREDM->currentIndex(), -1);
    EXPECT_EQ(form.cmbPREDM->text(), QString());
    EXPECT_FALSE(form.log.contains(u"cmbPREDM 0"_s));
    takeLog();

    form.cmbPREDM->setListIndex(1);
    EXPECT_EQ(takeLog(), QStringList{u"cmbPREDM 1"_s});
    EXPECT_EQ(form.cmbPREDM->text(), u"Физика"_s);
    form.cmbPREDM->setListIndex(1);
    EXPECT_TRUE(takeLog().isEmpty());

    // The list is closed, and the key still changes the row and raises Click, from row 1 to row 0.
    userKey(*form.cmbPREDM, Qt::Key_Up);
    EXPECT_EQ(takeLog(), QStringList{u"cmbPREDM 0"_s});
    EXPECT_EQ(form.cmbPREDM->text(), u"Алгебра"_s);

    form.cmbPREDM->clear();
    EXPECT_EQ(form.cmbPREDM->listIndex(), -1);
    EXPECT_EQ(form.cmbPREDM->text(), QString());
    form.cmbPREDM->addItem(u"Химия"_s, 3);
    EXPECT_EQ(form.cmbPREDM->text(), QString());
    EXPECT_TRUE(takeLog().isEmpty());
    // The text of a drop-down list comes from its rows alone. Setting it is refused even for a
    // text that matches an existing row.
    EXPECT_THROW(form.cmbPREDM->setText(u"Химия"_s), platform::DataFailure);
}

TEST_F(FormsTest, AnEditableComboShowsItsDesignTextUntilARowIsChosen) {
    form.show();
    auto& combo = *form.GroupCOMBO;
    EXPECT_EQ(combo.comboStyle(), forms::ComboBox::Style::DropDownCombo);
    EXPECT_EQ(combo.text(), u"Комбо1"_s);
    EXPECT_EQ(combo.listIndex(), -1);
    takeLog();

    combo.setListIndex(1);
    EXPECT_EQ(takeLog(), QStringList{u"GroupCOMBO 1"_s});
    EXPECT_EQ(combo.text(), u"ДРН-121"_s);

    // Typing over the text leaves every row; choosing the same row again is a change.
    userKey(*combo.lineEdit(), Qt::Key_5, u"5"_s);
    // The key is typed at the end of the chosen row's text, and the result no longer belongs to a
    // row.
    EXPECT_EQ(combo.text(), u"ДРН-1215"_s);
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.listCount(), 2);
    userKey(*combo.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo.listCount(), 2);  // the typed text is not added as a row
    // Row 1 was chosen before the typing, but the edit had left it, so choosing it again raises
    // Click and restores its text.
    combo.setListIndex(1);
    EXPECT_EQ(takeLog(), QStringList{u"GroupCOMBO 1"_s});
    EXPECT_EQ(combo.text(), u"ДРН-121"_s);

    combo.setText(u"ДРН-999"_s);
    EXPECT_EQ(combo.text(), u"ДРН-999"_s);
    // A text set from code leaves the row just as typing does, and it raises nothing.
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_TRUE(takeLog().isEmpty());
}

TEST_F(FormsTest, OptionButtonsInOneFrameExcludeEachOther) {
    form.show();
    EXPECT_EQ(takeLog(), (QStringList{u"Load 0"_s, u"opt1"_s}));  // selected by Load
    EXPECT_TRUE(form.opt1->value());
    // The click deselects opt1 as well, but only the option that becomes selected raises Click.
    form.opt2->click();  // the user's click
    EXPECT_EQ(takeLog(), QStringList{u"opt2"_s});
    EXPECT_FALSE(form.opt1->value());
    EXPECT_TRUE(form.opt2->value());
    form.opt1->setValue(true);
    EXPECT_EQ(takeLog(), QStringList{u"opt1"_s});
    EXPECT_FALSE(form.opt2->value());
    // Selecting the option that is already selected and then clearing it are both silent, and
    // clearing it leaves the frame with no option chosen.
    form.opt1->setValue(true);
    form.opt1->setValue(false);
    EXPECT_FALSE(form.opt1->value());
    EXPECT_FALSE(form.opt2->value());
    EXPECT_TRUE(takeLog().isEmpty());
}

// Failures and the end of the program

TEST_F(FormsTest, ADataFailureShowsItsMessageStopsTheHandlerAndTheProgramGoesOn) {
    form.show();
    form.groupAction = [] { throw platform::DataFailure(u"Нет такой группы"_s); };
    form.goAction = [this] { form.GroupLIST->setListIndex(1); };
    takeLog();
    // The button's handler sets the row, the list's handler logs it and throws. The failure passes
    // through both, so neither "GroupLIST done" nor "go done" appears, and it is shown once.
    form.btnGO->click();
    EXPECT_EQ(takeLog(), (QStringList{u"go"_s, u"GroupLIST 1:3"_s}));
    EXPECT_EQ(out.errors, QStringList{u"Нет такой группы"_s});
    EXPECT_EQ(out.titles, QStringList{u"Kelvane"_s});
    EXPECT_TRUE(out.ends.empty());
    EXPECT_FALSE(rt.ended());
    EXPECT_TRUE(form.isVisible());

    // With the throwing action gone, the same window handles the next click as usual, so the
    // failure left nothing behind.
    form.groupAction = nullptr;
    userClick(*form.GroupLIST, 2);
    EXPECT_EQ(takeLog(), (QStringList{u"GroupLIST 2:4"_s, u"GroupLIST done"_s}));
}

TEST_F(FormsTest, AHintIsAnInformationBoxAndTheHandlerGoesOn) {
    form.show();
    form.goAction = [this] { rt.showInfo(u"Выберите студента в списке."_s); };
    takeLog();
    form.btnGO->click();
    // Unlike an error, the box lets the handler run on to "go done".
    EXPECT_EQ(takeLog(), (QStringList{u"go"_s, u"go done"_s}));
    EXPECT_EQ(out.infos, QStringList{u"Выберите студента в списке."_s});
    EXPECT_TRUE(out.errors.isEmpty());
    EXPECT_EQ(out.order, QStringList{u"info"_s});
    EXPECT_FALSE(rt.ended());
}

TEST_F(FormsTest, AnyOtherFailureShowsItsMessageThenEndsTheProgram) {
    // Pairs a way of failing with the text it must show: the layer's own failure and a standard
    // exception show their message, while a thrown value of another kind gets a general one.
    struct Case {
        const char* what;
        forms::Handler raise;
        QString message;
    };
    const Case cases[] = {
        {"external",
         [] { throw platform::ExternalFailure(u"Файл не найден: C:\\data\\info\\А\\А.xls"_s); },
         u"Файл не найден: C:\\data\\info\\А\\А.xls"_s},
        {"standard", [] { throw std::runtime_error("vector::at"); }, u"vector::at"_s},
        {"unknown", [] { throw 42; }, u"Непредвиденная ошибка."_s},
    };
    for (const auto& c : cases) {
        // A runtime that has ended stays ended, so each case needs its own, with its own record.
        Outcome seen;
        forms::Runtime run(u"Kelvane"_s, recording(seen));
        frmTest window(run);
        window.show();
        // The running timer makes the wait at the end meaningful: ticks would arrive then if the
        // end had not stopped them.
        window.clock1->setEnabled(true);
        window.goAction = c.raise;
        window.btnGO->click();
        EXPECT_EQ(seen.errors, QStringList{c.message}) << c.what;
        EXPECT_EQ(seen.order, (QStringList{u"error"_s, u"end"_s})) << c.what;
        EXPECT_EQ(seen.ends, std::vector<int>{forms::Runtime::kFailureExitCode}) << c.what;
        EXPECT_TRUE(run.ended()) << c.what;
        EXPECT_FALSE(window.isVisible()) << c.what;
        EXPECT_FALSE(window.log.contains(u"go done"_s)) << c.what;

        // No later event runs a handler.
        window.log.clear();
        window.btnGO->click();
        userClick(*window.GroupLIST, 1);
        wait(50);
        EXPECT_TRUE(window.log.isEmpty()) << c.what;
    }
}

TEST_F(FormsTest, EndInANestedHandlerStopsEveryStatementAfterIt) {
    form.show();
    form.clock1->setEnabled(true);
    form.goAction = [this] { form.GroupLIST->setListIndex(1); };
    form.groupAction = [this] {
        // Inside a handler this call does not return. It unwinds through the list's handler and
        // the button's handler, so "after End" and both "done" entries are missing.
        rt.endProgram();
        form.log << u"after End"_s;
    };
    takeLog();
    form.btnGO->click();
    EXPECT_EQ(takeLog(), (QStringList{u"go"_s, u"GroupLIST 1:3"_s}));
    EXPECT_TRUE(rt.ended());
    EXPECT_EQ(out.ends, std::vector<int>{0});
    EXPECT_TRUE(out.errors.isEmpty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.isLoaded());  // hidden without running Unload

    form.btnGO->click();
    // A click, a row set from code, the close box, timer ticks and another show are tried in turn;
    // none may run a handler, bring the window back or report a second end.
    form.GroupLIST->setListIndex(2);
    form.window()->close();
    wait(50);
    form.show();
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(out.ends.size(), 1U);
}

TEST_F(FormsTest, EndOutsideAnyHandlerReturnsToItsCaller) {
    form.show();
    // No handler is running, so there is nothing to unwind and the next statement is reached. The
    // second call further down must not reach the terminate hook again.
    rt.endProgram();
    EXPECT_TRUE(rt.ended());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(out.ends, std::vector<int>{0});
    rt.endProgram();
    EXPECT_EQ(out.ends.size(), 1U);

    // A window used afterwards gets its controls, but no handler runs and nothing shows.
    frmTest other(rt);
    other.load();
    ASSERT_TRUE(other.isLoaded());
    other.GroupLIST->addItem(u"ДРН-119"_s, 1);
    other.GroupLIST->setListIndex(0);
    // The row is still set after the end, although its Click handler is held back.
    EXPECT_EQ(other.GroupLIST->listIndex(), 0);
    EXPECT_TRUE(other.log.isEmpty());
    other.show();
    EXPECT_FALSE(other.isVisible());
}

TEST_F(FormsTest, AHandlerThatGoesOnAfterAnEndAtQtsBoundaryStopsAtItsNextWindow) {
    frmTest other(rt);
    form.show();
    // Replaces the handler from build(), so the button now ends the program instead of unloading
    // the window.
    form.btnEXIT->onClick([this] { rt.endProgram(); });
    form.goAction = [&] {
        form.btnEXIT->click();  // Qt's signal: the end cannot unwind through it
        form.log << u"after the button"_s;
        // The end that could not pass through Qt's signal takes effect here: loading another
        // window stops the handler before that window is built.
        other.chooseGroup(1);
        form.log << u"after the other window"_s;
    };
    takeLog();
    form.btnGO->click();
    EXPECT_EQ(takeLog(), (QStringList{u"go"_s, u"after the button"_s}));
    EXPECT_FALSE(other.isLoaded());
    EXPECT_TRUE(rt.ended());
}

TEST_F(FormsTest, AFailureInAHandlerRunByDoEventsIsTrappedThere) {
    struct Case {
        const char* what;
        forms::Handler raise;
        bool goesOn;
    };
    // A data failure stops just the handler that raised it, so the code after doEvents goes on. An
    // external one ends the program, and the caller of doEvents is stopped as well.
    const Case cases[] = {
        {"data", [] { throw platform::DataFailure(u"Ошибка в данных"_s); }, true},
        {"external", [] { throw platform::ExternalFailure(u"Папка не найдена: D:\\x"_s); }, false},
    };
    for (const auto& c : cases) {
        Outcome seen;
        forms::Runtime run(u"Kelvane"_s, recording(seen));
        frmTest window(run);
        window.show();
        window.studAction = c.raise;
        window.goAction = [&] {
            // The click waits in the queue until doEvents delivers it, so StudLIST's handler runs
            // in the middle of the button's handler.
            pendingUserClick(*window.StudLIST, 1);
            run.doEvents();
            window.log << u"after doEvents"_s;
        };
        window.btnGO->click();
        EXPECT_EQ(seen.errors.size(), 1) << c.what;
        EXPECT_TRUE(window.log.contains(u"StudLIST 1"_s)) << c.what;
        EXPECT_EQ(window.log.contains(u"after doEvents"_s), c.goesOn) << c.what;
        EXPECT_EQ(window.log.contains(u"go done"_s), c.goesOn) << c.what;
        EXPECT_EQ(run.ended(), !c.goesOn) << c.what;
    }
}

TEST_F(FormsTest, AWindowShownBeforeAPassOfMessagesIsOnTheScreenWhenThePassReturns) {
    QImage onScreen;
    QRect label;
    rt.dispatch([&] {
        form.load();
        // Pure blue is a colour the test can look for inside the label, as proof that the caption
        // was really painted and not just the window's background.
        form.lab1->setForeColor(QColor(0, 0, 255));
        form.lab1->setFont({u"MS Sans Serif"_s, 18, true});
        label = form.lab1->geometry();
        form.show();
        rt.doEvents();
        // The work that follows the pass lets nothing paint: what the screen holds now is
        // what the user sees meanwhile.
        onScreen = testsupport::onScreen(*form.window());
    });
    ASSERT_FALSE(onScreen.isNull()) << "nothing of the window reached the screen";
    int blue = 0;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
            blue += onScreen.pixelColor(x, y) == QColor(0, 0, 255) ? 1 : 0;
        }
    }
    // Asks for a modest number of exactly blue pixels and not for a shape, because fonts and
    // smoothed edges differ between systems.
    EXPECT_GT(blue, 20);
}

TEST_F(FormsTest, AHandlerDispatchedFromQtsLoopInsideDoEventsIsOutermost) {
    QStringList steps;
    rt.dispatch([&] {
        // The timer fires while the outer dispatch is inside doEvents, so Qt's loop lies between
        // the two. The inner dispatch then traps its own failure and "after doEvents" is still
        // reached.
        QTimer::singleShot(0, [&] {
            rt.dispatch([&] {
                steps << u"inside doEvents"_s;
                throw platform::DataFailure(u"Сбой"_s);
            });
        });
        rt.doEvents();
        steps << u"after doEvents"_s;
    });
    EXPECT_EQ(steps, (QStringList{u"inside doEvents"_s, u"after doEvents"_s}));
    EXPECT_EQ(out.errors, QStringList{u"Сбой"_s});
}

TEST_F(FormsTest, AFailureInsideAModalWindowIsTrappedThereAndTheCallerGoesOn) {
    frmTest dialog(rt);
    int ticks = 0;
    dialog.timerAction = [&] {
        // The first tick fails and is trapped inside the dialog, which stays open with its timer
        // running. The second tick unloads it, and only then does the modal show return to the
        // button's handler.
        if (++ticks == 1) {
            throw platform::DataFailure(u"Первый тик"_s);
        }
        dialog.unload();
    };
    clickGoToShowModally(dialog);
    EXPECT_EQ(takeLog(), (QStringList{u"go"_s, u"modal returned"_s, u"go done"_s}));
    EXPECT_EQ(out.errors, QStringList{u"Первый тик"_s});
    EXPECT_FALSE(dialog.isLoaded());
    EXPECT_FALSE(rt.ended());
}

TEST_F(FormsTest, EndInsideAModalWindowStopsTheHandlerThatShowedIt) {
    frmTest dialog(rt);
    dialog.timerAction = [&] { rt.endProgram(); };
    clickGoToShowModally(dialog);
    // Neither "modal returned" nor "go done" is logged: once the modal show is over, the end goes
    // on to stop the handler that called it.
    EXPECT_EQ(takeLog(), QStringList{u"go"_s});
    EXPECT_TRUE(rt.ended());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(form.isVisible());
}

TEST(FormsErrorBox, HandlersRunWhileTheErrorBoxIsUpTrapTheirOwnFailures) {
    Outcome seen;
    frmTest* shown = nullptr;
    forms::Runtime::Hooks hooks = recording(seen);
    // Replaces the recording error box with one that lets events run while it is up. It reaches
    // the window through a pointer that is set later, because the runtime has to be built from
    // these hooks before the window can exist.
    hooks.errorBox = [&](const QString&, const QString& text) {
        seen.errors << text;
        // Only the first message brings on a click. Without this condition the second box would
        // post another click, whose failure would open a third, and so on.
        if (seen.errors.size() == 1) {
            // The user clicks a list while the box is up.
            pendingUserClick(*shown->StudLIST, 2);
            QCoreApplication::processEvents();
        }
    };
    forms::Runtime run(u"Kelvane"_s, hooks);
    frmTest window(run);
    shown = &window;
    window.show();
    window.studAction = [] { throw platform::DataFailure(u"Второе сообщение"_s); };
    window.goAction = [&] { run.showError(u"Первое сообщение"_s); };
    window.btnGO->click();
    // The list's failure is shown while the first box is still up and goes no further, so the
    // button's handler carries on after showError.
    EXPECT_EQ(seen.errors, (QStringList{u"Первое сообщение"_s, u"Второе сообщение"_s}));
    EXPECT_TRUE(window.log.contains(u"StudLIST 2"_s));
    EXPECT_TRUE(window.log.contains(u"go done"_s));
    EXPECT_FALSE(run.ended());
}

TEST_F(FormsTest, AButtonClickedFromInsideAHandlerTrapsItsFailureAtQtsBoundary) {
    form.show();
    // A click on a button goes through a Qt signal, so its failure is shown there and the calling
    // handler reaches "go done". A row set from code behaves otherwise: its failure travels on to
    // the handler that set it.
    form.goAction = [this] { form.btnEXIT->click(); };
    form.btnEXIT->onClick([] { throw platform::DataFailure(u"Кнопка"_s); });
    takeLog();
    form.btnGO->click();
    EXPECT_EQ(out.errors, QStringList{u"Кнопка"_s});
    EXPECT_EQ(takeLog(), (QStringList{u"go"_s, u"go done"_s}));
}

TEST_F(FormsTest, NestedHandlersLetTheirFailuresReachTheOutermostOne) {
    QStringList steps;
    rt.dispatch([&] {
        steps << u"outer"_s;
        // A dispatch called directly from another one traps nothing. The failure leaves both,
        // "outer after inner" is skipped, and the outer one shows the message once.
        rt.dispatch([&] {
            steps << u"inner"_s;
            throw platform::DataFailure(u"Внутри"_s);
        });
        steps << u"outer after inner"_s;
    });
    EXPECT_EQ(steps, (QStringList{u"outer"_s, u"inner"_s}));
    EXPECT_EQ(out.errors, QStringList{u"Внутри"_s});
    // The depth of nesting must be back at zero after the failure, so that the next event runs
    // normally.
    rt.dispatch([&] { steps << u"next event"_s; });
    EXPECT_EQ(steps.last(), u"next event"_s);
}

TEST_F(FormsTest, RunStartsTheProgramAndReturnsTheExitCode) {
    // The failure comes while the program is starting, after a window is already up. It is shown,
    // and run() gives back the failure code.
    EXPECT_EQ(rt.run([this] {
        form.show();
        throw platform::ExternalFailure(u"Не удалось создать объект Excel.Application"_s);
    }),
              forms::Runtime::kFailureExitCode);
    EXPECT_EQ(out.errors, QStringList{u"Не удалось создать объект Excel.Application"_s});

    // A window ends the program from the event loop.
    Outcome seen;
    forms::Runtime::Hooks quitting = recording(seen);
    // The recording hook only notes the code, which would leave the event loop running. This one
    // also makes the loop return, so that run() can come back with 0.
    quitting.terminate = [&](int code) {
        seen.ends.push_back(code);
        QCoreApplication::exit(code);
    };
    forms::Runtime run(u"Orsolin"_s, quitting);
    frmTest window(run);
    window.timerAction = [&] { run.endProgram(); };
    EXPECT_EQ(run.run([&] {
        window.show();
        window.clock1->setEnabled(true);
    }),
              0);
    EXPECT_EQ(seen.ends, std::vector<int>{0});
    // The end came from a tick and so from within the event loop, not from the start-up function.
    EXPECT_TRUE(window.log.contains(u"timer"_s));
}
