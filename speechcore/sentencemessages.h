#pragma once
// The messages of one sentence, from the recogniser's words: "P" + the words so far
// while it grows, "F" + its display text when it ends. A sentence that yields no words
// sends nothing; its "F" is preceded by at least one "P".
//
// Given an expected text (which must outlive this object), the words of both texts
// that stand for its words are written in its spelling (expectedspelling.h).
// One object per sentence or stream of sentences; plain values, any one thread.

#include "expectedspelling.h"
#include "sentencetext.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace vx::speechcore {

// What ends a sentence: its messages, and the words of its "F" with the recognised
// words each stands for (none when nothing is sent).
struct FinalSentence
{
    std::vector<std::string> messages;
    QList<DisplayWord> words;
};

class SentenceMessages
{
public:
    SentenceMessages(QString language, const ExpectedText* expected);

    // The "P" message for the words recognised so far; nothing while there are none.
    std::optional<std::string> partial(const std::string& hypothesis);

    // What ends the sentence ("P" where none went out yet, then "F"); the next begins.
    FinalSentence final(const std::string& hypothesis);

private:
    QList<SpelledWord> spelled(const std::string& hypothesis) const;

    QString language_;
    const ExpectedText* expected_;
    bool partialSent_ = false;
};

} // namespace vx::speechcore
