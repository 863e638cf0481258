/*
 * Reports a size that does not depend on the text and paints only as much of the text's end as
 * fits.
 */
#include "statusline.h"

#include <QPainter>
#include <QStyle>

namespace vx {

QSize StatusLine::sizeHint() const
{
    return minimumSizeHint();
}

QSize StatusLine::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // The width is the margins alone; the height is one line of the font plus margins.
    return {margins.left() + margins.right(), fontMetrics().height() + margins.top() + margins.bottom()};
}

QString StatusLine::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideLeft, contentsRect().width());
}

void StatusLine::paintEvent(QPaintEvent*)
{
    // Replaces QLabel's own painting, which would use the whole text().
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

} // namespace vx
