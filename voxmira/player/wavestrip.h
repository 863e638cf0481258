#pragma once
// A paint box for a waveform picture: paints the picture stretched over its whole
// area, so the panel's caption shows through while the picture is empty, and over it
// the marks it is given (stretches of the recording in milliseconds, each a coloured
// band with a bar at the top; a point gets a band a few pixels wide). Reports paints
// and mouse presses to its window: a left press on a mark as that mark's click.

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

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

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
};

} // namespace vx
