#pragma once
// The display text of a finished sentence, built from the recogniser's words.
//
// Words are separated by single blanks; the first letter is upper case; in English the
// word "i" (and its contractions i'm, i'll, i've, i'd) is written "I"; the sentence
// ends with a full stop, "。" for Chinese ("zh-*"), where the blanks between Chinese
// words are dropped as Chinese is written without them. An empty hypothesis stays empty.

#include <QString>

namespace vx::speechcore {

QString displaySentence(const QString& hypothesis, const QString& language);

} // namespace vx::speechcore
