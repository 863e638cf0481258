#pragma once
// The main window's status line: a clickable one-line label whose text may be as long as
// a recognised text is (up to 8192 bytes a datagram). It never asks for more width than
// its layout gives: a plain label's minimum width is its whole text, so a long partial
// text widened the window to tens of thousands of pixels, and its backing store to some
// hundred megabytes, for good. A text too long for the line shows its end (the newest
// words), elided at the start; text() stays the whole text.

#include "clickablelabel.h"

namespace vx {

class StatusLine : public ClickableLabel
{
    Q_OBJECT

public:
    using ClickableLabel::ClickableLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the line shows of text() in its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vx
