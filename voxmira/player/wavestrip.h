#pragma once
// A paint box for a waveform picture: paints the picture stretched over its whole
// area and nothing else, so the panel's caption shows through while the picture is
// empty. Reports paints and mouse presses to its window.

#include <QImage>
#include <QWidget>

namespace vx {

class WaveStrip : public QWidget
{
    Q_OBJECT

public:
    explicit WaveStrip(const QString& name, QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

signals:
    void painted();
    void pressed(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

} // namespace vx
