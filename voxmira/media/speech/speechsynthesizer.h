#pragma once
// Text to speech with eSpeak NG and its Mandarin voice ("cmn"): the whole text is
// synthesised at once into 16-bit mono samples. A sentence takes a few milliseconds,
// so callers on the user-interface thread do not wait noticeably.
//
// eSpeak NG is one engine per process; calls from several threads take turns.

#include <cstdint>
#include <string>
#include <vector>

namespace vx::speech {

struct SynthesizedSpeech
{
    std::vector<std::int16_t> samples; // mono
    int rate = 22050;                  // samples per second
    bool ok = false;                   // false: no engine, voice or data (samples empty)
};

// utf8 is plain text; eSpeak's markup is not interpreted.
SynthesizedSpeech synthesize(const std::string& utf8);

} // namespace vx::speech
