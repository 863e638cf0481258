#pragma once
// PocketSphinx decoding of a continuous 16 kHz mono stream, one sentence at a time.
//
// The decoder's voice activity detector drops silence and tells whether speech is
// going on; between sentences the decoder keeps an utterance open, so audio can be
// fed at any time. Loading a model takes a second or two. Not thread-safe.

#include "modelsettings.h"

#include <cstdint>
#include <stdexcept>
#include <string>

struct ps_decoder_s;
struct cmd_ln_s;

namespace vx::speechcore {

class RecognizerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Recognizer
{
public:
    // Throws RecognizerError when the model cannot be loaded.
    explicit Recognizer(const ModelPaths& model);
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    void process(const std::int16_t* samples, std::size_t count);
    bool inSpeech() const;

    // The words recognised so far in the current sentence, blank-separated.
    std::string partialText() const;

    // Ends the current sentence and returns its final words; the next sentence begins.
    std::string endSentence();

private:
    cmd_ln_s* config_ = nullptr;
    ps_decoder_s* decoder_ = nullptr;
};

} // namespace vx::speechcore
