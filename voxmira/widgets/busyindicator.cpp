/*
 * Shows a moving bar beside a label that a timer keeps current. start stores the task and length,
 * restarts the clock and starts the timer; stop halts the timer and hides the widget, and the next
 * start counts from 0:00 again.
 */
#include "busyindicator.h"

#include "fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace vx {

QString clockText(double seconds)
{
    // Negative times count as 0 and fractions are cut off: 67.9 becomes 67 and gives "1:07".
    // Minutes are not carried into hours, so 3600 gives "60:00".
    const qint64 whole = qint64(std::max(seconds, 0.0));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QChar('0'));
}

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("busyIndicator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 6, 1);
    layout->setSpacing(6);
    label_ = new QLabel;
    label_->setFont(yaheiFont(12));
    bar_ = new QProgressBar;
    bar_->setRange(0, 0); // the length of the work is not known: a moving bar
    bar_->setTextVisible(false);
    bar_->setFixedSize(90, 10);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    timer_ = new QTimer(this);
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &BusyIndicator::update);
    hide();
}

void BusyIndicator::start(const QString& what, double recordingSeconds)
{
    what_ = what;
    recordingSeconds_ = recordingSeconds;
    elapsed_.start();
    // Fills the label at once; the first timeout comes 250 ms later, and until then the text of
    // the previous task would show.
    update();
    timer_->start();
    show();
}

void BusyIndicator::stop()
{
    timer_->stop();
    hide();
}

QString BusyIndicator::text() const
{
    return label_->text();
}

// Hides QWidget::update() inside this class: calling update() here rewrites the label and does not
// merely schedule a repaint.
void BusyIndicator::update()
{
    QString text = what_ + QChar(' ') + clockText(elapsed_.elapsed() / 1000.0);
    if (recordingSeconds_ > 0) text += QStringLiteral(" / ") + clockText(recordingSeconds_);
    label_->setText(text);
}

} // namespace vx
