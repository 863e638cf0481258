#pragma once
// A busy indicator for long work whose end is not known: a moving bar and what is
// being done, with the time spent against a length ("识别答卷 0:07 / 0:25", as the main
// window shows while a scoring run waits for the speech core). It updates itself from
// a timer, so it moves whenever events are handled. Hidden when idle.

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace vx {

class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    // Shows `what` and starts counting; recordingSeconds <= 0 leaves the length out.
    void start(const QString& what, double recordingSeconds);
    void stop();

    QString text() const;

private:
    void update();

    QProgressBar* bar_ = nullptr;
    QLabel* label_ = nullptr;
    QTimer* timer_ = nullptr;
    QElapsedTimer elapsed_;
    QString what_;
    double recordingSeconds_ = 0;
};

// "m:ss", as the busy indicator shows times.
QString clockText(double seconds);

} // namespace vx
