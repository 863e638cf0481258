#include "wavestrip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vx {

WaveStrip::WaveStrip(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void WaveStrip::setPicture(const QImage& picture, double share)
{
    picture_ = picture;
    share_ = std::clamp(share, 0.0, 1.0);
}

QRect WaveStrip::pictureRect() const
{
    return {0, 0, int(std::lround(width() * share_)), height()};
}

void WaveStrip::paintEvent(QPaintEvent*)
{
    if (!picture_.isNull()) {
        QPainter painter(this);
        painter.drawImage(pictureRect(), picture_);
    }
    emit painted();
}

void WaveStrip::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->position().toPoint());
}

} // namespace vx
