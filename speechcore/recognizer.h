#pragma once
// PocketSphinx decoding of a continuous 16 kHz mono stream, one sentence at a time.
//
// The decoder's voice activity detector drops silence and tells whether speech is
// going on; between sentences the decoder keeps an utterance open, so audio can be
// fed at any time. Loading a model takes a second or two. Not thread-safe.
//
// The decoder's dictionary holds only the words its search can hear (leandictionary.h):
// those of the general language model and of the expected text. Debian's English model
// then loads faster and holds about 12 MB less, and decodes the same words. The search
// takes PocketSphinx's own options (decoderoptions.h; none: PocketSphinx's defaults).
//
// Listening for an expected text: the decoder's language model is then a PocketSphinx
// n-gram set of the general model and the expected text's model, interpolated, built
// once before any audio. Where the settings ask for it (ExpectedTextCommonWords), the
// general model is cut to its commonest words first (commonwords.h) and the dictionary
// to those and the text's: the general model is read only to be cut and is let go before
// the decoder loads, so one recogniser holds a fraction of the memory and search. Words of the expected text
// the dictionary lacks enter the decoder's dictionary with the search's guessed pronunciation or, where it
// has none (or one with phones the acoustic model lacks), are left to the general model. The text's model
// offers each of its words' near-sounding words in its place (expectedlanguagemodel.h), found in the
// decoder's dictionary. One ExpectedSearch may serve any number of recognisers, on any threads.

#include "expectedlanguagemodel.h"
#include "keptframes.h"
#include "modelsettings.h"
#include "nearmiss.h"
#include "pronunciationguess.h"

#include <QHash>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct ps_decoder_s;
struct cmd_ln_s;
struct ngram_model_s;
struct logmath_s;

namespace vx::speechcore {

class RecognizerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The model loaded, but the expected text could not be listened for.
class ExpectedSearchError : public RecognizerError
{
public:
    using RecognizerError::RecognizerError;
};

// The live cepstral mean of PocketSphinx's feature computation: the mean subtracted
// from each frame, the running sum it is updated from and the frames counted. An empty
// one stands for the state as loaded.
struct CepstralMean
{
    std::vector<float> mean, sum;
    int frames = 0;
};

// What a recogniser needs to listen for an expected text.
struct ExpectedSearch
{
    QList<QStringList> sentences; // the spoken words of each sentence (ExpectedText)
    // The share of the text's model, its discount, rejoin and near-sounding share.
    ExpectedTextSettings tuning;
    // A pronunciation for a word the dictionary lacks (empty: none); may be empty.
    std::function<QString(const QString& word, const PronunciationLookup& lookup)> guess;
};

// A word of a finished sentence, as the recogniser heard it: its dictionary spelling
// (no alternative pronunciation's "(2)"), where it starts and ends in samples of the
// audio fed since the recording began (beginRecording, else since loading), and its
// lattice posterior, 0 to 1.
struct RecognizedWord
{
    std::string word;
    std::int64_t startSample = 0;
    std::int64_t endSample = 0;
    double confidence = 0;
    // Heard where the text has a word that sounds almost like another, with the
    // evidence split between the two (nearmiss.h).
    bool doubtful = false;
};

struct RecognizedSentence
{
    std::string text; // the words, blank-separated
    // With times: one for each word of text, in order; empty where they cannot be tied.
    std::vector<RecognizedWord> words;
};

class Recognizer
{
public:
    // Throws RecognizerError when the model cannot be loaded. `decoderOptions`: names
    // and values of PocketSphinx's options ("-ds", "2").
    explicit Recognizer(const ModelPaths& model, QStringList decoderOptions = {});
    // Listens for the expected text, interpolated with the general model. Throws
    // ExpectedSearchError when the model loads but the expected text cannot be used.
    Recognizer(const ModelPaths& model, const ExpectedSearch& expected, QStringList decoderOptions = {});
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    // Forgets every earlier recording (the front end's noise and speech state) and opens
    // a sentence with the given cepstral mean (empty: as loaded): what follows decodes
    // as on a recogniser just loaded that had heard the speech the mean comes from,
    // whatever this one decoded before. The front end first hears `before` (audio that
    // came just before, not decoded) to learn the room's noise from it, as a recogniser
    // that had decoded it would have.
    void beginRecording(const CepstralMean& start = {}, const std::vector<std::int16_t>& before = {});

    // The cepstral mean as loaded.
    const CepstralMean& initialMean() const { return initialMean_; }

    void process(const std::int16_t* samples, std::size_t count);
    bool inSpeech() const;

    // The words recognised so far in the current sentence, blank-separated.
    std::string partialText() const;

    // Ends the current sentence and returns its final words, with where each was said
    // when `withTimes` (under a millisecond a sentence); the next sentence begins.
    RecognizedSentence endSentence(bool withTimes = false);

    // The words the expected text brought that the dictionary lacked and that could be
    // given no pronunciation (these are left to the general model).
    const QStringList& unpronounceable() const { return unpronounceable_; }

    // The decoder's settings, model parameters included (a voice-activity detector made
    // from them hears as this recogniser does). Owned by the recogniser.
    cmd_ln_s* settings() const;

    // A further recogniser that hears exactly as this one: same model, same expected
    // text, the same dictionary (no word looked up or guessed again). May be called on
    // any thread, also while this recogniser decodes on another: it reads only what was
    // fixed when this one was made. Throws RecognizerError as the constructors do.
    std::unique_ptr<Recognizer> sibling() const;

private:
    struct SiblingOf
    {
        const Recognizer& first;
    };
    explicit Recognizer(SiblingOf sibling);
    void learnNoise(const std::vector<std::int16_t>& samples);
    // Reads the general model, makes the dictionary (unless dictionary_ holds one
    // already), loads the decoder and builds its search.
    void load();
    // The dictionary and, with an expected text, the text's model and its near-sounding
    // words; for a narrowed search, the dictionary cut to the general model's commonest
    // words and the text's, which it returns. `unigram`: a word's probability in the
    // general model, 0 where it has none.
    QList<QByteArray> prepare(const std::function<double(const QByteArray& word)>& unigram);
    // prepare for a narrowed search, and the general model cut (commonModel_); frees
    // `general`, which it reads again from `lm`.
    void prepareNarrowed(ngram_model_s* general, const std::string& lm);
    // Each word of the general model with its probability.
    QHash<QByteArray, double> unigramsOf(ngram_model_s* general) const;
    bool narrowed() const { return expected_ && expected_->tuning.commonWords > 0; }
    // The dictionary lines of the words the general model knows and of the expected
    // text's words, pronunciations guessed for those it lacks.
    QByteArray dictionaryFor(const std::function<double(const QByteArray& word)>& unigram);
    // Frees what was made and throws.
    [[noreturn]] void fail(const std::string& message, bool expectedSearch = false);
    // The words of the sentence just ended, tied to the words of its text.
    std::vector<RecognizedWord> wordsOf(const std::string& text) const;
    // A word of the sentence's lattice: the frames it spans and its posterior, 0 to 1.
    struct LatticeWord
    {
        QString word;
        int firstFrame = 0;
        int lastFrame = 0;
        double posterior = 0;
    };
    std::vector<LatticeWord> latticeWords() const;
    // Each word's posterior at a frame: the sum over the lattice's words spanning it.
    static QHash<QString, double> posteriorsAt(const std::vector<LatticeWord>& lattice, int frame);

    ModelPaths model_;
    QStringList options_; // PocketSphinx's options, as names and values
    std::optional<ExpectedSearch> expected_;
    QByteArray dictionary_;           // the decoder's dictionary, as text
    ExpectedLanguageModel textModel_; // with an expected text: its language model
    QByteArray commonModel_;          // narrowed: the general model cut to its words, ARPA
    NearSoundingIndex nearSounding_;  // the text's words and those that sound almost like them
    QStringList unpronounceable_;
    CepstralMean initialMean_;
    cmd_ln_s* config_ = nullptr;
    // The general model's log base, which the model uses and does not own.
    logmath_s* logmath_ = nullptr;
    ps_decoder_s* decoder_ = nullptr;
    std::optional<KeptFrames> kept_; // where the current utterance's frames lie
    std::int64_t fed_ = 0;           // samples fed since the recording began
};

} // namespace vx::speechcore
