#pragma once
// A picture control: holds one image and paints it stretched to the control's
// size, so a resized window shows the same picture larger or smaller.
// A left-button press released over the control is a click.

#include <QImage>
#include <QWidget>

namespace qrillo {

class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Null until someone draws on it.
    const QImage& picture() const { return m_picture; }
    QImage& picture() { return m_picture; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    bool m_pressed = false;
};

} // namespace qrillo
