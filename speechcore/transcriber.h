#pragma once
// Turns 16 kHz mono audio into the core's messages: "P" + the words recognised so far
// while a sentence grows, "F" + the display text of each finished sentence.
//
// Audio of any length goes in; it is decoded in pieces of 2048 samples, after
// each of which the voice activity decides on sentences. A sentence that yields no
// words sends nothing; each "F" is preceded by at least one "P". Messages leave
// through the send function, in order, on the calling thread.
//
// Given an expected text (which must outlive the transcriber), the words of both
// texts that stand for its words are written in its spelling (expectedspelling.h).
// Given a word record (which must outlive it too), each finished sentence's words go
// into it, timed from the start of the audio fed to the transcriber.

#include "recognizer.h"
#include "sentencemessages.h"
#include "sentencesegmenter.h"
#include "wordrecord.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::speechcore {

class Transcriber
{
public:
    // Pieces of 2048 samples (0.128 s), as PocketSphinx's own continuous tool reads
    // them: sentence ends are decided between pieces, so the same audio gives the
    // same sentences. A partial text goes out every third piece (0.384 s).
    static constexpr std::int64_t pieceSamples = 2048;
    static constexpr std::int64_t partialInterval = 3 * pieceSamples;
    static constexpr std::int64_t maxSentence = 16000 * 30; // 30 s

    using Send = std::function<void(std::string_view)>;

    Transcriber(Recognizer& recognizer, QString language, Send send, const ExpectedText* expected = nullptr,
                WordRecord* words = nullptr);

    void feed(const std::int16_t* samples, std::size_t count);

    // Decodes what is left and finishes a sentence still open (end of file or of listening).
    void finish();

private:
    void decodePiece(const std::int16_t* samples, std::size_t count);
    void finishSentence();

    Recognizer& recognizer_;
    Send send_;
    WordRecord* words_;
    int sentences_ = 0; // ended so far
    SentenceMessages messages_;
    SentenceSegmenter segmenter_;
    std::vector<std::int16_t> pending_;
};

} // namespace vx::speechcore
