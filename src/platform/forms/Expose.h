#pragma once
// The window system shows a window on the screen by exposing it. Under X11 that comes once the
// window manager has mapped the window, which may be well after the program showed it.
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

namespace forms {

// Calls `exposed` once, after the window system has first exposed the window and the window
// has painted for it. Nothing is called once the watch is gone; a parent takes it along.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow& window, std::function<void()> exposed, QObject* parent = nullptr);
    ~ExposeWatch() override;
    ExposeWatch(const ExposeWatch&) = delete;
    ExposeWatch& operator=(const ExposeWatch&) = delete;

    // A watch of its own that goes once it has called `exposed`, or with `parent` before that.
    static void once(QWindow& window, std::function<void()> exposed, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWindow> window_;
    std::function<void()> exposed_;
};

}  // namespace forms
