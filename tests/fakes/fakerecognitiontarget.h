#pragma once
// A fake of what the result channel shows beside the transcripts (run/resultchannel.h):
// a status line that holds a failure against progress texts, as the main window's
// does, and the texts handed to the command matcher, in order: the first 64 of them
// (and how many there were), so that a flood does not weigh on a test's memory figures.

#include "resultchannel.h"

#include <QStringList>

namespace vx::test {

class FakeRecognitionTarget : public RecognitionTarget
{
public:
    void showProgress(const QString& text) override
    {
        if (!failureHeld) status = text;
    }
    void passOn(const QString& text) override
    {
        if (passedOn.size() < 64) passedOn << text;
        ++passedOnCount;
    }

    QString status;
    bool failureHeld = false;
    QStringList passedOn;
    int passedOnCount = 0;
};

} // namespace vx::test
