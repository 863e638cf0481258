#pragma once
// What a scoring run found, handed back to the main window, which scores it (the
// comparison, the score log, the record upload): the two transcripts' lines, the mode,
// what the comparison and the teacher's check need of the recordings, and what the
// run has to say after the score. With it, the texts the score panel and the status
// line take once the window has scored and recorded it. Plain values, any thread.

#include "scoredrecordings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

struct RunOutcome
{
    QStringList reference{};        // the reference transcript's lines (txt1)
    QStringList answer{};           // the answer transcript's lines (txt2)
    bool wordMode = false;          // ifeng: compared word by word, not character by character
    QString mode{};                 // modestr: the first two letters of the language button's text
    ScoredRecordings recordings{};  // the word records, the corrections kept, the record note's label
    bool cutShort = false;          // a core was ended at its limit: the transcript is partial
    QStringList outputsElsewhere{}; // outputs that could not go beside their recordings
    QStringList damage{};           // what the run's recordings lost to damage, a sentence each
};

// The note of the outcome's record upload (recordnote.h), from the answer's text area
// as the comparison left it (the transcript, with the analysis lines after a score);
// nullopt when the area holds no text: such a run is recorded nowhere.
std::optional<QString> recordNote(const RunOutcome& run, const QStringList& answerArea);

// The score panel's text once the outcome was recorded (`recorded`: the answer's area
// held text, so a record was made): under the score, that a transcript cut short is
// partial.
QString recordedScoreText(const RunOutcome& run, const QString& scoreText, bool recorded);

// The status line once the outcome was scored. When it was recorded (`uploadProblem`
// given: empty when the record service took the record or none is configured, else
// why not): the comparison's word, or the notice of a transcript cut short in its
// place; " (已记录)" for a line written to the score log; what the record service did
// not take. Then, in any case, where outputs went and what damage was found.
QString scoredStatusText(const RunOutcome& run, const QString& statusText, bool logged,
                         const std::optional<QString>& uploadProblem);

// The status line while and after a core of the run was ended at its limit.
QString cutShortText();

} // namespace vx
