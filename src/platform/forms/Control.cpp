/*
 * Hands control events to the run until the control is detached, converts widget geometry to and
 * from twips, and builds controls for their holder. Lines, buttons and labels pass through add()
 * and adopt() before their points, caption or handler is set.
 */
#include "platform/forms/Control.h"

#include "platform/forms/Controls.h"

namespace forms {

void Control::raiseFromCode(const Handler& handler) const {
    if (!detached_) {
        rt_.dispatch(handler);
    }
}

void Control::raiseFromQt(const Handler& handler) const {
    if (!detached_) {
        rt_.deliver(handler);
    }
}

Place placeOf(const QWidget& widget) {
    // Qt keeps geometry in whole pixels, so a place read back may differ by rounding from the
    // twips that were set.
    return Place::fromPixels(widget.geometry());
}

void setPlaceOf(QWidget& widget, const Place& place) {
    widget.setGeometry(place.toPixels());
}

void Container::adopt(QWidget& control, const QString& name, const Place& place) {
    control.setObjectName(name);
    control.setFont(host_->font());
    setPlaceOf(control, place);
    // Qt leaves a child hidden when its parent is already visible, so a control added later needs
    // this call to appear.
    control.show();
}

Line* Container::addLine(const QString& name, int x1, int y1, int x2, int y2) {
    Line* line = add<Line>(name, 0, 0, 0, 0);
    line->setPoints(x1, y1, x2, y2);
    return line;
}

CommandButton* Container::addButton(const QString& name, const QString& caption, const Place& place,
                                    Handler click) {
    auto* button = add<CommandButton>(name, place.left, place.top, place.width, place.height);
    button->setCaption(caption);
    button->onClick(std::move(click));
    return button;
}

Label* Container::addLabel(const QString& name, const QString& caption, const Place& place) {
    auto* label = add<Label>(name, place.left, place.top, place.width, place.height);
    label->setCaption(caption);
    return label;
}

Timer* Container::addTimer(const QString& name) {
    // Bypasses add(), so no place or font is set.
    auto* timer = new Timer(rt_, host_);
    timer->setObjectName(name);
    return timer;
}

}  // namespace forms
