#pragma once
// What every control adds to its Qt class: the run whose handlers it raises, places and sizes in
// twips and fonts by name; and what every holder of controls (window, frame, picture box)
// offers: add<T>() places a control by left, top, width and height in twips and names it.
#include <QString>
#include <QWidget>

#include "platform/forms/Font.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Twips.h"

namespace forms {

class CommandButton;
class Label;
class Line;
class Timer;

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    // The window is being unloaded: nothing more is raised.
    virtual void detach() { detached_ = true; }

protected:
    explicit Control(Runtime& rt) : rt_(rt) {}
    Runtime& runtime() const { return rt_; }
    bool detached() const { return detached_; }

    // An event that the program's code raises (a row set from code): it runs inside the
    // handler that raised it.
    void raiseFromCode(const Handler& handler) const;
    // An event that arrives through Qt: the user's doing, or a timer.
    void raiseFromQt(const Handler& handler) const;

private:
    Runtime& rt_;
    bool detached_ = false;
};

Place placeOf(const QWidget& widget);
void setPlaceOf(QWidget& widget, const Place& place);

template <class QtWidget>
class Widget : public QtWidget, public Control {
public:
    Widget(Runtime& rt, QWidget* parent) : QtWidget(parent), Control(rt) {}

    void setFont(const Font& font) { QtWidget::setFont(font.toQFont()); }

    Place place() const { return placeOf(*this); }
    void setPlace(const Place& place) { setPlaceOf(*this, place); }
    int leftTwips() const { return place().left; }
    int topTwips() const { return place().top; }
    int widthTwips() const { return place().width; }
    int heightTwips() const { return place().height; }
    void moveTwips(int left, int top) { setPlace({left, top, widthTwips(), heightTwips()}); }
    void setWidthTwips(int width) { setPlace({leftTwips(), topTwips(), width, heightTwips()}); }
    void setHeightTwips(int height) { setPlace({leftTwips(), topTwips(), widthTwips(), height}); }
};

class Container {
public:
    // T is a control class constructed from (Runtime&, QWidget* parent). The control takes the
    // holder's font, as a control placed on a window takes the window's.
    template <class T>
    T* add(const QString& name, int left, int top, int width, int height) {
        T* control = new T(rt_, host_);
        adopt(*control, name, Place{left, top, width, height});
        return control;
    }
    // A command button with its caption and its Click (none: pressing it does nothing).
    CommandButton* addButton(const QString& name, const QString& caption, const Place& place,
                             Handler click = {});
    // A label with its caption.
    Label* addLabel(const QString& name, const QString& caption, const Place& place);
    // A line from x1, y1 to x2, y2 in twips, one pixel wide until told otherwise.
    Line* addLine(const QString& name, int x1, int y1, int x2, int y2);
    Timer* addTimer(const QString& name);

protected:
    Container(Runtime& rt, QWidget* host) : rt_(rt), host_(host) {}
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    ~Container() = default;

private:
    void adopt(QWidget& control, const QString& name, const Place& place);

    Runtime& rt_;
    QWidget* host_;
};

}  // namespace forms
