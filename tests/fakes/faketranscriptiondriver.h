#pragma once
// A fake of a transcription step's caller (run/transcriptionsteps.h): it notes each wait
// and its passes, paces them with a short sleep, runs the test's `eachPass`, and gives
// up after a given number of passes (never when that is negative), as a window that is
// closed mid-wait does.

#include "transcriptionsteps.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <thread>

namespace vx::test {

class FakeTranscriptionDriver : public TranscriptionDriver
{
public:
    void waitStarted(const QString& what, double seconds) override
    {
        waits << what;
        lastSeconds = seconds;
        waiting = true;
    }
    void waitEnded() override { waiting = false; }
    void waitingForConverter() override { pass(); }
    void waitingForCore() override { pass(); }
    bool abandoned() const override { return giveUpAfter >= 0 && passes >= giveUpAfter; }

    QStringList waits; // the `what` of each wait begun
    double lastSeconds = 0;
    bool waiting = false;
    int passes = 0;
    int giveUpAfter = -1;
    std::function<void()> eachPass;

private:
    void pass()
    {
        ++passes;
        if (eachPass) eachPass();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};

} // namespace vx::test
