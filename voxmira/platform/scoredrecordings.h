#pragma once
// What a scoring run knows of the recordings behind the two transcripts it has the
// comparison score: where each word was said, and the teacher's corrections kept for
// the answer. The run fills it (voxmira/run/), the presentation uses it
// (voxmira/scoring/): plain values, any thread.

#include "corrections.h"
#include "wordtimes.h"

#include <QString>

#include <optional>

namespace vx {

struct ScoredRecordings
{
    QString languageCode{};                    // the speech core's code of the run's language
    QString recordLabel{};                     // what the run's record note begins with (the button's text)
    QString answerRecording{};                 // empty for a text answer
    QString referenceRecording{};              // empty for a text reference
    std::optional<WordTimes> answerWords{};    // nullopt: the answer's transcript has no times
    std::optional<WordTimes> referenceWords{}; // the same for a recorded reference
    Corrections corrections{};                 // kept for this answer's transcript (keptcorrections.h)
    QString correctionsNote{}; // corrections kept for an earlier transcript were dropped: says so
};

} // namespace vx
