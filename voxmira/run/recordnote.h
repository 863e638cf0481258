#pragma once
// The note of a scored run's record upload: the label (the language button's text,
// with "（已核对）" for a run a teacher checked), ": ", the first 100 UTF-16 code units
// of the answer's text area without its line breaks (never half a surrogate pair), and
// "...". Plain function, any thread.

#include <QString>

namespace vx {

QString scoredRunNote(const QString& label, const QString& answerText);

} // namespace vx
