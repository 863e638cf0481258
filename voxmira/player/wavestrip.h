#pragma once
// A paint box for a waveform picture: paints the picture stretched over its area (or
// over the share of its width the picture's time takes of the strip's, from the left)
// and nothing else, so the panel's caption shows through while the picture is empty.
// Reports paints and mouse presses to its window.

#include <QImage>
#include <QWidget>

namespace vx {

class WaveStrip : public QWidget
{
    Q_OBJECT

public:
    explicit WaveStrip(const QString& name, QWidget* parent = nullptr);

    // `share`: of the strip's width, 0 to 1.
    void setPicture(const QImage& picture, double share = 1);
    const QImage& picture() const { return picture_; }
    // Where the picture is painted.
    QRect pictureRect() const;

signals:
    void painted();
    void pressed(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    double share_ = 1;
};

} // namespace vx
