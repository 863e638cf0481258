/*
 * Keeps the picture last handed over, scales it to the widget's rectangle at each paint, and turns
 * paints and mouse presses into signals.
 */
#include "wavestrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace vx {

WaveStrip::WaveStrip(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void WaveStrip::setPicture(const QImage& picture)
{
    // Requests no repaint itself: the picture shows at the next paint event.
    picture_ = picture;
}

void WaveStrip::paintEvent(QPaintEvent*)
{
    if (!picture_.isNull()) {
        QPainter painter(this);
        painter.drawImage(rect(), picture_);
    }
    emit painted();
}

void WaveStrip::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->position().toPoint());
}

} // namespace vx
