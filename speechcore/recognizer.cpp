#include "recognizer.h"

#include "leandictionary.h"
#include "memoryfile.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>

namespace vx::speechcore {
namespace {

const char* const expectedSearchName = "expected";

} // namespace

Recognizer::Recognizer(const ModelPaths& model) : model_(model)
{
    load(model, true, model.dictionary.toStdString());
}

Recognizer::Recognizer(const ModelPaths& model, const ExpectedSearch& expected)
    : model_(model), expected_(expected)
{
    load(model, false, model.dictionary.toStdString());
    listenFor(model, expected);
}

Recognizer::Recognizer(const Recognizer& first, const std::string& leanDictionary)
    : model_(first.model_), expected_(first.expected_), added_(first.added_)
{
    load(model_, !expected_, leanDictionary);
    if (!expected_) return;
    // Every word the first could pronounce is in the lean dictionary; the rest it could
    // not, and guessing against fewer words would find no more.
    ExpectedSearch known = *expected_;
    known.guess = nullptr;
    listenFor(model_, known);
}

std::unique_ptr<Recognizer> Recognizer::sibling() const
{
    QFile file(model_.dictionary);
    if (!file.open(QIODevice::ReadOnly))
        throw RecognizerError("cannot read the dictionary " + model_.dictionary.toStdString());
    // Decoding writes nothing of the language model's words and their mapping, so they
    // can be read here while this recogniser decodes on another thread.
    ngram_model_t* const heard = heard_;
    const QByteArray lean = leanDictionary(
        file.readAll(),
        [heard](std::string_view word) {
            const int32 id = ngram_wid(heard, std::string(word).c_str());
            return id != ngram_unknown_wid(heard) && ngram_model_set_known_wid(heard, id);
        },
        added_);
    const MemoryFile dictionary("lean.dict", lean);
    if (dictionary.path().empty()) throw RecognizerError("cannot make the lean dictionary");
    return std::unique_ptr<Recognizer>(new Recognizer(*this, dictionary.path()));
}

void Recognizer::load(const ModelPaths& model, bool withGeneralSearch, const std::string& dict)
{
    // PocketSphinx reports every step of loading on stderr; the core speaks for itself.
    err_set_logfp(nullptr);
    const std::string hmm = model.acousticModel.toStdString();
    const std::string lm = model.languageModel.toStdString();
    // Without the general model at start, no search is built now: the expected one is
    // built once, after the words it needs are in the dictionary.
    config_ = withGeneralSearch ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm",
                                              lm.c_str(), "-dict", dict.c_str(), nullptr)
                                : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict",
                                              dict.c_str(), nullptr);
    if (config_) decoder_ = ps_init(config_);
    if (!decoder_ || (withGeneralSearch && ps_start_utt(decoder_) < 0))
        fail("cannot load the speech model " + hmm);
    if (withGeneralSearch) heard_ = ps_get_lm(decoder_, ps_get_search(decoder_));
    const cmn_t* mean = ps_get_feat(decoder_)->cmn_struct;
    initialMean_.mean.assign(mean->cmn_mean, mean->cmn_mean + mean->veclen);
    initialMean_.sum.assign(mean->sum, mean->sum + mean->veclen);
    initialMean_.frames = mean->nframe;
}

void Recognizer::listenFor(const ModelPaths& model, const ExpectedSearch& expected)
{
    for (const QString& word : expected.languageModel.vocabulary) {
        const QByteArray utf8 = word.toUtf8();
        char* known = ps_lookup_word(decoder_, utf8.constData());
        if (known) {
            ckd_free(known);
            continue;
        }
        const QString phones =
            !expected.guess ? QString() : expected.guess(word, [this](const QString& other) {
                char* found = ps_lookup_word(decoder_, other.toUtf8().constData());
                const QString result = found ? QString::fromUtf8(found) : QString();
                ckd_free(found);
                return result;
            });
        if (phones.isEmpty() ||
            ps_add_word(decoder_, utf8.constData(), phones.toUtf8().constData(), FALSE) < 0)
            unpronounceable_ << word;
        else
            added_ += utf8 + ' ' + phones.toUtf8() + '\n';
    }

    logmath_t* logmath = ps_get_logmath(decoder_);
    const std::string generalPath = model.languageModel.toStdString();
    ngram_model_t* general = ngram_model_read(config_, generalPath.c_str(), NGRAM_AUTO, logmath);
    if (!general) fail("cannot load the language model " + generalPath, true);
    const MemoryFile arpa("expected.arpa", expected.languageModel.arpa);
    ngram_model_t* text = ngram_model_read(config_, arpa.path().c_str(), NGRAM_ARPA, logmath);
    if (!text) {
        ngram_model_free(general);
        fail("cannot build the expected text's language model", true);
    }
    // The set adds its weights to scores that already carry the language weight, which
    // would make the share hardly matter; raised to that weight, it acts as a share of
    // the probabilities.
    const double languageWeight = cmd_ln_float32_r(config_, "-lw");
    ngram_model_t* models[] = {general, text};
    char generalName[] = "general", textName[] = "expected";
    char* names[] = {generalName, textName};
    const float32 weights[] = {float32(std::pow(1.0 - expected.weight, languageWeight)),
                               float32(std::pow(expected.weight, languageWeight))};
    ngram_model_t* set = ngram_model_set_init(config_, models, names, weights, 2);
    ngram_model_free(general); // the set holds its own references
    ngram_model_free(text);
    if (!set) fail("cannot combine the language models", true);
    const int added = ps_set_lm(decoder_, expectedSearchName, set);
    ngram_model_free(set); // the search holds its own reference
    if (added < 0 || ps_set_search(decoder_, expectedSearchName) < 0 || ps_start_utt(decoder_) < 0)
        fail("cannot listen for the expected text", true);
    heard_ = ps_get_lm(decoder_, expectedSearchName);
}

void Recognizer::fail(const std::string& message, bool expectedSearch)
{
    if (decoder_) ps_free(decoder_);
    if (config_) cmd_ln_free_r(config_);
    decoder_ = nullptr;
    config_ = nullptr;
    if (expectedSearch) throw ExpectedSearchError(message);
    throw RecognizerError(message);
}

Recognizer::~Recognizer()
{
    ps_end_utt(decoder_);
    ps_free(decoder_);
    cmd_ln_free_r(config_);
}

void Recognizer::beginRecording(const CepstralMean& start)
{
    const CepstralMean& state = start.mean.size() == initialMean_.mean.size() ? start : initialMean_;
    ps_end_utt(decoder_);
    ps_start_stream(decoder_);
    cmn_t* mean = ps_get_feat(decoder_)->cmn_struct;
    std::copy(state.mean.begin(), state.mean.end(), mean->cmn_mean);
    std::copy(state.sum.begin(), state.sum.end(), mean->sum);
    mean->nframe = state.frames;
    ps_start_utt(decoder_);
}

cmd_ln_s* Recognizer::settings() const
{
    return ps_get_config(decoder_);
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
