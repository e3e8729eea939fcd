#pragma once
// The controls of the windows, apart from the lists (Lists.h). Each is the Qt widget with the
// behaviour the windows expect; visible, enabled and tooltip are Qt's own.
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include "platform/forms/Control.h"

namespace forms {

// Reads a picture file. A missing file is an ExternalFailure "file not found", a file that is
// no picture an ExternalFailure "invalid picture"; both name the file.
QImage readPicture(const QString& path);
// The same without a failure: a null picture when the file is missing or no picture.
QImage readPictureIfAny(const QString& path);

enum class Alignment { Left, Center };

class Label : public Widget<QLabel> {
    Q_OBJECT
public:
    Label(Runtime& rt, QWidget* parent);

    void setCaption(const QString& caption);
    QString caption() const { return text(); }
    void setForeColor(const QColor& color);
    void setBackColor(const QColor& color);
    // A transparent label shows what lies behind it.
    void setTransparent(bool on) { setAutoFillBackground(!on); }
    void setAlignment(Alignment alignment);
    // With autosize the label takes the size of its text on one line; without it the text
    // wraps at word boundaries within the label and what does not fit is cut off.
    void setAutoSize(bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fit();

    bool autoSize_ = false;
};

class CommandButton : public Widget<QPushButton> {
    Q_OBJECT
public:
    CommandButton(Runtime& rt, QWidget* parent);

    void setCaption(const QString& caption) { setText(caption); }
    QString caption() const { return text(); }
    void onClick(Handler handler) { click_ = std::move(handler); }

protected:
    // A caption wider than the button wraps onto further lines, as on the desktop.
    void paintEvent(QPaintEvent* event) override;

private:
    Handler click_;
};

// Option buttons with one holder (a frame, or the window) exclude each other.
class OptionButton : public Widget<QRadioButton> {
    Q_OBJECT
public:
    OptionButton(Runtime& rt, QWidget* parent);

    void setCaption(const QString& caption) { setText(caption); }
    QString caption() const { return text(); }
    bool value() const { return isChecked(); }
    // Selecting from code raises Click, as the user's selection does.
    void setValue(bool on);
    void onClick(Handler handler) { click_ = std::move(handler); }

private:
    Handler click_;
};

// A frame draws its caption on its top line, as the desktop does; the controls it holds stand
// at their places from its top-left corner.
class Frame : public Widget<QGroupBox>, public Container {
    Q_OBJECT
public:
    Frame(Runtime& rt, QWidget* parent);

    void setCaption(const QString& caption) {
        setTitle(caption);
        update();
    }
    QString caption() const { return title(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A black line drawn between two points of its holder; the mouse passes through it.
class Line : public Widget<QWidget> {
    Q_OBJECT
public:
    Line(Runtime& rt, QWidget* parent);

    void setPoints(int x1, int y1, int x2, int y2);  // twips
    void setBorderWidth(int pixels);
    int borderWidth() const { return width_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();

    QPoint from_;  // pixels in the holder
    QPoint to_;
    int width_ = 1;
};

// What an image and a picture box share: a picture read from a file, drawn from the top-left
// corner or scaled to the control.
class PictureControl : public Widget<QWidget> {
public:
    PictureControl(Runtime& rt, QWidget* parent) : Widget(rt, parent) {}

    void loadPicture(const QString& path);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    // Sizes the control to its picture when it is to take the picture's own size.
    void fitPicture();
    void paintEvent(QPaintEvent* event) override;

private:
    virtual bool takesPictureSize() const = 0;
    virtual bool stretchesPicture() const = 0;

    QImage picture_;
};

class Image : public PictureControl {
    Q_OBJECT
public:
    Image(Runtime& rt, QWidget* parent) : PictureControl(rt, parent) {}

    // Without stretching the control takes the picture's own size; with it the picture is
    // scaled to the control's size.
    void setStretch(bool on);
    bool stretch() const { return stretch_; }

private:
    bool takesPictureSize() const override { return !stretch_; }
    bool stretchesPicture() const override { return stretch_; }

    bool stretch_ = false;
};

// A borderless box with a back colour and a picture from its top-left corner; holds controls.
class PictureBox : public PictureControl, public Container {
    Q_OBJECT
public:
    PictureBox(Runtime& rt, QWidget* parent);

    void setBackColor(const QColor& color);
    // Sizes the box to its picture, now and whenever the picture changes.
    void setAutoSize(bool on);

private:
    bool takesPictureSize() const override { return autoSize_; }
    bool stretchesPicture() const override { return false; }

    bool autoSize_ = false;
};

// Raises its Timer event every interval while enabled; an interval of 0 raises nothing. It
// belongs to its window and goes with it.
class Timer : public QObject, public Control {
    Q_OBJECT
public:
    Timer(Runtime& rt, QObject* parent);

    void setInterval(int ms);
    int interval() const { return interval_; }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void onTimer(Handler handler) { timer_ = std::move(handler); }
    void detach() override;

private:
    void restart();

    QTimer clock_;
    Handler timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

}  // namespace forms
