/*
 * Carries one flag from mouse press to release to recognise a click, and repaints the stored image
 * over the whole control.
 */
#include "picturebox.h"

#include <QMouseEvent>
#include <QPainter>

namespace qrillo {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    // Cleared on a release anywhere, so a press dragged outside cannot complete a later click.
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace qrillo
