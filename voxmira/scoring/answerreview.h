#pragma once
// A teacher's check of one scored answer, word by word: the words of the aligned view
// in reading order (each line's reference words, then its answer words), which of them
// are mistakes and which doubtful, the stretch of a recording each one plays, and the
// teacher's verdicts on the reference's units with the figures they give.
//
// Playing. An answer word plays from its recording, 100 ms before its start to 200 ms
// after its end; a reference word left out plays the answer's second before and after
// the point where it belonged; any other reference word plays its own time in a
// recorded reference, and otherwise (a text reference) the answer word the alignment
// set against it. Words without a time play nothing.
//
// Verdicts. Y ("算读对") counts the selected word's reference unit as read correctly, N
// ("算读错") as not; the same verdict again, or restore, takes it back. The figures are
// the comparison's with the verdicts applied (correctedscore.h).
//
// Plain computation, any thread; the window of the aligned comparison shows one.

#include "alignmentview.h"
#include "corrections.h"
#include "scoreresult.h"
#include "transcriptalignment.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

struct ReviewWord
{
    qsizetype line = 0;    // of alignedLines
    bool reference = true; // a reference word; false: an answer word
    qsizetype step = 0;    // of the alignment
    qsizetype piece = 0;   // its place in its line's reference or answer row
};

enum class PlayedRecording
{
    Answer,
    Reference
};

// A stretch of a recording, in milliseconds from its start.
struct PlayedStretch
{
    PlayedRecording recording = PlayedRecording::Answer;
    qint64 fromMs = 0;
    qint64 toMs = 0;

    friend bool operator==(const PlayedStretch&, const PlayedStretch&) = default;
};

inline constexpr qint64 kWordLeadMs = 100;      // played before an answer word's start
inline constexpr qint64 kWordTailMs = 200;      // and after its end
inline constexpr qint64 kOmissionSideMs = 1000; // before and after where a word was left out

class AnswerReview
{
public:
    // `recognised` and `alignment` of the same texts; `referenceTimes` one entry per
    // reference unit for a recorded reference with a word record, else empty;
    // `corrections` those kept for the answer (those that do not fit are dropped).
    AnswerReview(ScoreResult recognised, UnitAlignment alignment,
                 QList<std::optional<UnitTime>> referenceTimes, const Corrections& corrections,
                 double doubtfulBelow);

    const UnitAlignment& alignment() const { return alignment_; }
    const QList<AlignedLine>& lines() const { return lines_; }
    const QList<ReviewWord>& words() const { return words_; }
    const AlignedPiece& piece(qsizetype word) const;
    bool hasTimes() const { return !alignment_.answerTimes.isEmpty(); }

    bool isMistake(qsizetype word) const;  // its step is no match
    bool isDoubtful(qsizetype word) const; // its step is doubtful (doubtfulwords.h)
    // The word the view opens on: the first that is no match, else the first doubtful
    // one, else the first word; -1 without words.
    qsizetype firstToCheck() const;
    // The next word after `word` (wrapping round) that is a mistake or doubtful, one
    // stop per step: its reference word, or the answer word of an insertion; -1 if none.
    qsizetype nextToCheck(qsizetype word) const;

    std::optional<PlayedStretch> stretch(qsizetype word) const;

    // The reference unit a verdict on the word is about; -1 for an inserted word.
    qsizetype referenceUnit(qsizetype word) const;
    // The teacher's verdict on the word's reference unit, if any.
    std::optional<bool> verdict(qsizetype word) const;
    // Sets the verdict, or takes it back when it is the one already given; false for a
    // word without a reference unit.
    bool decide(qsizetype word, bool readCorrectly);
    void restore(qsizetype word);

    const Corrections& corrections() const { return corrections_; }
    // The verdicts differ from those the check started with, or was last recorded with.
    bool changed() const { return corrections_ != initial_; }
    void markRecorded() { initial_ = corrections_; }
    const ScoreResult& recognised() const { return recognised_; }
    const ScoreResult& corrected() const { return corrected_; }

    qsizetype doubtfulCount() const;
    // "相同 M · 读错 S · 漏读 O · 多读 I", then " · 请核对 D" where the answer has times.
    QString summary() const;
    // The score panel's counts of the corrected figures, named as the panel names them,
    // and how they relate to the view's: the panel compares without regard to order.
    QString panelFigures() const;

private:
    void setVerdict(qsizetype unit, std::optional<bool> verdict);
    bool isStop(qsizetype word) const;

    ScoreResult recognised_;
    UnitAlignment alignment_;
    QList<std::optional<UnitTime>> referenceTimes_;
    double doubtfulBelow_;
    QList<AlignedLine> lines_;
    QList<ReviewWord> words_;
    Corrections initial_;
    Corrections corrections_;
    ScoreResult corrected_;
};

} // namespace vx
