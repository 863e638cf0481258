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
// pieces, after the previous sentence), for the recogniser's detector to learn the
// room's noise. The pieces after which the transcriber would send a partial text go
// with it, and the cepstral mean the detector followed up to it. A sentence in which the
// detector never heard speech does not exist.
//
// Counts are in 16 kHz samples. Not thread-safe; the sentence callback runs on the
// calling thread.

#include "sentencesegmenter.h"
#include "voiceactivity.h"

#include <cstdint>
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
};

class SentenceCutter
{
public:
    static constexpr std::int64_t defaultLeadIn = 16000; // 1 s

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

    SpeechDetector& detector_;
    Cut cut_;
    std::int64_t leadIn_;
    SentenceSegmenter segmenter_;
    std::vector<std::int16_t> pending_;    // audio not yet taken as a piece
    std::int64_t taken_ = 0;               // samples of the recording taken as pieces
    SentenceAudio next_;                   // the open sentence, or what may lead into the next
    std::vector<std::size_t> pieceStarts_; // where each piece kept in next_.samples begins
    bool first_ = true;                    // no sentence yet: keep everything from the start
};

} // namespace vx::speechcore
