/*
 * Holds the current voice by shared ownership, so a caller still waiting on a replaced voice keeps
 * a valid object.
 */
#include "voiceslot.h"

namespace vx {

VoiceSlot::VoiceSlot(QObject* parent) : QObject(parent) {}

VoiceSlot::~VoiceSlot()
{
    if (voice_) voice_->silence();
}

VoiceSlot::Voice VoiceSlot::speak(const QString& text)
{
    if (voice_) voice_->silence();
    voice_ = std::make_shared<speech::SpeechVoice>();
    Voice voice = voice_;
    voice->Speak(text, speech::SpeechVoice::SVSFlagsAsync);
    emit speechStarted(text);
    return voice;
}

void VoiceSlot::empty(const Voice& voice)
{
    // Comparing pointers keeps a late caller from dropping its successor's voice.
    if (voice_ == voice) voice_.reset();
}

} // namespace vx
