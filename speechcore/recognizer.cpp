#include "recognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

namespace vx::speechcore {

Recognizer::Recognizer(const ModelPaths& model)
{
    // PocketSphinx reports every step of loading on stderr; the core speaks for itself.
    err_set_logfp(nullptr);
    const std::string hmm = model.acousticModel.toStdString();
    const std::string lm = model.languageModel.toStdString();
    const std::string dict = model.dictionary.toStdString();
    config_ = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict",
                          dict.c_str(), nullptr);
    if (config_) decoder_ = ps_init(config_);
    if (!decoder_ || ps_start_utt(decoder_) < 0) {
        if (decoder_) ps_free(decoder_);
        if (config_) cmd_ln_free_r(config_);
        throw RecognizerError("cannot load the speech model " + hmm);
    }
}

Recognizer::~Recognizer()
{
    ps_end_utt(decoder_);
    ps_free(decoder_);
    cmd_ln_free_r(config_);
}

void Recognizer::process(const std::int16_t* samples, std::size_t count)
{
    ps_process_raw(decoder_, samples, count, FALSE, FALSE);
}

bool Recognizer::inSpeech() const
{
    return ps_get_in_speech(decoder_) != 0;
}

std::string Recognizer::partialText() const
{
    const char* hypothesis = ps_get_hyp(decoder_, nullptr);
    return hypothesis ? hypothesis : "";
}

std::string Recognizer::endSentence()
{
    ps_end_utt(decoder_);
    const char* hypothesis = ps_get_hyp(decoder_, nullptr);
    std::string text = hypothesis ? hypothesis : "";
    ps_start_utt(decoder_);
    return text;
}

} // namespace vx::speechcore
