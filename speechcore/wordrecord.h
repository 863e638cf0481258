#pragma once
// The word record of a file transcription (wordtimes.h), gathered as its sentences
// end: the words of each sentence's "F", each with the time of the recognised words it
// stands for. Sentences may end in any order and on any thread (decoded side by side);
// the record numbers them in the recording's order, as their "F" datagrams go out.

#include "recognizer.h"
#include "sentencetext.h"
#include "wordtimes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace vx::speechcore {

class WordRecord
{
public:
    static constexpr std::int64_t samplesPerMs = 16; // 16 kHz audio

    // The sentence `index` (0, 1, ... in the recording's order) ended with the display
    // words `words` (none: it sent no "F"), recognised in audio that begins
    // `startSample` samples into the recording. Where the display words cannot be tied
    // to the recognised ones, the sentence keeps its number and has no words.
    // A display word standing for several recognised words spans them all, is as
    // sure as the least sure of them and doubtful when any of them is.
    void add(int index, std::int64_t startSample, const QList<DisplayWord>& words,
             const std::vector<RecognizedWord>& recognised);

    // Every word so far, sentences numbered from 1 in the recording's order.
    WordTimes inOrder() const;

private:
    mutable std::mutex mutex_;
    std::map<int, WordTimes> sentences_; // by index; those that sent an "F"
};

} // namespace vx::speechcore
