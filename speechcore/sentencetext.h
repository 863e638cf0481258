#pragma once
// The display text of a finished sentence, built from the recogniser's words.
//
// Words are separated by single blanks; the first letter is upper case; in English the
// word "i" (and its contractions i'm, i'll, i've, i'd) is written "I"; the sentence
// ends with a full stop, "。" for Chinese ("zh-*"), where the blanks between Chinese
// words are dropped as Chinese is written without them. An empty hypothesis stays empty.
//
// Words in the expected text's spelling (expectedspelling.h) are left as they are
// written there: a sentence that begins with one keeps its case, and one that ends with
// one keeps its closing mark (".", "!", "?", "。", "！", "？", also before closing quotes);
// only a comma or semicolon there gives way to the full stop.

#include "expectedspelling.h"

#include <QList>
#include <QString>

namespace vx::speechcore {

// A word of the display text and the recognised words it stands for: `count` of them
// from the `first`, in the recogniser's order.
struct DisplayWord
{
    QString text;
    qsizetype first = 0;
    qsizetype count = 1;

    friend bool operator==(const DisplayWord&, const DisplayWord&) = default;
};

// The display text's words in order; joined as displaySentence joins them (a blank
// between two, none between Chinese characters) they are the display text.
QList<DisplayWord> displayWords(const QList<SpelledWord>& words, const QString& language);
QString joinDisplayWords(const QList<DisplayWord>& words, const QString& language);

QString displaySentence(const QList<SpelledWord>& words, const QString& language);

// The recogniser's blank-separated words, none in an expected spelling.
QString displaySentence(const QString& hypothesis, const QString& language);

} // namespace vx::speechcore
