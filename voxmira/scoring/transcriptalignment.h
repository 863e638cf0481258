#pragma once
// The aligned comparison: the reference units against the answer units in reading
// order, as a list of steps (match, substitution, omission, insertion), so a teacher
// sees where the student said another word, skipped one or added one. It is shown
// beside the score, which stays the bag comparison of comparetranscripts; the units
// are the same (words or characters of the texts in Unicode's composed form).
//
// Which alignment: the fewest edits (substitutions, omissions and insertions, one
// each: the edit distance of the two unit lists); among those, the most matches, so a
// swapped pair reads as one word left out and said elsewhere rather than as two
// substitutions; among those, the one that takes reference units earliest (omissions
// before the units that match after them, insertions after the units that match before
// them). Within each stretch between two matches the substitutions come first, pairing
// the stretch's reference and answer units in order, neighbour with neighbour, and the
// units left over follow as omissions or insertions.
//
// When the answer's recording has a word record, each answer unit carries the time it
// was said (answertimes.h says how the record is tied to the units).
//
// Plain computation, any thread. Memory linear in the number of units (Hirschberg's
// divide and conquer, in a band as wide as the edits require); time about the number
// of units times the number of edits.

#include "wordtimes.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace vx {

enum class AlignmentOp : quint8
{
    Match,        // the answer unit equals the reference unit
    Substitution, // the student said another unit in its place
    Omission,     // a reference unit the student did not say
    Insertion,    // an answer unit that is not in the reference
};

struct AlignmentStep
{
    AlignmentOp op = AlignmentOp::Match;
    qsizetype reference = -1; // index of the reference unit; -1 for an insertion
    qsizetype answer = -1;    // index of the answer unit; -1 for an omission

    friend bool operator==(const AlignmentStep&, const AlignmentStep&) = default;
};

// Where an answer unit was said, in milliseconds from the start of its recording, how
// sure the recogniser was of its word (0 to 1), and whether the speech core holds the
// word doubtful (wordtimes.h): matched as read, yet worth a teacher's ear.
struct UnitTime
{
    qint64 startMs = 0;
    qint64 endMs = 0; // >= startMs
    double confidence = 0;
    bool doubtful = false;

    friend bool operator==(const UnitTime&, const UnitTime&) = default;
};

struct UnitAlignment
{
    QStringList referenceUnits;
    QStringList answerUnits;
    // Index of the first unit of each reference line that has units, in order; the
    // reference's own lines, so the aligned view follows them.
    QList<qsizetype> referenceLineStarts;
    QList<AlignmentStep> steps; // every unit of both sides once, in reading order
    bool wordMode = true;       // words (joined by spaces when shown) or characters
    // One entry per answer unit when the answer has a word record (nullopt for a unit
    // the record does not vouch for); empty without a record.
    QList<std::optional<UnitTime>> answerTimes;

    qsizetype count(AlignmentOp op) const;
};

// Aligns two unit lists; every unit appears in exactly one step, both sides in order.
QList<AlignmentStep> alignUnits(const QStringList& reference, const QStringList& answer);

// The units of the reference `txt1` and the answer `txt2` as the comparison takes them
// (`ifeng`: word mode), aligned; with the answer's word record, its units tied to it.
UnitAlignment alignTranscripts(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                               const std::optional<WordTimes>& answerWords = std::nullopt);

} // namespace vx

Q_DECLARE_TYPEINFO(vx::AlignmentStep, Q_RELOCATABLE_TYPE);
