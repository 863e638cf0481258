/*
 * Paints the program's pictures in code at the pixel size asked for. The banner is a left-to-right
 * gradient with three faint sine curves over it. The logo and the window icon share one design: a
 * rounded ruby square, then a row of white bars from a common helper. That helper replaces the
 * painter's pen and brush and leaves them changed, so callers draw the square first.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vx {
namespace {

const QColor graphite(0x26, 0x28, 0x2c);
const QColor ruby(0x9b, 0x1b, 0x30);

// A few bars of a waveform, the mark of the program.
void drawWaveMark(QPainter& painter, const QRectF& area, const QColor& colour)
{
    const int bars = 9;
    const double step = area.width() / bars;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < bars; ++i) {
        // The absolute sine keeps the level between 0.25 and 1, so no bar vanishes; bar 0 gets
        // 0.25 + 0.75 * sin(0.4), about 0.54 of the height.
        const double level = 0.25 + 0.75 * std::fabs(std::sin(i * 0.9 + 0.4));
        const double h = area.height() * level;
        const QRectF bar(area.left() + i * step + step * 0.2, area.center().y() - h / 2, step * 0.6, h);
        painter.drawRoundedRect(bar, step * 0.3, step * 0.3);
    }
}

} // namespace

QPixmap bannerPicture(QSize size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0.0, graphite);
    gradient.setColorAt(0.6, QColor(0x3a, 0x20, 0x28));
    gradient.setColorAt(1.0, ruby);
    painter.fillRect(pixmap.rect(), gradient);
    // Faint sound waves across the banner.
    painter.setPen(QPen(QColor(255, 255, 255, 28), 2));
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath path;
        const double mid = size.height() * (0.35 + 0.15 * wave);
        path.moveTo(0, mid);
        // Points lie 8 pixels apart, so a 1355 wide banner has its last one at 1352.
        for (int x = 0; x <= size.width(); x += 8)
            path.lineTo(x, mid + std::sin(x / (40.0 + 15 * wave) + wave) * size.height() * 0.12);
        painter.drawPath(path);
    }
    return pixmap;
}

QPixmap logoPicture(QSize size)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined content; without this fill the area around the badge could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = size.height() * 0.8;
    // Only the height sets the badge: at 200 by 75 it is 60 square, 7.5 from the left and top.
    const QRectF badge(size.height() * 0.1, size.height() * 0.1, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ruby);
    painter.drawRoundedRect(badge, side * 0.2, side * 0.2);
    drawWaveMark(painter, badge.adjusted(side * 0.15, side * 0.2, -side * 0.15, -side * 0.2), Qt::white);
    // The badge alone: in the narrow assistant window the title would run over a word here.
    return pixmap;
}

QIcon windowIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ruby);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    drawWaveMark(painter, QRectF(10, 12, 44, 40), Qt::white);
    return QIcon(pixmap);
}

} // namespace vx
