#include "fittinglabel.h"

#include <QPainter>
#include <QStyle>

namespace vx {
namespace {

QString shownText(const QString& text)
{
    return QString(text).remove(QChar('\r'));
}

} // namespace

QSize FittingLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {QLabel::minimumSizeHint().width(), margins.top() + margins.bottom()};
}

QFont FittingLabel::shownFont() const
{
    const QString text = shownText(this->text());
    const QRect room = contentsRect();
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    QFont font = this->font();
    // Sizes in pixels or in points, as the font was given.
    const bool pixels = font.pixelSize() > 0;
    const int given = pixels ? font.pixelSize() : font.pointSize();
    const int smallest = pixels ? smallestPixelSize : smallestPointSize;
    for (int size = given; size >= smallest; --size) {
        pixels ? font.setPixelSize(size) : font.setPointSize(size);
        if (QFontMetrics(font).boundingRect(room, flags, text).height() <= room.height()) break;
    }
    return font;
}

void FittingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(shownFont());
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), shownText(text()),
                          foregroundRole());
}

} // namespace vx
