#pragma once
// What cannot be heard is not scored: recognised words that stand for words of the
// expected text are written as the expected text writes them.
//
// The recogniser gives lower-case dictionary words ("mister john dashwood"). Each
// sentence of them is aligned with the spoken words of the whole expected text (the best
// local alignment, then again in what lies before and after it, so a sentence read twice
// or out of order still finds its place). Where every spoken word of a token was
// recognised, in order and next to each other, the token's own spelling stands for them
// ("Mr.", "John", "Dashwood's", "5", "well-known,"); every other word keeps the
// recogniser's spelling, so what was not in the expected text shows as it was heard.
//
// Plain computation, any thread; time proportional to the sentence's words times the
// expected text's words.

#include "expectedtext.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vx::speechcore {

struct SpelledWord
{
    QString text;
    bool asExpected = false;  // written in the expected text's spelling
    qsizetype recognised = 1; // how many of the recognised words, in order, it stands for

    friend bool operator==(const SpelledWord&, const SpelledWord&) = default;
};

// The recognised words as they are, none in the expected spelling.
QList<SpelledWord> asRecognised(const QStringList& recognised);

QList<SpelledWord> spellAsExpected(const QStringList& recognised, const ExpectedText& expected);

} // namespace vx::speechcore
