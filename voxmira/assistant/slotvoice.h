#pragma once
// The assistant's voice on the voice slot: each text puts a new voice into the slot (the
// one speaking falls silent) and is waited for while events are handled.
// User-interface thread only.

#include "assistant.h"
#include "voiceslot.h"

namespace vx {

class SlotVoice : public AssistantVoice
{
public:
    explicit SlotVoice(VoiceSlot& slot) : slot_(slot) {}

    void say(const QString& text) override;
    void answerWakeWord(const QString& text) override;

private:
    VoiceSlot& slot_;
};

} // namespace vx
