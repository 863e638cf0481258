#pragma once
// For GoogleTest programs that use the audio library: opens it once for the whole
// program on the null output (a simulated clock, no sound card) and frees it at the end.

#include "bass.h"
#include "nulloutput.h"

#include <gtest/gtest.h>

#include <memory>

namespace vx::test {

class NullAudioLibrary : public testing::Environment
{
public:
    void SetUp() override
    {
        vx::audio::installOutput(std::make_unique<vx::audio::NullOutput>());
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override { BASS_Free(); }
};

} // namespace vx::test
