/*
 * Turns text into samples with one engine for the whole process, set up on the first call and used
 * under its lock. The synthesis call hands its sound in pieces to a callback, which appends them
 * to the vector passed along as user data. The result is therefore complete when that call
 * returns.
 */
#include "speechsynthesizer.h"

#include <espeak-ng/espeak_ng.h>
#include <mutex>

namespace vx::speech {

namespace {

constexpr const char* kVoice = "cmn"; // Mandarin

struct Engine
{
    std::mutex lock;
    bool ready = false;
    int rate = 22050;

    Engine()
    {
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_InitializePath(nullptr);
        if (espeak_ng_Initialize(&context) != ENS_OK) {
            espeak_ng_ClearErrorContext(&context);
            return;
        }
        if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) return;
        if (espeak_ng_SetVoiceByName(kVoice) != ENS_OK) return;
        espeak_SetSynthCallback(&Engine::collect);
        rate = espeak_ng_GetSampleRate();
        ready = rate > 0;
    }

    // Receives the samples of the running synthesis; user_data is the target vector.
    static int collect(short* wav, int count, espeak_EVENT* events)
    {
        if (wav && count > 0 && events) {
            auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
            out->insert(out->end(), wav, wav + count);
        }
        return 0; // go on
    }
};

Engine& engine()
{
    // Setup is tried once: after a failure ready stays false, and later calls return without
    // samples.
    static Engine instance;
    return instance;
}

} // namespace

SynthesizedSpeech synthesize(const std::string& utf8)
{
    Engine& e = engine();
    std::lock_guard guard(e.lock);
    SynthesizedSpeech speech;
    speech.rate = e.rate;
    if (!e.ready) return speech;
    const espeak_ng_STATUS status = espeak_ng_Synthesize(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                                         espeakCHARS_UTF8, nullptr, &speech.samples);
    speech.ok = status == ENS_OK;
    // A failure midway may leave pieces already collected; they are dropped so that samples is
    // empty whenever ok is false.
    if (!speech.ok) speech.samples.clear();
    return speech;
}

} // namespace vx::speech
