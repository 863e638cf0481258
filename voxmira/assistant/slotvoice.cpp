#include "slotvoice.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace vx {

void SlotVoice::say(const QString& text)
{
    const VoiceSlot::Voice voice = slot_.speak(text);
    do {
        QCoreApplication::processEvents();
    } while (!voice->WaitUntilDone(10));
    slot_.empty(voice);
}

void SlotVoice::answerWakeWord(const QString& text)
{
    const VoiceSlot::Voice voice = slot_.speak(text);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QCoreApplication::processEvents();
    } while (!voice->WaitUntilDone(10));
    slot_.empty(voice);
}

} // namespace vx
