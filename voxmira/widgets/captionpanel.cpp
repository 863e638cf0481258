/*
 * Keeps a caption and paints it, wrapped and centred, inside the frame's contents rectangle.
 */
#include "captionpanel.h"

#include <QPainter>

namespace vx {

CaptionPanel::CaptionPanel(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
}

void CaptionPanel::setText(const QString& text)
{
    text_ = text;
    // Schedules a repaint; changing text_ alone would leave the old caption on screen.
    update();
}

void CaptionPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (text_.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

} // namespace vx
