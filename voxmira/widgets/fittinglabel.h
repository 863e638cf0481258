#pragma once
// A label of several lines that shows its whole text in the room its layout gives it:
// the font shrinks, down to a floor, rather than the label asking for more height. A
// plain word-wrapping label's minimum height is its whole text, so the score panel's
// sixteen lines made the main window taller than a 1366x768 screen and pushed the
// status line off it. Below the floor the text is cut at the bottom.

#include <QLabel>

namespace vx {

class FittingLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    static constexpr int smallestPointSize = 8, smallestPixelSize = 11;

    QSize minimumSizeHint() const override;

    // The font the text is shown in at the present size.
    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vx
