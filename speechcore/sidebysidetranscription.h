#pragma once
// File transcription on several recognisers: the recording is cut into sentences at
// its pauses while it is read (SentenceCutter), the sentences are decoded side by side
// by worker threads (SentenceWorkers), and their messages go out in the recording's
// order from the calling thread (InOrderRelease): for each sentence the messages a
// Transcriber sends for it, "P" only for the earliest sentence not yet final.
//
// Each sentence is decoded as on a recogniser just loaded (Recognizer::beginRecording),
// so which worker takes it changes nothing and every run sends the same; the first
// sentence gives exactly the words and partial texts of the one-recogniser
// transcription. The expected text, when given, applies to every recogniser.

#include "recognizer.h"
#include "sentenceworkers.h"
#include "transcriber.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vx::speechcore {

struct SideBySide
{
    int recognizers = 2;
    QString language;
    const ExpectedText* expected = nullptr; // must outlive the transcription
    WordRecord* words = nullptr;            // where each sentence's words go, if anywhere
    // Makes each recogniser after the first (on a worker thread); may throw RecognizerError.
    SentenceWorkers::MakeRecognizer makeRecognizer;
};

// Appends the next piece of the recording to the vector; false at its end.
using ReadAudio = std::function<bool(std::vector<std::int16_t>&)>;

// Transcribes the whole recording and returns once every message went out; returns
// the number of sentences heard (some may have yielded no words).
int transcribeSideBySide(const ReadAudio& read, std::unique_ptr<Recognizer> first, const SideBySide& how,
                         const Transcriber::Send& send);

} // namespace vx::speechcore
