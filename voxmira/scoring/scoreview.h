#pragma once
// What the score presenter works on in the main window, handed to it at construction
// by the window itself: the controls it shows a comparison in, and where the run's
// mode and file names come from. The presenter owns none of it.

#include "corrections.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace vx {

// The scored run's names, read when a comparison is presented.
class ScoredRunNames
{
public:
    virtual ~ScoredRunNames() = default;
    virtual QString mode() const = 0;          // the two first letters of the language button
    virtual QString referencePath() const = 0; // as chosen in the selection dialog
    virtual QString answerPath() const = 0;
};

struct ScoredRecordings;

// Where a teacher's check of a scored answer goes, on the main window's side.
class CheckedRunRecorder
{
public:
    virtual ~CheckedRunRecorder() = default;
    // Keeps the corrections with the answer recording of `run`, for the transcripts
    // `reference` and `answer`; false when they could not be kept.
    virtual bool keepCorrections(const ScoredRecordings& run, const QStringList& reference,
                                 const QStringList& answer, const Corrections& corrections) = 0;
    // The record upload of the checked run, its note made as a scoring run makes it from
    // `label` and `text`; empty when the record service took it or none is configured,
    // else why not.
    virtual QString uploadCheckedRun(const QString& label, const QString& text) = 0;
};

// A stretch of the answer's recording marked on its waveform strip.
struct WordMark
{
    qint64 startMs = 0;
    qint64 endMs = 0; // == startMs: the point of a word left out
    QColor colour;
};

// The player as a check of an answer uses it.
class WordPlayer
{
public:
    virtual ~WordPlayer() = default;
    // Plays `fromMs` to `toMs` of `recording` and stops there; false when it cannot.
    virtual bool playStretch(const QString& recording, qint64 fromMs, qint64 toMs) = 0;
    // The marks over the answer's waveform, replacing those shown.
    virtual void showWordMarks(const QList<WordMark>& marks) = 0;
};

struct ScoreView
{
    QWidget* window = nullptr;                  // parent of messages; its title shows a clicked unit
    QLabel* score = nullptr;                    // the score panel's text
    QLabel* status = nullptr;                   // the status line
    QListWidget* referenceUnits = nullptr;      // the reference's units, ticked where matched
    QListWidget* answerUnits = nullptr;         // the answer's units
    QPlainTextEdit* answerTranscript = nullptr; // gets the analysis lines
    QPlainTextEdit* scoreLog = nullptr;         // the hidden score log lines
    QAction* alignment = nullptr;               // enabled while the last run scored
    CheckedRunRecorder* recorder = nullptr;     // where a checked run is kept and recorded
    WordPlayer* player = nullptr;               // plays the words and marks the mistakes
};

} // namespace vx
