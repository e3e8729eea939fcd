/*
 * An event filter waits for a window's first expose, takes itself off and queues the callback with
 * itself as context, so deleting the watch also drops a call still queued.
 */
#include "platform/forms/Expose.h"

#include <QEvent>

#include <utility>

namespace forms {

ExposeWatch::ExposeWatch(QWindow& window, std::function<void()> exposed, QObject* parent)
    : QObject(parent), window_(&window), exposed_(std::move(exposed)) {
    window.installEventFilter(this);
}

ExposeWatch::~ExposeWatch() {
    if (QWindow* window = window_.data()) {
        window->removeEventFilter(this);
    }
}

void ExposeWatch::once(QWindow& window, std::function<void()> exposed, QObject* parent) {
    // Starts with an empty callback, since the real one has to capture the watch it deletes.
    auto* watch = new ExposeWatch(window, {}, parent);
    watch->exposed_ = [watch, exposed = std::move(exposed)] {
        exposed();
        watch->deleteLater();  // it is still running this call
    };
}

bool ExposeWatch::eventFilter(QObject* watched, QEvent* event) {
    // Expose events also arrive when a window stops being exposed, hence the isExposed() test.
    if (event->type() == QEvent::Expose && watched == window_.data() && window_->isExposed()) {
        watched->removeEventFilter(this);
        // Queued, so that the window handles its expose first.
        QMetaObject::invokeMethod(
            this, [this] { exposed_(); }, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace forms
