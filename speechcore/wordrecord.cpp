#include "wordrecord.h"

#include <algorithm>

namespace vx::speechcore {

void WordRecord::add(int index, std::int64_t startSample, const QList<DisplayWord>& words,
                     const std::vector<RecognizedWord>& recognised)
{
    if (words.isEmpty()) return;
    WordTimes timed;
    for (const DisplayWord& word : words) {
        if (word.count < 1 || word.first < 0 || std::size_t(word.first + word.count) > recognised.size()) {
            timed.clear();
            break;
        }
        const RecognizedWord& first = recognised[std::size_t(word.first)];
        const RecognizedWord& last = recognised[std::size_t(word.first + word.count - 1)];
        double confidence = 1;
        bool doubtful = false;
        for (qsizetype k = 0; k < word.count; ++k) {
            const RecognizedWord& part = recognised[std::size_t(word.first + k)];
            confidence = std::min(confidence, part.confidence);
            doubtful = doubtful || part.doubtful;
        }
        timed.append({0, word.text, (startSample + first.startSample) / samplesPerMs,
                      (startSample + last.endSample) / samplesPerMs, confidence, doubtful});
    }
    const std::lock_guard lock(mutex_);
    sentences_[index] = std::move(timed);
}

WordTimes WordRecord::inOrder() const
{
    const std::lock_guard lock(mutex_);
    WordTimes all;
    int number = 0;
    for (const auto& [index, words] : sentences_) {
        ++number;
        for (WordTime word : words) {
            word.sentence = number;
            all.append(std::move(word));
        }
    }
    return all;
}

} // namespace vx::speechcore
