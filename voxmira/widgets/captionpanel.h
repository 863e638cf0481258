#pragma once
// A panel that paints a caption centred on itself, under any children it holds.

#include <QFrame>

namespace vx {

class CaptionPanel : public QFrame
{
    Q_OBJECT

public:
    explicit CaptionPanel(const QString& name, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace vx
