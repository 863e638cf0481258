#pragma once
// Cuts a recording into sentences at the pauses a speech detector hears, before any
// decoding, so the sentences can be decoded side by side.
//
// The audio is taken in the transcriber's pieces (Transcriber::pieceSamples) and the
// sentences are decided exactly as the transcriber decides them between pieces
// (SentenceSegmenter), so their ends stay where a recogniser decoding the whole
// recording would put them. Each sentence is handed on with the audio a recogniser
// needs to hear it as it would in the whole recording: the first from the start of the
// recording, each later one with up to `leadIn` samples of what came before it (whole
// pieces, after the previous sentence) to decode, as the transcriber's recogniser hears
// the pause before a sentence, and the seconds before that (`before`), not decoded, for
// the recogniser's front end to learn the room's noise: on a recogniser that has heard
// nothing else of the recording, a second's pause is too little for that, and the
// sentence is heard otherwise. The pieces after which the transcriber would send a
// partial text go with it, and the cepstral mean the detector followed up to it. A sentence in which the
// detector never heard speech does not exist.
//
// Counts are in 16 kHz samples. Not thread-safe; the sentence callback runs on the
// calling thread.

#include "sentencesegmenter.h"
#include "voiceactivity.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace vx::speechcore {

struct SentenceAudio
{
    int index = 0; // 0, 1, 2... in the recording's order
    std::vector<std::int16_t> samples;
    std::int64_t startSample = 0; // where samples[0] lies in the recording
    // Sample counts from the start of `samples` after which a partial text is due.
    std::vector<std::int64_t> partialsAfter;
    // The cepstral mean a recogniser decoding the whole recording would start it with.
    CepstralMean startMean;
    // Up to `noiseLearning` samples of the recording just before `samples`, for the
    // recogniser's front end to learn the room's noise from (empty for the first).
    std::vector<std::int16_t> before;
};

class SentenceCutter
{
public:
    // The transcriber's recogniser decodes the whole pause before a sentence; 1 s of
    // it heard some sentences otherwise (the card names of pocketsphinx-testdata after
    // their pauses), 4 s and 10 s as it does.
    static constexpr std::int64_t defaultLeadIn = 4 * 16000;
    // Enough for the front end's noise estimate to settle as in the whole recording:
    // short sentences after one-second pauses (bench_speechcore's held-out speech)
    // are heard on four recognisers as on one with 5 s, and no better with 20.
    static constexpr std::int64_t noiseLearning = 5 * 16000;

    using Cut = std::function<void(SentenceAudio&&)>;

    SentenceCutter(SpeechDetector& detector, Cut cut, std::int64_t leadIn = defaultLeadIn);

    void feed(const std::int16_t* samples, std::size_t count);
    // The rest of the recording; a sentence still open ends with it.
    void finish();

    int sentences() const { return next_.index; }

private:
    void takePiece(const std::int16_t* samples, std::size_t count);
    void endSentence();
    void keepOnlyLeadIn();
    void remember(const std::int16_t* samples, std::size_t count);

    SpeechDetector& detector_;
    Cut cut_;
    std::int64_t leadIn_;
    SentenceSegmenter segmenter_;
    std::vector<std::int16_t> pending_;    // audio not yet taken as a piece
    std::deque<std::int16_t> recent_;      // the recording's last samples before next_'s
    std::int64_t taken_ = 0;               // samples of the recording taken as pieces
    SentenceAudio next_;                   // the open sentence, or what may lead into the next
    std::vector<std::size_t> pieceStarts_; // where each piece kept in next_.samples begins
    bool first_ = true;                    // no sentence yet: keep everything from the start
};

} // namespace vx::speechcore
