#include "wavestrip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

constexpr int kMinMarkWidth = 6; // a word said quickly, or a point, can still be clicked
constexpr int kBarHeight = 6;

} // namespace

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

void WaveStrip::setMarks(const QList<WaveMark>& marks, qint64 durationMs)
{
    marks_ = durationMs > 0 ? marks : QList<WaveMark>();
    durationMs_ = durationMs;
    update();
}

QRect WaveStrip::markRect(qsizetype index) const
{
    const WaveMark& mark = marks_[index];
    auto x = [&](qint64 ms) {
        return int(double(std::clamp<qint64>(ms, 0, durationMs_)) / durationMs_ * width());
    };
    int left = x(mark.startMs), right = x(mark.endMs);
    if (right - left < kMinMarkWidth) {
        const int middle = (left + right) / 2;
        left = middle - kMinMarkWidth / 2;
        right = left + kMinMarkWidth;
    }
    return QRect(QPoint(left, 0), QPoint(right - 1, height() - 1));
}

void WaveStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull()) painter.drawImage(pictureRect(), picture_);
    for (qsizetype i = 0; i < marks_.size(); ++i) {
        const QRect area = markRect(i);
        QColor band = marks_[i].colour;
        band.setAlpha(80);
        painter.fillRect(area, band);
        painter.fillRect(QRect(area.left(), 0, area.width(), kBarHeight), marks_[i].colour);
    }
    emit painted();
}

void WaveStrip::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        for (qsizetype i = marks_.size() - 1; i >= 0; --i)
            if (markRect(i).contains(at)) {
                emit markClicked(int(i));
                return;
            }
    emit pressed(event->button(), at);
}

} // namespace vx
