/*
 * Paints the splash picture in memory with QPainter, without any image file. splashPicture picks
 * size, title and cover colour by edition, lays a gradient over the canvas, then has drawTitle and
 * drawBook paint on top of it. Both helpers leave their pen and font set on the shared painter, so
 * each sets its own before drawing.
 */
#include "start/SplashPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace store {
namespace {

void drawBook(QPainter& p, const QRectF& r, const QColor& cover) {
    // An open grade book: two pages with ruled lines and a few grades.
    const QRectF left(r.left(), r.top(), r.width() / 2 - 2, r.height());
    // Each page is 2 pixels short of the middle, so a 4-pixel strip of the cover stays visible
    // between them as the spine.
    const QRectF right(r.center().x() + 2, r.top(), r.width() / 2 - 2, r.height());
    p.setPen(QPen(cover.darker(150), 3));
    p.setBrush(cover);
    // The cover is drawn first and 8 pixels larger on each side, so the pages painted over it
    // leave a rim.
    p.drawRoundedRect(r.adjusted(-8, -8, 8, 8), 6, 6);
    p.setBrush(QColor(250, 248, 236));
    p.setPen(Qt::NoPen);
    p.drawRect(left);
    p.drawRect(right);
    p.setPen(QPen(QColor(150, 170, 200), 1));
    for (qreal y = r.top() + 18; y < r.bottom() - 6; y += 16) {
        p.drawLine(QPointF(left.left() + 6, y), QPointF(left.right() - 6, y));
        p.drawLine(QPointF(right.left() + 6, y), QPointF(right.right() - 6, y));
    }
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(13);
    f.setItalic(true);
    p.setFont(f);
    const char* marks[] = {"5", "4", "нб", "5", "3", "4", "5", "нб", "4", "5"};
    int i = 0;
    // The limit of 40 is tested only between rows, so a begun row is finished: the 305-wide book
    // has 6 marks a row and stops after 7 rows with 42, the 260-wide one has 5 and stops after 8
    // with 40.
    for (qreal y = r.top() + 15; y < r.bottom() - 10 && i < 40; y += 16) {
        for (qreal x = right.left() + 10; x < right.right() - 16; x += 24, ++i) {
            // 7 and 10 share no factor, so the index runs 0, 7, 4, 1, 8 and so on through all ten
            // marks before it repeats.
            const QString mark = QString::fromUtf8(marks[(i * 7) % 10]);
            p.setPen(mark == QStringLiteral("нб") ? QColor(190, 30, 30) : QColor(30, 50, 140));
            p.drawText(QPointF(x, y), mark);
        }
    }
    p.setPen(QColor(60, 60, 60));
    f.setItalic(false);
    p.setFont(f);
    const char* names[] = {"Иванов", "Петрова", "Сидоров", "Козлова", "Морозов", "Волкова"};
    qreal y = r.top() + 15;
    for (const char* name : names) {
        if (y > r.bottom() - 10) {
            break;
        }
        p.drawText(QPointF(left.left() + 8, y), QString::fromUtf8(name));
        y += 16;
    }
}

void drawTitle(QPainter& p, const QRectF& r, const QString& title, const QString& subtitle) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(34);
    p.setFont(f);
    p.setPen(QColor(240, 200, 80));
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, title);
    f.setBold(false);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(QColor(200, 210, 230));
    p.drawText(r.adjusted(0, 44, 0, 0), Qt::AlignHCenter | Qt::AlignTop, subtitle);
}

}  // namespace

QImage splashPicture(Edition edition) {
    const bool current = edition == Edition::Current;
    QImage image(current ? QSize(385, 395) : QSize(360, 260), QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), image.size());
    QLinearGradient glow(all.topLeft(), all.bottomLeft());
    glow.setColorAt(0, QColor(10, 20, 60));
    glow.setColorAt(1, Qt::black);
    p.fillRect(all, glow);
    const QString subtitle = QStringLiteral("Оценки и пропуски группы");
    if (current) {
        drawTitle(p, all.adjusted(0, 24, 0, 0), QStringLiteral("Kelvane"), subtitle);
        drawBook(p, QRectF(40, 120, 305, 230), QColor(120, 30, 40));
    } else {
        drawTitle(p, all.adjusted(0, 14, 0, 0), QStringLiteral("Orsolin"), subtitle);
        drawBook(p, QRectF(50, 100, 260, 140), QColor(30, 80, 50));
    }
    return image;
}

}  // namespace store
