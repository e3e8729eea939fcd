/*
 * Paints a fixed, empty chart from back to front: white background and frame, grey plot area,
 * gridlines with their scale, then the two axes and the category ticks. Positions are worked out
 * from the widget's size and font at each paint, so nothing is kept between paints.
 */
#include "records/ChartArea.h"

#include <QPainter>

namespace {

constexpr int kValueSteps = 5;  // the scale 0 to 5
constexpr int kCategories = 4;  // intervals along the category axis
constexpr int kTick = 3;        // pixels

}  // namespace

ChartArea::ChartArea(forms::Runtime& rt, QWidget* parent) : Widget(rt, parent) {}

void ChartArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // With a one-pixel pen drawRect reaches one pixel past the width and height, so the frame
    // needs this smaller rectangle to stay inside the widget.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(area);

    // The plot area leaves room for the scale on the left and the tick marks below.
    const QFontMetrics metrics(font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("0")) + kTick + 4;
    const int top = metrics.height() / 2 + 6;
    const QRect plot(area.left() + labelWidth + 6, area.top() + top, area.width() - labelWidth - 18,
                     area.height() - 2 * top);
    if (plot.width() <= 0 || plot.height() <= 0) {
        return;
    }
    p.fillRect(plot, QColor(192, 192, 192));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(plot);

    p.setPen(Qt::black);
    for (int v = 0; v <= kValueSteps; ++v) {
        // Multiplying before dividing keeps rounding under a pixel: with bottom 109 and height
        // 100, v = 1 gives 89 and v = 5 gives 9.
        const int y = plot.bottom() - v * plot.height() / kValueSteps;
        if (v > 0 && v < kValueSteps) {
            p.drawLine(plot.left(), y, plot.right(), y);  // major gridline
        }
        p.drawLine(plot.left() - kTick, y, plot.left(), y);
        const QRect label(area.left() + 2, y - metrics.height() / 2, labelWidth - kTick - 2,
                          metrics.height());
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (int c = 0; c <= kCategories; ++c) {
        const int x = plot.left() + c * plot.width() / kCategories;
        p.drawLine(x, plot.bottom(), x, plot.bottom() + kTick);
    }
}
