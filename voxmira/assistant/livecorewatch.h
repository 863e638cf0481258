#pragma once
// Keeps an eye on the speech core started for live listening, so the assistant never
// stands by deaf: an end at once (no model, no sound input) is seen before the
// greeting, a later end when it happens. User-interface thread only.

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <sys/types.h>

namespace vx {

class LiveCoreWatch : public QObject
{
    Q_OBJECT

public:
    explicit LiveCoreWatch(QObject* parent = nullptr);

    // Watches the core with this process identifier (as startProgram returned it, -1
    // when it could not be started) in place of any earlier one.
    void watch(pid_t pid);

    // Waits up to ms milliseconds with events handled. The problem to tell when the
    // core ended by then (listeningProblem), else empty; an end found here is not
    // signalled again.
    QString problemWithin(int ms);

signals:
    // The watched core ended by itself; problem says what is missing.
    void stoppedListening(const QString& problem);

private:
    // The exit code once the watched core has ended (the watch then ends), else nothing.
    std::optional<int> takeExitCode();
    void poll();

    pid_t pid_ = 0;
    bool watching_ = false;
    QTimer poll_;
};

} // namespace vx
