// Qt's own texts (the buttons of the message boxes, a text field's context menu) in the
// language of the regional settings.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>
#include <ostream>

#include "platform/forms/Forms.h"
#include "support/Regional.h"

using namespace Qt::StringLiterals;

// Failures show the texts, not their code units.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// What the system's Russian catalogue of Qt says for a text.
QString russianCatalogue(const char* context, const char* text) {
    QTranslator catalogue;
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_ru.qm"_s;
    EXPECT_TRUE(catalogue.load(file)) << file.toStdString();
    return catalogue.translate(context, text);
}

// Waits, with a deadline, for the window that find() returns while the code under test keeps
// it open, reads it and closes it. Past the deadline every popup and modal window is closed so
// that the test goes on to report what is missing.
class WhileOpen : public QObject {
public:
    WhileOpen(std::function<QWidget*()> find, std::function<void(QWidget*)> readAndClose)
        : find_(std::move(find)), readAndClose_(std::move(readAndClose)) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        poll_.start();
    }
    bool seen() const { return seen_; }

    // Runs the event loop until the window has been read and closed, or the deadline passed.
    void wait() {
        while (poll_.isActive()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

private:
    void look() {
        if (QWidget* window = find_()) {
            poll_.stop();
            seen_ = true;
            readAndClose_(window);
        } else if (deadline_.hasExpired()) {
            poll_.stop();
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        }
    }

    std::function<QWidget*()> find_;
    std::function<void(QWidget*)> readAndClose_;
    QDeadlineTimer deadline_{10000};
    QTimer poll_;
    bool seen_ = false;
};

class QtTextsTest : public ::testing::Test {
protected:
    void translateFor(const QLocale& locale) { translator_.reset(forms::translateQtTexts(locale)); }

    // The texts of the standard context menu that the user's right click on a typed combo
    // box's text opens, without the shortcuts.
    QStringList contextMenu() {
        forms::ComboBox combo(rt, nullptr);
        combo.show();
        QLineEdit* text = combo.lineEdit();
        QStringList entries;
        WhileOpen menu([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                       [&entries](QWidget* window) {
                           for (const QAction* action : window->actions()) {
                               if (!action->isSeparator()) {
                                   entries << action->text().section(u'\t', 0, 0);
                               }
                           }
                           window->close();
                       });
        QContextMenuEvent click(QContextMenuEvent::Mouse, text->rect().center(),
                                text->mapToGlobal(text->rect().center()));
        QApplication::sendEvent(text, &click);
        menu.wait();
        EXPECT_TRUE(menu.seen()) << "no context menu";
        return entries;
    }

    forms::Runtime rt{u"Kelvane"_s, forms::Runtime::desktopHooks()};

private:
    // Leaves the application as it was: a translator removes itself when deleted.
    std::unique_ptr<QTranslator> translator_;
};

TEST_F(QtTextsTest, ErrorBoxButtonReadsAsTheRussianCatalogueUnderRussianSettings) {
    translateFor(testsupport::russianLocale());
    QStringList buttons;
    WhileOpen box([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                  [&buttons](QWidget* window) {
                      auto* message = static_cast<QMessageBox*>(window);
                      for (const QAbstractButton* button : message->buttons()) {
                          buttons << button->text();
                      }
                      message->button(QMessageBox::Ok)->click();
                  });
    rt.showError(u"Файл не найден: base.txt"_s);
    EXPECT_TRUE(box.seen()) << "no error box";
    EXPECT_EQ(buttons, QStringList{russianCatalogue("QPlatformTheme", "OK")});
}

TEST_F(QtTextsTest, TextContextMenuIsRussianUnderRussianSettings) {
    translateFor(testsupport::russianLocale());
    QStringList russian;
    for (const char* entry :
         {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}) {
        russian << russianCatalogue("QLineEdit", entry);
    }
    // The catalogue has its own words for these, so the menu shows whether it was loaded.
    ASSERT_EQ(russian.value(3), u"&Копировать"_s);
    EXPECT_EQ(contextMenu(), russian);
}

TEST_F(QtTextsTest, TextContextMenuStaysEnglishUnderEnglishSettings) {
    translateFor(testsupport::englishLocale());
    EXPECT_EQ(contextMenu(), (QStringList{u"&Undo"_s, u"&Redo"_s, u"Cu&t"_s, u"&Copy"_s,
                                          u"&Paste"_s, u"Delete"_s, u"Select All"_s}));
}

}  // namespace
