#include "platform/forms/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <utility>

#include "platform/forms/Controls.h"
#include "platform/forms/Expose.h"

namespace forms {

Window::Window(Runtime& rt, Form& form)
    : QWidget(nullptr, Qt::Window), Container(rt, this), rt_(rt), form_(&form) {
    QWidget::setFont(Font{}.toQFont());
    applyFlags();
}

void Window::setCaption(const QString& caption) {
    setWindowTitle(caption);
    applyFlags();
}

void Window::setClientSize(int widthTwips, int heightTwips) {
    clientSize_ = {twipsToPixels(widthTwips), twipsToPixels(heightTwips)};
    applySize();
}

void Window::setBorder(Border border) {
    border_ = border;
    applyFlags();
    applySize();
}

void Window::setControlBox(bool on) {
    controlBox_ = on;
    applyFlags();
}

void Window::setShowInTaskbar(bool on) {
    inTaskbar_ = on;
    applyFlags();
}

void Window::setBackColor(const QColor& color) {
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
    setAutoFillBackground(true);
}

void Window::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void Window::loadPicture(const QString& path) {
    setPicture(readPicture(path));
}

bool Window::hasTitleBar() const {
    // As on the desktop, the title bar goes away when there is neither a caption nor a
    // control box to show in it.
    return border_ != Border::None && (!windowTitle().isEmpty() || controlBox_);
}

void Window::applyFlags() {
    Qt::WindowFlags flags = inTaskbar_ ? Qt::Window : Qt::Tool;
    if (!hasTitleBar()) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (controlBox_) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool sizable = border_ == Border::Sizable;
            flags.setFlag(Qt::WindowMinimizeButtonHint, sizable);
            flags.setFlag(Qt::WindowMaximizeButtonHint, sizable);
        }
    }
    if (flags == windowFlags()) {
        return;
    }
    // Qt hides a window whose flags change; that is no hiding by the program.
    const bool shown = isVisible();
    const QSignalBlocker quiet(this);
    setWindowFlags(flags);
    if (shown) {
        show();
    }
}

void Window::applySize() {
    const QSize size = clientSize_.isValid() ? clientSize_ : this->size();
    if (border_ == Border::Sizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    } else {
        setFixedSize(size);
    }
}

QPoint centredFrame(const QRect& area, const QSize& client, const QMargins& frame) {
    const QSize outer = client.grownBy(frame);
    return {area.x() + (area.width() - outer.width()) / 2,
            area.y() + (area.height() - outer.height()) / 2};
}

void Window::placeOnFirstShow() {
    if (std::exchange(placed_, true) || startPosition_ == StartPosition::Default) {
        return;
    }
    const QRect area = centringArea();
    if (area.isNull()) {
        return;
    }
    create();  // the platform window knows its frame, where the platform knows it in advance
    const QMargins expected = expectedFrame();
    placeFrame(area, expected);
    if (!hasTitleBar()) {
        return;
    }
    // Under X11 the frame is known once the window manager has framed the window; a wrong
    // guess is put right then, unless the window manager placed the window by a rule of its own.
    const auto putRight = [this, area, expected, placed = geometry().topLeft()] {
        const QMargins framed = frame();
        if (framed != expected && geometry().topLeft() == placed) {
            placeFrame(area, framed);
        }
    };
    ExposeWatch::once(*windowHandle(), putRight, this);
}

QRect Window::centringArea() const {
    if (startPosition_ == StartPosition::CenterOwner) {
        if (const QWidget* owner = QApplication::activeWindow(); owner && owner != this) {
            return owner->frameGeometry();
        }
    }
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QMargins Window::frame() const {
    const QWindow* handle = windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

QMargins Window::expectedFrame() const {
    if (!hasTitleBar()) {
        return {};
    }
    if (const QMargins known = frame(); !known.isNull()) {
        return known;
    }
    // Under X11 a window has no frame until it is on the screen; a window on the screen with
    // the same decoration has the one it will get, and any title bar comes close.
    QMargins likely;
    int best = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* other = qobject_cast<const Window*>(widget);
        if (other == nullptr || other == this || !other->hasTitleBar() || !other->isVisible() ||
            !other->windowHandle()->isExposed()) {
            continue;
        }
        const bool alike = other->windowFlags() == windowFlags() && other->border_ == border_;
        if (const int likeness = alike ? 2 : 1; likeness > best) {
            best = likeness;
            likely = other->frame();
        }
    }
    return likely;
}

void Window::placeFrame(const QRect& area, const QMargins& margins) {
    // Qt takes a client area's place as it stands, frame known or not; move() would add the
    // frame as far as Qt knows it.
    const QPoint client =
        centredFrame(area, size(), margins) + QPoint(margins.left(), margins.top());
    setGeometry(QRect(client, size()));
}

void Window::detachAll() {
    form_ = nullptr;
    const auto children = findChildren<QObject*>();
    for (QObject* child : children) {
        if (auto* control = dynamic_cast<Control*>(child)) {
            control->detach();
        }
    }
}

void Window::closeEvent(QCloseEvent* event) {
    // The close box unloads the window through its handlers; Qt's own close is not used.
    event->ignore();
    if (Form* form = form_) {
        rt_.deliver([form] { form->unload(); });
    }
}

void Window::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        Q_EMIT becameHidden();
    }
}

void Window::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
    // The window manager draws no frame without a title bar; the desktop's single border is
    // then a line in the window frame colour.
    if (border_ == Border::FixedSingle && !hasTitleBar()) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

namespace {

template <class F>
class Finally {
public:
    explicit Finally(F f) : f_(std::move(f)) {}
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;
    ~Finally() { f_(); }

private:
    F f_;
};

}  // namespace

Form::Form(Runtime& rt, QString name) : rt_(rt), name_(std::move(name)) {
    rt_.enrol(this);
}

Form::~Form() {
    rt_.withdraw(this);
    if (window_ != nullptr) {
        window_->detachAll();
        delete window_;
    }
}

void Form::load() {
    if (window_ != nullptr) {
        return;
    }
    // After the end no handler runs, Form_Load included; outside any handler the controls are
    // still built, for the caller goes on to use them.
    rt_.leaveIfEnded();
    window_ = new Window(rt_, *this);
    window_->setObjectName(name_);
    build(*window_);
    rt_.dispatch([this] { Form_Load(); });
}

void Form::show() {
    load();
    showWindow();
}

void Form::showWindow() {
    if (window_ == nullptr || rt_.ended()) {
        return;
    }
    if (window_->isVisible()) {
        window_->raise();  // a window that comes up anew is in front already
    } else {
        rt_.comingUp(window_);
    }
    window_->placeOnFirstShow();
    window_->show();
    window_->activateWindow();
}

void Form::bringInFrontOf(const Form& other) {
    const auto toFront = [window = QPointer<Window>(window_), &rt = rt_] {
        Window* shown = window.data();
        if (shown != nullptr && shown->isVisible() && !rt.ended()) {
            shown->raise();
            shown->activateWindow();
        }
    };
    QWindow* behind = other.window_ != nullptr ? other.window_->windowHandle() : nullptr;
    // Under X11 the window manager puts a window that it maps late in front of the others.
    if (behind == nullptr || behind->isExposed() || !other.isVisible()) {
        toFront();
    } else {
        ExposeWatch::once(*behind, toFront, behind);
    }
}

void Form::showModal() {
    load();
    if (window_ == nullptr || rt_.ended()) {
        return;
    }
    Window& window = *window_;
    if (window.isVisible() && !window.isModal()) {
        window.hide();  // modality only takes effect on a hidden window
    }
    window.setWindowModality(Qt::ApplicationModal);
    showWindow();
    // The window may be unloaded, and so deleted, while the loop runs.
    const QPointer<Window> alive = &window;
    QEventLoop loop;
    QObject::connect(&window, &Window::becameHidden, &loop, &QEventLoop::quit);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (window.isVisible()) {
        rt_.runEventLoop([&loop] { loop.exec(); });
    }
    if (!alive.isNull()) {
        alive.data()->setWindowModality(Qt::NonModal);
    }
}

void Form::hide() {
    if (window_ != nullptr) {
        window_->hide();
    }
}

void Form::unload() {
    if (window_ == nullptr || unloading_) {
        return;
    }
    unloading_ = true;
    // The controls go even when the handler fails.
    const Finally discardControls([this] { discard(); });
    rt_.dispatch([this] { Form_Unload(); });
}

void Form::discard() {
    Window* window = std::exchange(window_, nullptr);
    unloading_ = false;
    window->detachAll();
    window->hide();
    // Unload often runs inside a handler of one of the window's own controls.
    window->deleteLater();
}

bool Form::isVisible() const {
    return window_ != nullptr && window_->isVisible();
}

}  // namespace forms
