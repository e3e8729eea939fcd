/*
 * Ties Qt widgets to the program's handlers and gives them their own painting and sizing. Setters
 * store a value, then refit, repaint or restart from it. User actions and clock ticks reach a
 * handler through raiseFromQt, a selection made by code through raiseFromCode. Picture files go
 * through one reader, and a new picture is stored, fitted and repainted in a shared base whose
 * subclasses decide on sizing and scaling.
 */
#include "platform/forms/Controls.h"

#include <qdrawutil.h>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "platform/Failure.h"
#include "platform/Files.h"

namespace forms {

namespace {

// Opened by its own bytes, so that a name stored in Windows-1251 is found.
QImage pictureOf(const QString& path, bool& found) {
    QFile file;
    found = platform::openForReading(file, path);
    if (!found) {
        return {};
    }
    QImageReader reader(&file);
    // The format comes from the file's bytes, not its extension, so a PNG named x.bmp still loads.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

}  // namespace

QImage readPicture(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    bool found = false;
    // A missing file and an undecodable one both give a null picture; only the flag tells them
    // apart, so it is tested first.
    QImage picture = pictureOf(path, found);
    if (!found) {
        throw platform::ExternalFailure(QStringLiteral("Файл не найден: %1").arg(shown));
    }
    if (picture.isNull()) {
        throw platform::ExternalFailure(QStringLiteral("Недопустимое изображение: %1").arg(shown));
    }
    return picture;
}

QImage readPictureIfAny(const QString& path) {
    bool found = false;
    return pictureOf(path, found);
}

namespace {

// Works on a copy of the palette, so the other roles keep their colours; naming no colour group
// sets active, inactive and disabled alike.
void setColorRole(QWidget& widget, QPalette::ColorRole role, const QColor& color) {
    QPalette colors = widget.palette();
    colors.setColor(role, color);
    widget.setPalette(colors);
}

}  // namespace

Label::Label(Runtime& rt, QWidget* parent) : Widget(rt, parent) {
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
    setWordWrap(true);
    setAlignment(Alignment::Left);
    setAutoFillBackground(true);
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    fit();
}

void Label::setForeColor(const QColor& color) {
    setColorRole(*this, QPalette::WindowText, color);
}

void Label::setBackColor(const QColor& color) {
    setColorRole(*this, QPalette::Window, color);
}

void Label::setAlignment(Alignment alignment) {
    QLabel::setAlignment(Qt::AlignTop |
                         (alignment == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft));
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    // Wrapping goes off before fit(), because the sizeHint() of a wrapping label is not its
    // one-line size. Switching autosize off leaves the last size in place.
    setWordWrap(!on);
    fit();
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fit();
    }
}

void Label::fit() {
    if (autoSize_) {
        resize(sizeHint());
    }
}

CommandButton::CommandButton(Runtime& rt, QWidget* parent) : Widget(rt, parent) {
    connect(this, &QPushButton::clicked, this, [this] { raiseFromQt(click_); });
}

void CommandButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the button without its text, which it would not wrap; the text is put back
    // afterwards and drawn separately.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    option.text = text();
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         option.palette, isEnabled(), text(), QPalette::ButtonText);
}

OptionButton::OptionButton(Runtime& rt, QWidget* parent) : Widget(rt, parent) {
    // Only the button that becomes selected raises Click; the ones it clears raise nothing.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            raiseFromQt(click_);
        }
    });
}

void OptionButton::setValue(bool on) {
    if (on == isChecked()) {
        return;
    }
    {
        // Blocks this button's toggled signal, which would raise Click a second time beside
        // raiseFromCode. The neighbour being cleared is not blocked, but it reports false, which
        // its own connection ignores. The block ends before the handler runs.
        const QSignalBlocker quiet(this);
        // Qt keeps one of a group selected; clearing the selected one needs exclusion off.
        setAutoExclusive(on);
        setChecked(on);
        setAutoExclusive(true);
    }
    if (on) {
        raiseFromCode(click_);
    }
}

Frame::Frame(Runtime& rt, QWidget* parent) : Widget(rt, parent), Container(rt, this) {}

void Frame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched line through the middle of the caption's height, broken by the caption.
    const QRect box = rect().adjusted(0, metrics.height() / 2, 0, 0);
    qDrawShadeRect(&painter, box, palette(), true, 1, 0);
    if (title().isEmpty()) {
        return;
    }
    constexpr int kCaptionLeft = 8;
    constexpr int kCaptionGap = 2;
    const QRect text(kCaptionLeft, 0, metrics.horizontalAdvance(title()), metrics.height());
    // Must follow the etched line and precede the text, as it wipes the line behind the caption. A
    // 40-pixel caption at x = 8 clears x = 6 to 49.
    painter.fillRect(text.adjusted(-kCaptionGap, 0, kCaptionGap, 0), palette().window());
    style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(),
                          title(), QPalette::WindowText);
}

Line::Line(Runtime& rt, QWidget* parent) : Widget(rt, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::setPoints(int x1, int y1, int x2, int y2) {
    from_ = {twipsToPixels(x1), twipsToPixels(y1)};
    to_ = {twipsToPixels(x2), twipsToPixels(y2)};
    layOut();
}

void Line::setBorderWidth(int pixels) {
    width_ = std::max(pixels, 1);
    layOut();
}

void Line::layOut() {
    // The widget covers the line with its pen, centred on the two points.
    const int before = (width_ - 1) / 2;
    // An even width puts the odd pixel right and below: width 4 gives before 1 and after 2, so a
    // line from (10,20) to (50,20) gets a widget of 44 by 4 pixels at (9,19).
    const int after = width_ - 1 - before;
    const QRect span = QRect(from_, to_).normalized();
    setGeometry(span.adjusted(-before, -before, after, after));
    update();
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(Qt::black, width_);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const QPoint origin = pos();
    // The pen covers the pixels from "before" above or left of a point to "after" below or
    // right of it, so its middle lies half its width into the widget.
    const double middle = width_ / 2.0 - (width_ - 1) / 2;
    const QPointF shift(middle, middle);
    // For width 4 and points (10,20) and (50,20), origin is (9,19) and the shift 1.0, so the line
    // runs from (2,2) to (42,2), the middle of the 4-pixel height.
    painter.drawLine(QPointF(from_ - origin) + shift, QPointF(to_ - origin) + shift);
}

void PictureControl::loadPicture(const QString& path) {
    // A failure to read throws before setPicture runs, so the old picture stays.
    setPicture(readPicture(path));
}

void PictureControl::setPicture(const QImage& picture) {
    picture_ = picture;
    fitPicture();
    // Needed because a picture of the same size causes no resize and so no repaint.
    update();
}

void PictureControl::fitPicture() {
    if (takesPictureSize() && !picture_.isNull()) {
        resize(picture_.size());
    }
}

void PictureControl::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (stretchesPicture()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture_);
    } else {
        painter.drawImage(0, 0, picture_);
    }
}

void Image::setStretch(bool on) {
    stretch_ = on;
    fitPicture();
    update();
}

PictureBox::PictureBox(Runtime& rt, QWidget* parent)
    : PictureControl(rt, parent), Container(rt, this) {
    setAutoFillBackground(true);
}

void PictureBox::setBackColor(const QColor& color) {
    setColorRole(*this, QPalette::Window, color);
}

void PictureBox::setAutoSize(bool on) {
    autoSize_ = on;
    fitPicture();
}

Timer::Timer(Runtime& rt, QObject* parent) : QObject(parent), Control(rt) {
    connect(&clock_, &QTimer::timeout, this, [this] { raiseFromQt(timer_); });
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool on) {
    enabled_ = on;
    restart();
}

void Timer::detach() {
    Control::detach();
    clock_.stop();
}

// start() on a running clock begins a full interval anew, so setting even an unchanged value
// postpones the next event. An interval set while disabled is kept until the timer is enabled;
// once detached() holds, no setter starts the clock again.
void Timer::restart() {
    if (enabled_ && interval_ > 0 && !detached()) {
        clock_.start(interval_);
    } else {
        clock_.stop();
    }
}

}  // namespace forms
