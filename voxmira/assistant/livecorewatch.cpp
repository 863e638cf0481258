/*
 * Polls one process for its end and turns its exit code into a message. The timer and
 * problemWithin both go through takeExitCode, which hands out each end once, so whichever asks
 * first reports it.
 */
#include "livecorewatch.h"

#include "listeningproblem.h"
#include "processcontrol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

namespace vx {

namespace {
constexpr int kPollMs = 500;
}

LiveCoreWatch::LiveCoreWatch(QObject* parent) : QObject(parent)
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &LiveCoreWatch::poll);
}

void LiveCoreWatch::watch(pid_t pid)
{
    pid_ = pid;
    watching_ = true;
    poll_.start();
}

std::optional<int> LiveCoreWatch::takeExitCode()
{
    if (!watching_) return std::nullopt;
    // A pid of -1 or 0 has no process to ask, so the first call already yields coreNotStarted.
    const std::optional<int> code = pid_ > 0 ? startedProgramExitCode(pid_) : assistant::coreNotStarted;
    if (code) {
        watching_ = false;
        poll_.stop();
    }
    return code;
}

QString LiveCoreWatch::problemWithin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // watching_ is tested each round because processEvents can run poll(), which may take the exit
    // code first.
    while (watching_ && clock.elapsed() < ms) {
        if (const std::optional<int> code = takeExitCode()) return assistant::listeningProblem(*code);
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

void LiveCoreWatch::poll()
{
    if (const std::optional<int> code = takeExitCode())
        if (const QString problem = assistant::listeningProblem(*code); !problem.isEmpty())
            emit stoppedListening(problem);
}

} // namespace vx
