#include "recognizer.h"

#include "commonwords.h"
#include "leandictionary.h"
#include "memoryfile.h"
#include "nearsoundingwords.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/feat.h>

namespace vx::speechcore {
namespace {

const char* const generalSearchName = "general";
const char* const expectedSearchName = "expected";

// Hands the heap's free pages back to the system: the dictionary's making leaves many
// small blocks freed, which would otherwise stay resident under the next model read.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

Recognizer::Recognizer(const ModelPaths& model, QStringList decoderOptions)
    : model_(model), options_(std::move(decoderOptions))
{
    load();
}

Recognizer::Recognizer(const ModelPaths& model, const ExpectedSearch& expected, QStringList decoderOptions)
    : model_(model), options_(std::move(decoderOptions)), expected_(expected)
{
    load();
}

Recognizer::Recognizer(SiblingOf sibling)
    : model_(sibling.first.model_), options_(sibling.first.options_), expected_(sibling.first.expected_),
      dictionary_(sibling.first.dictionary_), textModel_(sibling.first.textModel_),
      commonModel_(sibling.first.commonModel_), nearSounding_(sibling.first.nearSounding_),
      unpronounceable_(sibling.first.unpronounceable_)
{
    load();
}

std::unique_ptr<Recognizer> Recognizer::sibling() const
{
    // std::make_unique could not reach the private constructor, hence the plain new.
    return std::unique_ptr<Recognizer>(new Recognizer(SiblingOf{*this}));
}

void Recognizer::load()
{
    // PocketSphinx reports every step of loading on stderr; the core speaks for itself.
    err_set_logfp(nullptr);
    const std::string hmm = model_.acousticModel.toStdString();
    const std::string lm = model_.languageModel.toStdString();
    std::vector<std::string> words{"-hmm", hmm};
    for (const QString& word : options_)
        words.push_back(word.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    config_ = cmd_ln_parse_r(nullptr, ps_args(), int(argv.size()), argv.data(), TRUE);
    if (!config_) fail("cannot load the speech model " + hmm + " with these decoder options");

    // The general model comes first, as the dictionary keeps only the words it knows.
    // Its scores are the decoder's: same settings, a log base of the same value. A
    // narrowed search's further recognisers need none of it.
    logmath_ = logmath_init(cmd_ln_float32_r(config_, "-logbase"), 0, TRUE);
    ngram_model_t* general = nullptr;
    if (!narrowed() || dictionary_.isEmpty()) {
        general = ngram_model_read(config_, lm.c_str(), NGRAM_AUTO, logmath_);
        if (!general) fail("cannot load the language model " + lm);
    }
    if (dictionary_.isEmpty() && narrowed()) {
        prepareNarrowed(general, lm);
        general = nullptr;
    } else if (dictionary_.isEmpty()) {
        prepare([&](const QByteArray& word) {
            const int32 id = ngram_wid(general, word.constData());
            if (id == ngram_unknown_wid(general)) return 0.0;
            int32 used = 0;
            return logmath_exp(logmath_, ngram_ng_prob(general, id, nullptr, 0, &used));
        });
    }
    const MemoryFile dictionary("dictionary", dictionary_);
    cmd_ln_set_str_r(config_, "-dict", dictionary.path().c_str());
    if (dictionary_.isEmpty() || dictionary.path().empty() || !(decoder_ = ps_init(config_))) {
        if (general) ngram_model_free(general);
        fail("cannot load the speech model " + hmm);
    }
    const cmn_t* mean = ps_get_feat(decoder_)->cmn_struct;
    initialMean_.mean.assign(mean->cmn_mean, mean->cmn_mean + mean->veclen);
    initialMean_.sum.assign(mean->sum, mean->sum + mean->veclen);
    initialMean_.frames = mean->nframe;
    int frameShift = 0, frameSize = 0;
    fe_get_input_size(ps_get_fe(decoder_), &frameShift, &frameSize);
    kept_.emplace(frameShift, frameSize, feat_window_size(ps_get_feat(decoder_)));
    // A word whose guessed phones the acoustic model lacks is left out of the dictionary.
    if (expected_)
        for (const QString& word : textModel_.vocabulary) {
            char* known = ps_lookup_word(decoder_, word.toUtf8().constData());
            if (!known && !unpronounceable_.contains(word)) unpronounceable_ << word;
            ckd_free(known);
        }

    if (!expected_) {
        const int made = ps_set_lm(decoder_, generalSearchName, general);
        ngram_model_free(general); // the search holds its own reference
        if (made < 0 || ps_set_search(decoder_, generalSearchName) < 0 || ps_start_utt(decoder_) < 0)
            fail("cannot load the language model " + lm);
        return;
    }
    const auto read = [&](const char* name, const QByteArray& arpa) {
        const MemoryFile file(name, arpa);
        return arpa.isEmpty() ? nullptr
                              : ngram_model_read(config_, file.path().c_str(), NGRAM_ARPA, logmath_);
    };
    ngram_model_t* text = read("expected.arpa", textModel_.arpa);
    ngram_model_t* base = narrowed() ? read("common.arpa", commonModel_) : general;
    if (!text || !base) {
        if (text) ngram_model_free(text);
        if (base) ngram_model_free(base);
        fail("cannot build the expected text's language model", true);
    }
    // The set adds its weights to scores that already carry the language weight, which
    // would make the share hardly matter; raised to that weight, it acts as a share of
    // the probabilities.
    const double languageWeight = cmd_ln_float32_r(config_, "-lw");
    ngram_model_t* models[] = {base, text};
    char generalName[] = "general", textName[] = "expected";
    char* names[] = {generalName, textName};
    const double weight = expected_->tuning.weight;
    const float32 weights[] = {float32(std::pow(1.0 - weight, languageWeight)),
                               float32(std::pow(weight, languageWeight))};
    ngram_model_t* set = ngram_model_set_init(config_, models, names, weights, 2);
    ngram_model_free(base); // the set holds its own references
    ngram_model_free(text);
    if (!set) fail("cannot combine the language models", true);
    const int made = ps_set_lm(decoder_, expectedSearchName, set);
    ngram_model_free(set); // the search holds its own reference
    if (made < 0 || ps_set_search(decoder_, expectedSearchName) < 0 || ps_start_utt(decoder_) < 0)
        fail("cannot listen for the expected text", true);
}

void Recognizer::prepareNarrowed(ngram_model_t* general, const std::string& lm)
{
    // Only the words' probabilities are needed to make the dictionary: the model goes
    // first, and is read once more to be cut, so the whole model and the dictionary's
    // making never take memory at once. Those of the words kept outlive the first.
    QList<QByteArray> kept;
    QHash<QByteArray, double> keptUnigrams;
    {
        const QHash<QByteArray, double> unigrams = unigramsOf(general);
        ngram_model_free(general);
        kept = prepare([&](const QByteArray& w) { return unigrams.value(w); });
        for (const QByteArray& word : kept + QList<QByteArray>{"</s>"})
            keptUnigrams.insert(word, unigrams.value(word));
    }
    returnFreedMemory();
    general = ngram_model_read(config_, lm.c_str(), NGRAM_AUTO, logmath_);
    if (!general) fail("cannot load the language model " + lm);
    QList<QByteArray> textWords;
    for (const QString& word : textModel_.vocabulary)
        textWords << word.toUtf8();
    commonModel_ = cutLanguageModel(
        kept, textWords, [&](const QByteArray& word) { return keptUnigrams.value(word); },
        [&](const QByteArray& history, const QByteArray& word) {
            int32 ids[] = {ngram_wid(general, word.constData()), ngram_wid(general, history.constData())};
            int32 used = 0;
            return logmath_exp(logmath_, ngram_ng_prob(general, ids[0], &ids[1], 1, &used));
        });
    ngram_model_free(general);
    returnFreedMemory();
}

QHash<QByteArray, double> Recognizer::unigramsOf(ngram_model_t* general) const
{
    QHash<QByteArray, double> unigrams;
    const int32 count = int32(ngram_model_get_counts(general)[0]);
    unigrams.reserve(count);
    int32 used = 0;
    for (int32 id = 0; id < count; ++id)
        if (const char* word = ngram_word(general, id))
            unigrams.insert(word, logmath_exp(logmath_, ngram_ng_prob(general, id, nullptr, 0, &used)));
    return unigrams;
}

QList<QByteArray> Recognizer::prepare(const std::function<double(const QByteArray&)>& unigram)
{
    dictionary_ = dictionaryFor(unigram);
    if (!expected_) return {};
    const auto probability = [&](const QString& word) { return unigram(word.toUtf8()); };
    const ExpectedTextSettings& tuning = expected_->tuning;
    const QStringList words = vocabularyOf(expected_->sentences);
    QHash<QString, QStringList> near;
    if (tuning.nearShare > 0) near = nearSoundingWords(dictionary_, words, probability, tuning.nearWords);
    textModel_ = buildExpectedLanguageModel(expected_->sentences, tuning.discount, tuning.rejoin, near,
                                            tuning.nearShare);
    nearSounding_ = NearSoundingIndex(near);
    if (!narrowed()) return {};

    // The general model's words that the dictionary can say, each once.
    std::vector<std::pair<QByteArray, double>> unigrams;
    QSet<QByteArray> seen;
    forEachEntry(dictionary_, [&](std::string_view word, std::string_view, std::string_view) {
        const QByteArray name(word.data(), qsizetype(word.size()));
        if (seen.contains(name)) return;
        seen.insert(name);
        if (const double p = unigram(name); p > 0) unigrams.emplace_back(name, p);
    });
    QList<QByteArray> kept = commonestWords(std::move(unigrams), tuning.commonWords);
    for (const QString& word : textModel_.vocabulary + textModel_.nearSounding)
        kept << word.toUtf8();
    const QSet<QByteArray> heard(kept.cbegin(), kept.cend());
    dictionary_ = leanDictionary(dictionary_, [&](std::string_view word) {
        return heard.contains(QByteArray::fromRawData(word.data(), qsizetype(word.size())));
    });
    return kept;
}

QByteArray Recognizer::dictionaryFor(const std::function<double(const QByteArray&)>& unigram)
{
    QFile file(model_.dictionary);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray whole = file.readAll();
    QSet<QByteArray> textWords;
    QByteArray guessed;
    if (expected_) {
        const std::unordered_map<std::string_view, std::string_view> pronunciations =
            firstPronunciations(whole);
        const PronunciationLookup lookup = [&](const QString& word) {
            const QByteArray utf8 = word.toUtf8();
            const auto found =
                pronunciations.find(std::string_view(utf8.constData(), std::size_t(utf8.size())));
            return found == pronunciations.end()
                       ? QString()
                       : QString::fromUtf8(found->second.data(), qsizetype(found->second.size()));
        };
        for (const QString& word : vocabularyOf(expected_->sentences)) {
            const QByteArray utf8 = word.toUtf8();
            if (!lookup(word).isEmpty()) {
                textWords << utf8;
                continue;
            }
            const QString phones = expected_->guess ? expected_->guess(word, lookup) : QString();
            if (phones.isEmpty())
                unpronounceable_ << word;
            else
                guessed += utf8 + ' ' + phones.toUtf8() + '\n';
        }
    }
    return leanDictionary(
        whole,
        [&](std::string_view word) {
            const QByteArray name(word.data(), qsizetype(word.size()));
            return unigram(name) > 0 || textWords.contains(name);
        },
        guessed);
}

void Recognizer::fail(const std::string& message, bool expectedSearch)
{
    // The destructor does not run when a constructor throws, so this is where a failed load()
    // gives back what it made. The decoder goes first, as its models use the log base.
    if (decoder_) ps_free(decoder_);
    if (logmath_) logmath_free(logmath_);
    if (config_) cmd_ln_free_r(config_);
    decoder_ = nullptr;
    logmath_ = nullptr;
    config_ = nullptr;
    if (expectedSearch) throw ExpectedSearchError(message);
    throw RecognizerError(message);
}

Recognizer::~Recognizer()
{
    ps_end_utt(decoder_);
    ps_free(decoder_); // before the log base its models use
    logmath_free(logmath_);
    cmd_ln_free_r(config_);
}

void Recognizer::beginRecording(const CepstralMean& start, const std::vector<std::int16_t>& before)
{
    const CepstralMean& state = start.mean.size() == initialMean_.mean.size() ? start : initialMean_;
    ps_end_utt(decoder_);
    ps_start_stream(decoder_);
    learnNoise(before);
    cmn_t* mean = ps_get_feat(decoder_)->cmn_struct;
    std::copy(state.mean.begin(), state.mean.end(), mean->cmn_mean);
    std::copy(state.sum.begin(), state.sum.end(), mean->sum);
    mean->nframe = state.frames;
    ps_start_utt(decoder_);
    fed_ = 0;
    kept_->beginUtterance(0);
}

// The front end's noise estimate (which its speech detector and noise removal use)
// follows all it computes; the frames themselves are dropped, and the utterance that
// starts next resets everything else.
void Recognizer::learnNoise(const std::vector<std::int16_t>& samples)
{
    if (samples.empty()) return;
    fe_t* frontEnd = ps_get_fe(decoder_);
    fe_start_utt(frontEnd);
    constexpr int rows = 256;
    mfcc_t** frames =
        static_cast<mfcc_t**>(ckd_calloc_2d(rows, std::size_t(fe_get_output_size(frontEnd)), sizeof(mfcc_t)));
    const std::int16_t* at = samples.data();
    std::size_t left = samples.size();
    while (left > 0) {
        int32 made = rows;
        const std::size_t was = left;
        fe_process_frames(frontEnd, &at, &left, frames, &made, nullptr);
        if (left == was && made == 0) break;
    }
    ckd_free_2d(frames);
}

cmd_ln_s* Recognizer::settings() const
{
    return ps_get_config(decoder_);
}

void Recognizer::process(const std::int16_t* samples, std::size_t count)
{
    const bool speechBefore = inSpeech();
    ps_process_raw(decoder_, samples, count, FALSE, FALSE);
    fed_ += std::int64_t(count);
    // PocketSphinx counts one frame more than it searched.
    kept_->afterPiece(std::int64_t(count), ps_get_n_frames(decoder_) - 1, speechBefore, inSpeech());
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

RecognizedSentence Recognizer::endSentence(bool withTimes)
{
    ps_end_utt(decoder_);
    // The first hypothesis after the end runs the best-path search, which also gives
    // each word its posterior.
    const char* hypothesis = ps_get_hyp(decoder_, nullptr);
    RecognizedSentence sentence;
    sentence.text = hypothesis ? hypothesis : "";
    if (withTimes || !nearSounding_.isEmpty()) {
        std::vector<RecognizedWord> words = wordsOf(sentence.text);
        // A near miss in doubt is reported as the text's word.
        if (!nearSounding_.isEmpty() && !words.empty()) {
            sentence.text.clear();
            for (const RecognizedWord& word : words)
                sentence.text += (sentence.text.empty() ? "" : " ") + word.word;
        }
        if (withTimes) sentence.words = std::move(words);
    }
    ps_start_utt(decoder_);
    kept_->beginUtterance(fed_);
    return sentence;
}

std::vector<Recognizer::LatticeWord> Recognizer::latticeWords() const
{
    std::vector<LatticeWord> words;
    ps_lattice_t* lattice = ps_get_lattice(decoder_);
    if (!lattice) return words;
    logmath_t* logmath = ps_lattice_get_logmath(lattice);
    for (ps_latnode_iter_t* node = ps_latnode_iter(lattice); node; node = ps_latnode_iter_next(node))
        for (ps_latlink_iter_t* exit = ps_latnode_exits(ps_latnode_iter_node(node)); exit;
             exit = ps_latlink_iter_next(exit)) {
            ps_latlink_t* link = ps_latlink_iter_link(exit);
            const char* word = ps_latlink_baseword(lattice, link);
            if (!word) continue;
            int16 first = 0;
            const int last = ps_latlink_times(link, &first);
            words.push_back({QString::fromUtf8(word), first, last,
                             logmath_exp(logmath, ps_latlink_prob(lattice, link, nullptr))});
        }
    return words;
}

QHash<QString, double> Recognizer::posteriorsAt(const std::vector<LatticeWord>& lattice, int frame)
{
    QHash<QString, double> there;
    for (const LatticeWord& word : lattice)
        if (word.firstFrame <= frame && frame <= word.lastFrame) there[word.word] += word.posterior;
    return there;
}

std::vector<RecognizedWord> Recognizer::wordsOf(const std::string& text) const
{
    std::vector<std::string> expected;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) expected.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // The segments hold the text's words in order, with silences and noises between
    // them; alternative pronunciations carry their number ("read(2)").
    std::vector<RecognizedWord> words;
    logmath_t* logmath = ps_get_logmath(decoder_);
    const std::vector<LatticeWord> lattice =
        nearSounding_.isEmpty() ? std::vector<LatticeWord>() : latticeWords();
    // Segment frames carry PocketSphinx's own guess of the offset; the path's first
    // segment begins at the utterance's first frame searched.
    std::optional<int> pathStart;
    for (ps_seg_t* seg = ps_seg_iter(decoder_); seg; seg = ps_seg_next(seg)) {
        if (!pathStart) ps_seg_frames(seg, &pathStart.emplace(), nullptr);
        if (words.size() == expected.size()) {
            ps_seg_free(seg);
            break;
        }
        std::string word = ps_seg_word(seg);
        if (const std::size_t paren = word.find('('); paren != std::string::npos && word.back() == ')')
            word.resize(paren);
        if (word != expected[words.size()]) continue;
        int first = 0, last = 0;
        ps_seg_frames(seg, &first, &last);
        int32 acoustic = 0, language = 0, backoff = 0;
        const double posterior = logmath_exp(logmath, ps_seg_prob(seg, &acoustic, &language, &backoff));
        const std::int64_t start = kept_->sampleOf(first - *pathStart);
        const std::int64_t end = kept_->sampleOf(std::max(first, last) - *pathStart) + kept_->frameShift();
        RecognizedWord heard{std::move(word), start, end, std::clamp(posterior, 0.0, 1.0)};
        if (!nearSounding_.isEmpty()) {
            const QHash<QString, double> there = posteriorsAt(lattice, (first + last) / 2);
            const JudgedWord judged = judgeHeardWord(
                QString::fromStdString(heard.word), nearSounding_,
                [&](const QString& other) { return there.value(other); }, expected_->tuning.bounds);
            heard.word = judged.word.toStdString();
            heard.doubtful = judged.doubtful;
        }
        words.push_back(std::move(heard));
    }
    if (words.size() != expected.size()) words.clear();
    return words;
}

} // namespace vx::speechcore
