// Places, sizes, fonts and looks of the forms layer's windows and controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/Failure.h"
#include "platform/forms/Forms.h"
#include "support/TempFolder.h"
#include "support/TestProgram.h"

using namespace Qt::StringLiterals;

namespace {

// A window whose controls each test places itself.
class frmProbe : public forms::Form {
public:
    using Build = std::function<void(forms::Window&)>;
    // The build function is moved into the form and runs later, when the form layer calls build().
    // The tests' functions capture local pointers by reference, so the window has to be built
    // while those locals are still in scope.
    frmProbe(forms::Runtime& rt, Build build) : Form(rt, u"frmProbe"_s), build_(std::move(build)) {}

protected:
    // Hands the fresh window to the test's function. An empty function would throw
    // std::bad_function_call here.
    void build(forms::Window& w) override { build_(w); }

private:
    Build build_;
};

// Gives each test its own runtime and at most one window opened through open(). Members are
// destroyed in reverse order: the form first, then the runtime it was constructed with, then the
// list that the runtime's callback writes to.
class ControlsTest : public ::testing::Test {
protected:
    // Declared before rt because rt's first callback captures this and appends here, so the list
    // must outlive the runtime.
    QStringList errors;
    forms::Runtime rt{
        u"Kelvane"_s,
        {[this](const QString&, const QString& text) { errors << text; }, [](int) {}, {}}};

    // Shows a window built by the test and hands back its widget.
    forms::Window& open(frmProbe::Build build) {
        // The new form is constructed before the assignment destroys the previous one. A reference
        // returned by an earlier open() dangles from here on, which is why the table tests fetch a
        // new one in each round.
        probe_ = std::make_unique<frmProbe>(rt, std::move(build));
        // Showing comes before window() is dereferenced. The tests use the control pointers filled
        // in by their build function as soon as open() returns, so the build has to be over by
        // then.
        probe_->show();
        return *probe_->window();
    }

private:
    std::unique_ptr<frmProbe> probe_;
};

// Asks Qt which family it really picks for a plain sans serif request on this machine. The answer
// differs between systems, so the font test compares against this result and not a fixed name.
QString sansFamily() {
    QFont sans;
    sans.setStyleHint(QFont::SansSerif);
    return QFontInfo(sans).family();
}

// Makes a one-colour test picture. A new QImage holds uninitialised pixels, so the fill is needed
// before it is used; Format_RGB32 has no transparency that could mix with the background.
QImage filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

}  // namespace

// A pixel is 15 twips, as at 96 dots per inch, and conversion rounds to the nearest pixel on both
// sides of zero: 7 twips give 0, 8 give 1 and -8 give -1. Since 15 is odd, a whole number of twips
// never falls exactly halfway.
TEST(Twips, FifteenTwipsMakeAPixel) {
    const struct {
        int twips;
        int pixels;
    } cases[] = {{0, 0},      {7, 0},     {8, 1},      {15, 1},     {120, 8},
                 {1320, 88},  {1335, 89}, {3570, 238}, {4680, 312}, {2775, 185},
                 {3700, 247}, {-8, -1},   {-375, -25}};
    for (const auto& c : cases) {
        EXPECT_EQ(forms::twipsToPixels(c.twips), c.pixels) << c.twips;
    }
    EXPECT_EQ(forms::pixelsToTwips(89), 1335);
    EXPECT_EQ(forms::pixelsToTwips(-25), -375);
    // The order is left, top, width, height. The round trip is exact only because all four values
    // are multiples of 15; a value of 8 twips would become 1 pixel and come back as 15.
    const forms::Place place{120, 1320, 1335, 3570};
    EXPECT_EQ(place.toPixels(), QRect(8, 88, 89, 238));
    EXPECT_EQ(forms::Place::fromPixels(place.toPixels()), place);
}

// Checks that a control's coordinates count from whatever holds it, and that later moves go
// through the same twips conversion as the first placing.
TEST_F(ControlsTest, ControlsStandInTwipsFromTheClientAreaOrTheirHolder) {
    forms::ListBox* list = nullptr;
    forms::Frame* frame = nullptr;
    forms::OptionButton* option = nullptr;
    forms::PictureBox* box = nullptr;
    forms::Label* inBox = nullptr;
    forms::Window& w = open([&](forms::Window& window) {
        // 9690 / 15 = 646 and 7185 / 15 = 479. QWidget::size() leaves out the title bar and
        // borders, so the client size can be compared with it directly.
        window.setClientSize(9690, 7185);
        list = window.add<forms::ListBox>(u"GroupLIST"_s, 120, 1320, 1335, 3570);
        frame = window.add<forms::Frame>(u"Рамка1"_s, 6960, 0, 2535, 615);
        // Added to the frame, not the window, so 240, 240 is measured from the frame's corner.
        option = frame->add<forms::OptionButton>(u"Опция1"_s, 240, 240, 1335, 255);
        box = window.add<forms::PictureBox>(u"Рисунок1"_s, 240, 240, 3000, 3000);
        inBox = box->add<forms::Label>(u"Метка1"_s, 150, 300, 1500, 255);
    });
    EXPECT_EQ(w.size(), QSize(646, 479));
    EXPECT_EQ(list->geometry(), QRect(8, 88, 89, 238));
    EXPECT_EQ(list->place(), (forms::Place{120, 1320, 1335, 3570}));
    EXPECT_EQ(option->geometry(), QRect(16, 16, 89, 17));
    // The frame's left edge is at 6960 / 15 = 464 and its top at 0, so the option's own 16, 16
    // lands at 480, 16 in the window.
    EXPECT_EQ(option->mapTo(&w, QPoint(0, 0)), QPoint(464 + 16, 16));
    // The picture box stands at 240 / 15 = 16 both ways; the label adds 150 / 15 = 10 across and
    // 300 / 15 = 20 down.
    EXPECT_EQ(inBox->mapTo(&w, QPoint(0, 0)), QPoint(16 + 10, 16 + 20));

    // Resizing a sizable window leaves every control where it stands.
    w.resize(900, 700);
    EXPECT_EQ(list->geometry(), QRect(8, 88, 89, 238));
    EXPECT_EQ(option->mapTo(&w, QPoint(0, 0)), QPoint(480, 16));

    // Moving and sizing are separate calls and must not disturb each other: 240, 1440 become 16,
    // 96 and 1500 by 3000 become 100 by 200. The getters then have to give back the same twips.
    list->moveTwips(240, 1440);
    list->setWidthTwips(1500);
    list->setHeightTwips(3000);
    EXPECT_EQ(list->geometry(), QRect(16, 96, 100, 200));
    EXPECT_EQ(list->leftTwips(), 240);
    EXPECT_EQ(list->topTwips(), 1440);
}

// Runs a table of window settings and compares the Qt flags and size limits they lead to. The
// client size has to come out the same in every case, whatever the border.
TEST_F(ControlsTest, TheWindowsSettingsBecomeItsFrameAndPlace) {
    // One row of the table: the settings to apply and the outcome expected from them. The text in
    // what is attached to each expectation so that a failure names its row.
    struct Case {
        const char* what;
        std::function<void(forms::Window&)> set;
        bool frameless;
        bool fixed;
        bool minMax;
        bool tool;
    };
    const Case cases[] = {
        {"sizable", [](forms::Window&) {}, false, false, true, false},
        {"fixed single", [](forms::Window& w) { w.setBorder(forms::Border::FixedSingle); }, false,
         true, false, false},
        {"no border", [](forms::Window& w) { w.setBorder(forms::Border::None); }, true, true, false,
         false},
        {"no caption, no control box",
         [](forms::Window& w) {
             // Empties the caption that the loop has already set. With no caption and no control
             // box, a FixedSingle window is expected to be frameless, although the same border
             // keeps its frame in the second row.
             w.setCaption(QString());
             w.setControlBox(false);
             w.setBorder(forms::Border::FixedSingle);
         },
         true, true, false, false},
        {"not in the taskbar",
         [](forms::Window& w) {
             w.setBorder(forms::Border::None);
             w.setShowInTaskbar(false);
         },
         true, true, false, true},
    };
    for (const auto& c : cases) {
        forms::Window& w = open([&](forms::Window& window) {
            window.setCaption(u"Будем смотреть таблицу из EXCEL"_s);
            window.setClientSize(4680, 4080);
            // Must come after the common settings, since some rows override the caption given
            // above.
            c.set(window);
        });
        const auto flags = w.windowFlags();
        EXPECT_EQ(w.size(), QSize(312, 272)) << c.what;
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless) << c.what;
        // A window that cannot be resized has equal minimum and maximum sizes. An untouched Qt
        // widget has a minimum of zero and a very large maximum, so the sizable row compares
        // unequal.
        EXPECT_EQ(w.minimumSize() == w.maximumSize(), c.fixed) << c.what;
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minMax) << c.what;
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.minMax) << c.what;
        // Qt's window types share bits with one another, so the whole type is compared instead of
        // testing a single flag.
        EXPECT_EQ(w.windowType() == Qt::Tool, c.tool) << c.what;
        EXPECT_TRUE(w.isVisible()) << c.what;
    }
}

// Centring belongs to the first showing only. A window that the user has moved must come back
// where it was left.
TEST_F(ControlsTest, AWindowCentredOnTheScreenComesUpThereOnlyTheFirstTime) {
    forms::Window& w = open([](forms::Window& window) {
        window.setClientSize(5925, 5775);
        window.setStartPosition(forms::StartPosition::CenterScreen);
    });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The available area leaves out space reserved by the desktop, and frameGeometry() counts the
    // window's title bar and borders. Halving odd sizes rounds, hence the allowance of one pixel.
    EXPECT_LE((w.frameGeometry().center() - screen.center()).manhattanLength(), 1);
    // Hiding and showing again would centre the window once more if the start position were
    // applied at each showing; the position 10, 10 shows that it is not.
    w.move(10, 10);
    w.hide();
    w.show();
    EXPECT_EQ(w.pos(), QPoint(10, 10));
}

TEST_F(ControlsTest, AWindowCentredOnItsOwnerComesUpOverTheActiveWindow) {
    forms::Window& owner = open([](forms::Window& window) {
        window.setClientSize(3000, 3000);
        window.setBorder(forms::Border::None);
    });
    // Moved away from its default place so that the expected centre is particular to this window:
    // with 200 by 200 pixels at 20, 30 it is 119, 129.
    owner.move(20, 30);
    owner.activateWindow();
    // Activation arrives through window system events, not within activateWindow() itself, so the
    // test has to wait for it.
    testsupport::TestProgram::waitUntil([&] { return QApplication::activeWindow() == &owner; });
    // Stops the test if the window never became active, since the centre compared below would then
    // have no meaning.
    ASSERT_EQ(QApplication::activeWindow(), &owner);
    // A second form on the same runtime, made directly because another open() would destroy the
    // owner window. Being local, it is destroyed at the end of the test, before the fixture's
    // members.
    frmProbe calendar(rt, [](forms::Window& window) {
        window.setClientSize(1500, 1500);
        window.setBorder(forms::Border::None);
        window.setStartPosition(forms::StartPosition::CenterOwner);
    });
    calendar.show();
    EXPECT_EQ(calendar.window()->geometry().center(), owner.geometry().center());
}

// Checks the font that Qt really resolves to, through QFontInfo, because a QFont itself only
// repeats what was requested. Size, bold and italic must survive the change of family.
TEST_F(ControlsTest, FontsThatAreNotInstalledFallBackToASubstituteOfTheSameSize) {
    const struct {
        forms::Font font;
        double points;
        QString substitute;  // of the same widths, used when installed
    } cases[] = {
        {{u"MS Sans Serif"_s, 8.25}, 8.25, u"Liberation Sans"_s},
        {{u"Verdana"_s, 14.25, true, true}, 14.25, u"DejaVu Sans"_s},
        {{u"Times New Roman"_s, 15.75}, 15.75, u"Liberation Serif"_s},
        {{u"Arial Narrow"_s, 12}, 12, QString()},
    };
    for (const auto& c : cases) {
        if (QFontDatabase::hasFamily(c.font.name)) {
            continue;  // installed here: no fallback to show
        }
        const QFontInfo info(c.font.toQFont());
        // The named substitute counts only if it is installed; otherwise the general sans serif
        // family is expected. Arial Narrow names no substitute and goes straight to that family,
        // and so does Times New Roman where Liberation Serif is absent.
        const QString expected = !c.substitute.isEmpty() && QFontDatabase::hasFamily(c.substitute)
                                     ? c.substitute
                                     : sansFamily();
        EXPECT_EQ(info.family(), expected) << c.font.name.toStdString();
        EXPECT_DOUBLE_EQ(info.pointSizeF(), c.points) << c.font.name.toStdString();
        EXPECT_EQ(info.bold(), c.font.bold);
        EXPECT_EQ(info.italic(), c.font.italic);
    }
    // The opposite case: a family that is installed must be used as it is. The check is skipped on
    // machines without this font.
    if (QFontDatabase::hasFamily(u"DejaVu Serif"_s)) {
        EXPECT_EQ(QFontInfo(forms::Font{u"DejaVu Serif"_s, 12}.toQFont()).family(),
                  u"DejaVu Serif"_s);
    }
}

TEST_F(ControlsTest, EveryWindowAndControlStartsInMsSansSerif825) {
    forms::Label* plain = nullptr;
    forms::Label* heading = nullptr;
    forms::CommandButton* button = nullptr;
    forms::Label* framed = nullptr;
    forms::Window& w = open([&](forms::Window& window) {
        plain = window.add<forms::Label>(u"labNAW"_s, 0, 0, 1695, 225);
        heading = window.add<forms::Label>(u"lab1"_s, 120, 840, 1335, 375);
        // Given its own font so that the checks at the end can show that the starting font does
        // not override an explicit one.
        heading->setFont({u"Verdana"_s, 14.25, true, true});
        button = window.add<forms::CommandButton>(u"btnEXIT"_s, 6720, 6600, 2175, 495);
        auto* frame = window.add<forms::Frame>(u"Рамка1"_s, 6960, 0, 2535, 615);
        framed = frame->add<forms::Label>(u"Метка1"_s, 120, 240, 1335, 255);
    });
    // The heading is left out because it has its own font. The casts give the braced list a single
    // element type, which the range loop needs to deduce it.
    for (const QWidget* widget :
         {static_cast<const QWidget*>(&w), static_cast<const QWidget*>(plain),
          static_cast<const QWidget*>(button), static_cast<const QWidget*>(framed)}) {
        // families() holds the requested names, so this passes even where a substitute draws the
        // text. The size below is taken from QFontInfo, the font actually in use. On an empty list
        // value(0) yields an empty string, not a crash.
        EXPECT_EQ(widget->font().families().value(0), u"MS Sans Serif"_s)
            << widget->objectName().toStdString();
        EXPECT_DOUBLE_EQ(QFontInfo(widget->font()).pointSizeF(), 8.25)
            << widget->objectName().toStdString();
    }
    EXPECT_DOUBLE_EQ(QFontInfo(heading->font()).pointSizeF(), 14.25);
    EXPECT_TRUE(heading->font().bold());
    EXPECT_TRUE(heading->font().italic());
}

TEST_F(ControlsTest, AnAutosizedLabelTakesTheSizeOfItsText) {
    forms::Label* label = nullptr;
    open([&](forms::Window& window) {
        // The width and height given here, 155 by 13 pixels, must give way to the text's own size.
        // The position, 120 / 15 = 8 and 4800 / 15 = 320, must stay.
        label = window.add<forms::Label>(u"lblVB"_s, 120, 4800, 2325, 195);
        label->setAutoSize(true);
        label->setCaption(u"Всего отсутствий по болезни: "_s);
    });
    // Measures with the label's current font each time, so the same check serves after a font
    // change. Two pixels of slack allow for rounding and small margins; the position is compared
    // exactly.
    const auto expectFits = [&](const QString& text) {
        const QFontMetrics metrics(label->font());
        EXPECT_NEAR(label->width(), metrics.horizontalAdvance(text), 2) << text.toStdString();
        EXPECT_NEAR(label->height(), metrics.height(), 2) << text.toStdString();
        EXPECT_EQ(label->pos(), QPoint(8, 320));
    };
    expectFits(label->caption());
    // Both a new caption and a new font, set after the window is shown, must resize the label
    // without another call to setAutoSize().
    label->setCaption(u"Всего отсутствий по болезни: 12"_s);
    expectFits(label->caption());
    label->setFont({u"MS Sans Serif"_s, 24, true});
    expectFits(label->caption());
    // Guards against the large font being ignored, which the comparison with the label's own
    // metrics would not notice. At 96 dots per inch 24 points are 32 pixels.
    EXPECT_GT(label->height(), 30);
}

TEST_F(ControlsTest, ALabelWithoutAutosizeWrapsWithinItsSizeAndKeepsIt) {
    forms::Label* label = nullptr;
    open([&](forms::Window& window) {
        label = window.add<forms::Label>(u"labOcenki"_s, 6000, 1560, 1500, 1215);
        label->setAlignment(forms::Alignment::Center);
    });
    const QString text = u"5, 4, 3, 5, 4, нб(01.09), 5, 4, 3, 5, 4, 3"_s;
    label->setCaption(text);
    // 1500 / 15 = 100 and 1215 / 15 = 81: the long caption must not stretch the label.
    EXPECT_EQ(label->size(), QSize(100, 81));
    EXPECT_TRUE(label->wordWrap());
    // A height greater than one line at the label's own width shows that the text really breaks,
    // not merely that wrapping is switched on.
    EXPECT_GT(label->heightForWidth(label->width()), QFontMetrics(label->font()).height());
    EXPECT_EQ(label->alignment(), Qt::AlignTop | Qt::AlignHCenter);
    // With plain text, characters that look like markup in a caption are shown as they are.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(ControlsTest, ImagesLoadPicturesAtTheirOwnSizeOrStretched) {
    testsupport::TempFolder dir;
    const QString photo = dir.filePath(u"Иванов Иван.jpg"_s);
    // The file name has a space and Cyrillic letters on purpose of the check: the path must reach
    // the loader intact. If the picture cannot be written, the rest of the test is pointless,
    // hence ASSERT.
    ASSERT_TRUE(filled(300, 400, Qt::red).save(photo, "JPG"));
    const QString notAPicture = dir.filePath(u"1.jpg"_s);
    {
        // The inner block closes the file, and so writes out its contents, before loadPicture()
        // reads it.
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    forms::Image* image = nullptr;
    open([&](forms::Window& window) {
        image = window.add<forms::Image>(u"imgFOTO"_s, 120, 1800, 2775, 3975);
    });
    image->loadPicture(photo);
    // Without stretching the control takes the picture's size and drops its own: 300 * 15 = 4500
    // and 400 * 15 = 6000 twips.
    EXPECT_EQ(image->widthTwips(), 4500);
    EXPECT_EQ(image->heightTwips(), 6000);

    // Stretching turns the relation round: the control's size now holds and the picture is scaled
    // to it. 2775 / 15 is 185 and 3700 / 15 = 246.67 rounds to 247.
    image->setStretch(true);
    image->setWidthTwips(2775);
    image->setHeightTwips(3700);
    EXPECT_EQ(image->size(), QSize(185, 247));
    EXPECT_EQ(image->leftTwips(), 120);
    const QImage shown = image->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(185, 247));
    // Reads the bottom right pixel, the last to be covered if scaling fell short. JPEG is lossy,
    // so the red is compared with a threshold and not with 255.
    EXPECT_GT(qRed(shown.pixel(184, 246)), 200);  // the picture fills the control

    // Three ways to fail: a missing file, a folder and a file whose content is no picture despite
    // its suffix. A folder is reported as not found, the same as a missing file.
    const struct {
        QString path;
        QString message;
    } failures[] = {
        {dir.filePath(u"Петров.jpg"_s), u"Файл не найден: "_s + dir.filePath(u"Петров.jpg"_s)},
        {dir.path(), u"Файл не найден: "_s + dir.path()},
        {notAPicture, u"Недопустимое изображение: "_s + notAPicture},
    };
    for (const auto& f : failures) {
        try {
            image->loadPicture(f.path);
            // Reached only if loadPicture() returns normally, since a failure must arrive as an
            // exception.
            ADD_FAILURE() << "no failure for " << f.path.toStdString();
        } catch (const platform::ExternalFailure& failure) {
            EXPECT_EQ(failure.message(), f.message);
        }
    }
    EXPECT_EQ(image->picture().size(), QSize(300, 400));  // a failed load keeps the picture
}

TEST_F(ControlsTest, ALineIsDrawnBetweenItsPointsAndLetsTheMouseThrough) {
    forms::Line* line = nullptr;
    forms::Line* thin = nullptr;
    forms::Window& w = open([&](forms::Window& window) {
        window.setClientSize(15090, 9450);
        window.setBackColor(Qt::white);
        line = window.addLine(u"Line1"_s, 0, 600, 15000, 600);
        line->setBorderWidth(3);
        thin = window.addLine(u"Line4"_s, 3720, 600, 3720, 7080);
    });
    // The line runs along y = 600 / 15 = 40 from x = 0 to 1000. A width of 3 covers rows 39 to 41
    // and reaches one pixel past each end, so the widget spans -1 to 1001, which is 1003 pixels.
    EXPECT_EQ(line->geometry(), QRect(-1, 39, 1003, 3));
    // At the default width of one pixel both end points are included: from 600 / 15 = 40 to 7080 /
    // 15 = 472 is 433 pixels.
    EXPECT_EQ(thin->geometry(), QRect(248, 40, 1, 433));
    EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A grab is measured in device pixels, so these coordinates match the widget's only at a
    // device pixel ratio of 1. The same holds for the other tests that read pixels.
    const QImage shown = w.grab().toImage();
    for (int y : {39, 40, 41}) {
        EXPECT_EQ(shown.pixelColor(500, y), QColor(Qt::black)) << y;
    }
    EXPECT_EQ(shown.pixelColor(500, 42), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(500, 38), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(248, 300), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(249, 300), QColor(Qt::white));
}

TEST_F(ControlsTest, APictureIsDrawnOnTheWindowAndInAPictureBox) {
    forms::PictureBox* box = nullptr;
    forms::Window& w = open([&](forms::Window& window) {
        window.setCaption(QString());
        window.setControlBox(false);
        window.setBorder(forms::Border::FixedSingle);
        window.setBackColor(Qt::black);
        window.setClientSize(6345, 4635);
        window.setPicture(filled(40, 30, Qt::green));
        // The size given is only about 7 by 7 pixels, so the 50 by 20 expected below can come only
        // from the picture through autosizing.
        box = window.add<forms::PictureBox>(u"Рисунок1"_s, 1200, 240, 100, 100);
        box->setBackColor(Qt::black);
        box->setAutoSize(true);
        box->setPicture(filled(50, 20, Qt::blue));
    });
    EXPECT_EQ(box->size(), QSize(50, 20));
    const QImage shown = w.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));  // the single border over its edge
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::green));
    // The last pixel of the 40 by 30 picture. Together with the black one just past it, this shows
    // that the picture is neither scaled nor repeated.
    EXPECT_EQ(shown.pixelColor(39, 29), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(41, 31), QColor(Qt::black));
    // The box starts at 1200 / 15 = 80 and 240 / 15 = 16, so 49 and 19 further on is the last
    // pixel of the blue picture.
    EXPECT_EQ(shown.pixelColor(80 + 49, 16 + 19), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(80 + 51, 16 + 21), QColor(Qt::black));
}

TEST_F(ControlsTest, ColoursAndTransparencyOfLabels) {
    forms::Label* banner = nullptr;
    forms::Label* clear = nullptr;
    forms::Window& w = open([&](forms::Window& window) {
        window.setBackColor(Qt::black);
        window.setClientSize(3375, 585);
        banner = window.add<forms::Label>(u"Label1"_s, 0, 0, 3330, 300);
        banner->setForeColor(QColor(0, 0, 255));
        banner->setBackColor(QColor(255, 255, 0));
        banner->setCaption(u"ПОДОЖДИТЕ"_s);
        clear = window.add<forms::Label>(u"Метка4"_s, 0, 300, 3330, 285);
        clear->setTransparent(true);
        // Set after transparency on purpose of the check: giving a back colour must not make the
        // label opaque again.
        clear->setBackColor(QColor(255, 255, 0));
    });
    EXPECT_EQ(banner->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    const QImage shown = w.grab().toImage();
    // The banner is 222 pixels wide, so column 215 lies near its right end, away from the
    // left-aligned text. Row 15 is in the banner (0 to 19) and row 35 in the label below it (20 to
    // 38).
    EXPECT_EQ(shown.pixelColor(215, 15), QColor(255, 255, 0));  // opaque: its own back colour
    EXPECT_EQ(shown.pixelColor(215, 35), QColor(Qt::black));    // transparent: the window shows
}

// The line replaces the frame that the window system would have drawn, so it is expected only
// where a FixedSingle window has lost its title bar. It lies inside the client area and does not
// enlarge it.
TEST_F(ControlsTest, AWindowWithASingleBorderAndNoTitleBarShowsAOnePixelLine) {
    struct Case {
        const char* what;
        std::function<void(forms::Window&)> set;
        bool line;
    };
    const Case cases[] = {
        {"no caption, no control box",
         [](forms::Window& w) {
             w.setCaption(QString());
             w.setControlBox(false);
             w.setBorder(forms::Border::FixedSingle);
         },
         true},
        {"with its title bar", [](forms::Window& w) { w.setBorder(forms::Border::FixedSingle); },
         false},
        {"no border", [](forms::Window& w) { w.setBorder(forms::Border::None); }, false},
        {"sizable", [](forms::Window&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forms::Window& w = open([&](forms::Window& window) {
            window.setCaption(u"Идет обновление базы"_s);
            window.setClientSize(4950, 1305);
            window.setBackColor(Qt::white);
            c.set(window);
        });
        EXPECT_EQ(w.size(), QSize(330, 87));  // the client area all the same
        const QImage shown = w.grab().toImage();
        const QColor edge = c.line ? QColor(Qt::black) : QColor(Qt::white);
        // Corners and side middles, which together touch all four sides of the 330 by 87 window.
        // The points tested next lie one pixel further in and in the centre, so a thicker line
        // would fail.
        for (const QPoint at : {QPoint(0, 0), QPoint(165, 0), QPoint(329, 43), QPoint(329, 86),
                                QPoint(165, 86), QPoint(0, 43)}) {
            EXPECT_EQ(shown.pixelColor(at), edge) << at.x() << "," << at.y();
        }
        for (const QPoint at : {QPoint(1, 1), QPoint(328, 85), QPoint(165, 43)}) {
            EXPECT_EQ(shown.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
        }
    }
}

TEST_F(ControlsTest, AFrameDrawsItsCaptionOnItsTopLineWithItsButtonsInside) {
    forms::Frame* frame = nullptr;
    forms::OptionButton* first = nullptr;
    forms::OptionButton* second = nullptr;
    open([&](forms::Window& window) {
        window.setBackColor(Qt::white);
        frame = window.add<forms::Frame>(u"Рамка1"_s, 5160, 0, 2535, 615);
        frame->setCaption(u"Выберите семестр"_s);
        first = frame->add<forms::OptionButton>(u"Опция1"_s, 240, 240, 1335, 255);
        first->setCaption(u"первый"_s);
        second = frame->add<forms::OptionButton>(u"Опция2"_s, 1440, 240, 975, 195);
        second->setCaption(u"второй"_s);
    });
    EXPECT_EQ(first->geometry(), QRect(16, 16, 89, 17));
    EXPECT_EQ(second->geometry(), QRect(96, 16, 65, 13));
    // The frame alone, without the buttons over it.
    QImage shown(frame->size(), QImage::Format_RGB32);
    // The empty render flags below leave out the child widgets and also the window background, so
    // the image needs a white ground of its own.
    shown.fill(Qt::white);
    frame->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    // Lines and letters may be grey or smoothed, so a pixel counts as drawn from a brightness
    // threshold and not from exact black.
    const auto dark = [&](int x, int y) { return qGray(shown.pixel(x, y)) < 160; };
    const QFontMetrics metrics(frame->font());
    // The frame's top line is expected at half the caption's height, so it runs through the middle
    // of the letters. The caption itself starts 8 pixels from the left.
    const int line = metrics.height() / 2;
    const int captionRight = 8 + metrics.horizontalAdvance(frame->caption());
    // The top line runs right of the caption, and left of it; the caption breaks it.
    EXPECT_TRUE(dark(frame->width() - 5, line));
    EXPECT_TRUE(dark(3, line));
    // The caption's letters reach above and below the line (the frame's bottom line aside).
    int top = shown.height();
    // The starting values lie outside the image on the wrong sides: if no dark pixel is found, top
    // stays at the height and bottom at -1, and both expectations fail.
    int bottom = -1;
    for (int y = 0; y < shown.height() - 3; ++y) {
        for (int x = 8; x < captionRight; ++x) {
            if (dark(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_LT(top, line);
    EXPECT_GT(bottom, line);
    // The buttons stand inside, below the line and clear of the caption.
    EXPECT_GT(first->geometry().top(), line);
    // The scan gives the caption's lowest drawn row, a stricter limit than the line alone: the
    // first button's top, at 240 / 15 = 16, must lie beneath it.
    EXPECT_GT(first->geometry().top(), bottom);
    EXPECT_TRUE(frame->rect().contains(second->geometry()));
}

TEST_F(ControlsTest, AListCutsItsRowsAtItsEdge) {
    forms::ListBox* list = nullptr;
    open([&](forms::Window& window) {
        list = window.add<forms::ListBox>(u"studLIST"_s, 120, 1200, 2415, 4545);
        // Sixty wide letters cannot fit in a list of 2415 / 15 = 161 pixels, so the row has to be
        // cut.
        list->addItem(QString(60, QChar(u'Ш')), 1);
    });
    const QRect row = list->visualItemRect(list->item(0));
    const int edge = list->viewport()->width() - 1;
    // Confirms that the text really overflows with the font in use; otherwise the last columns
    // would say nothing about cutting.
    ASSERT_GT(QFontMetrics(list->font()).horizontalAdvance(list->list(0)), edge);
    const QImage shown = list->viewport()->grab().toImage();
    // The last letters stand whole up to the edge: an elided row ends in "…", whose dots sit
    // on the baseline and leave the upper half of the row empty there.
    int inked = 0;
    // Looks at the last seven columns of the viewport, from two pixels below the row's top to just
    // above its middle. More than two dark pixels there mean letter strokes and not an ellipsis.
    for (int x = edge - 6; x <= edge; ++x) {
        for (int y = row.top() + 2; y < row.center().y(); ++y) {
            inked += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 2);
}

// A look at a whole window, as the user would see it. The picture goes to a temporary folder
// of the test's own, kept and named on the output when GB_KEEP_SNAPSHOT is set.
TEST_F(ControlsTest, ASnapshotOfAWindowShowsTextFontsAndPlaces) {
    forms::Window& w = open([](forms::Window& window) {
        window.setCaption(u"Информация об оценках"_s);
        window.setClientSize(9690, 7185);
        auto* date = window.add<forms::Label>(u"labNAW"_s, 0, 0, 1695, 225);
        date->setCaption(u"Сегодня: 05.10.2003 12:34:56"_s);
        const forms::Font heading{u"Verdana"_s, 14.25, true, true};
        // The tuples spell out one common type, with the u""_s literals as QString, so that the
        // braced list can be deduced. The shared top and height stay in the loop body.
        for (const auto& [name, caption, left, width] :
             {std::tuple{u"lab1"_s, u"Группы"_s, 120, 1335},
              std::tuple{u"Метка2"_s, u"Студенты"_s, 2640, 1695},
              std::tuple{u"Метка4"_s, u"Предметы"_s, 6840, 2055}}) {
            auto* label = window.add<forms::Label>(name, left, 840, width, 375);
            label->setCaption(caption);
            label->setFont(heading);
        }
        auto* groups = window.add<forms::ListBox>(u"GroupLIST"_s, 120, 1320, 1335, 3570);
        for (const auto& name : {u"ДРН-119"_s, u"ДРН-121"_s, u"ДРН-125"_s}) {
            // listCount() is read before the row is added, so the numbers passed run 1, 2, 3.
            groups->addItem(name, groups->listCount() + 1);
        }
        groups->setListIndex(1);
        auto* students = window.add<forms::ListBox>(u"StudLIST"_s, 1680, 1320, 4095, 3570);
        students->addItem(u"Иванов Иван Иванович"_s, 1);
        students->addItem(u"Петрова Анна Сергеевна"_s, 2);
        auto* subjects = window.add<forms::ComboBox>(u"cmbPREDM"_s, 6000, 1320, 3615, 315);
        subjects->setComboStyle(forms::ComboBox::Style::DropDownList);
        subjects->addItem(u"Математика"_s, 1);
        auto* wide = window.add<forms::CommandButton>(u"btnEXCEL"_s, 120, 5640, 1335, 615);
        wide->setCaption(u"Посмотреть таблицу Excel"_s);
        auto* off = window.add<forms::CommandButton>(u"btnStat"_s, 3600, 6600, 1575, 495);
        off->setCaption(u"Статистика"_s);
        // Disabled so that the picture also shows the greyed look beside an enabled button.
        off->setEnabled(false);
        auto* frame = window.add<forms::Frame>(u"Рамка1"_s, 6000, 5040, 2535, 615);
        frame->setCaption(u"Выберите семестр"_s);
        frame->add<forms::OptionButton>(u"Опция1"_s, 240, 240, 1335, 255)->setCaption(u"первый"_s);
        frame->add<forms::OptionButton>(u"Опция2"_s, 1440, 240, 975, 255)->setCaption(u"второй"_s);
        auto* line = window.addLine(u"Line1"_s, 0, 5400, 5900, 5400);
        line->setBorderWidth(3);
    });
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(646, 479));
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"forms-snapshot.png"_s);
    EXPECT_TRUE(shot.save(path));
    // A variable that is set but empty counts as not set, so it needs some value for the picture
    // to be kept.
    if (!qEnvironmentVariableIsEmpty("GB_KEEP_SNAPSHOT")) {
        // Has to happen before dir goes out of scope, as its destructor would otherwise remove the
        // folder together with the picture.
        dir.setAutoRemove(false);
        std::printf("snapshot: %s\n", qPrintable(path));
    }
}
