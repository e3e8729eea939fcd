#pragma once
// A window of the program. Each window class derives from Form and exists once for the run; its
// C++ object keeps the window's own values, while its controls exist only while it is loaded:
// load() builds them afresh and runs Form_Load, unload() runs Form_Unload and discards them.
#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/forms/Control.h"
#include "platform/forms/Font.h"
#include "platform/forms/Runtime.h"

namespace forms {

class Form;

enum class Border { Sizable, FixedSingle, None };
enum class StartPosition { Default, CenterScreen, CenterOwner };

// The top-left corner of a window's frame (its client area with the given frame margins around
// it) that stands centred in an area, as the desktop centres a whole window.
QPoint centredFrame(const QRect& area, const QSize& client, const QMargins& frame);

// The window widget, handed to Form::build(). Its size is the size of its client area; the
// controls keep their places when it is resized. The window settings are meant for build().
class Window : public QWidget, public Container {
    Q_OBJECT
public:
    Window(Runtime& rt, Form& form);

    void setCaption(const QString& caption);
    QString caption() const { return windowTitle(); }
    void setClientSize(int widthTwips, int heightTwips);
    // Only a sizable border has the minimise and maximise buttons. A fixed single border without
    // a title bar is a one-pixel line drawn on the edge of the window.
    void setBorder(Border border);
    void setControlBox(bool on);
    void setStartPosition(StartPosition position) { startPosition_ = position; }
    void setShowInTaskbar(bool on);
    void setBackColor(const QColor& color);
    void setFont(const Font& font) { QWidget::setFont(font.toQFont()); }
    // A picture drawn on the window itself from the top-left corner.
    void setPicture(const QImage& picture);
    void loadPicture(const QString& path);

Q_SIGNALS:
    // Hidden by the program (not minimised by the user).
    void becameHidden();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class Form;
    void placeOnFirstShow();
    QRect centringArea() const;
    QMargins frame() const;
    QMargins expectedFrame() const;
    void placeFrame(const QRect& area, const QMargins& margins);
    void detachAll();
    bool hasTitleBar() const;
    void applyFlags();
    void applySize();

    Runtime& rt_;
    Form* form_;
    QSize clientSize_;
    Border border_ = Border::Sizable;
    bool controlBox_ = true;
    bool inTaskbar_ = true;
    StartPosition startPosition_ = StartPosition::Default;
    bool placed_ = false;
    QImage picture_;
};

class Form {
public:
    // name: the window's name, given to the window widget as its object name.
    Form(Runtime& rt, QString name);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    const QString& name() const { return name_; }
    // Builds the controls and runs Form_Load, unless the window is loaded. After the end of
    // the program only the controls are built, outside a handler; inside one it stops.
    void load();
    // Loads, then shows the window modeless and brings it to the front.
    void show();
    // Raises and activates the window once `other` stands on the screen: at once when it does
    // already, else as soon as the window system has put it there.
    void bringInFrontOf(const Form& other);
    // Loads and shows the window, then waits until it has been hidden or unloaded.
    void showModal();
    // Hides the window; it keeps its controls and their contents.
    void hide();
    // Runs Form_Unload, then discards the controls with their contents.
    void unload();
    bool isLoaded() const { return window_ != nullptr; }
    bool isVisible() const;
    // The window widget while loaded, else nullptr.
    Window* window() const { return window_; }

protected:
    Runtime& runtime() const { return rt_; }
    // Creates the controls, in the order of the window's control table.
    virtual void build(Window& window) = 0;
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

private:
    void discard();
    void showWindow();

    Runtime& rt_;
    QString name_;
    Window* window_ = nullptr;
    bool unloading_ = false;
};

}  // namespace forms
