#pragma once
// A paint box for a waveform picture: paints the picture stretched over its area (or
// over the share of its width the picture's time takes of the strip's, from the left),
// so the panel's caption shows through while the picture is empty, and over it the
// marks it is given (stretches of the recording in milliseconds, the strip's width
// being the whole recording, each a coloured band with a bar at the top; a point gets
// a band a few pixels wide). Reports paints and mouse presses to its window: a left
// press on a mark as that mark's click.

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

namespace vx {

struct WaveMark
{
    qint64 startMs = 0;
    qint64 endMs = 0; // == startMs for a point
    QColor colour;
};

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

    // The marks over a recording of `durationMs` (its whole width); none when empty.
    void setMarks(const QList<WaveMark>& marks, qint64 durationMs);
    const QList<WaveMark>& marks() const { return marks_; }
    // The columns mark `index` covers, as painted and as a click finds it.
    QRect markRect(qsizetype index) const;

signals:
    void painted();
    void pressed(Qt::MouseButton button, QPoint position);
    void markClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QList<WaveMark> marks_;
    qint64 durationMs_ = 0;
    double share_ = 1;
};

} // namespace vx
