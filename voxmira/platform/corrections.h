#pragma once
// A teacher's corrections of one scored answer: for some of the reference's units, the
// teacher's own verdict on whether the student read it correctly, which stands in for
// the recogniser's. The score is the comparison's with these verdicts applied
// (correctedscore.h); the run keeps them with the answer recording, tied to its
// transcript and the reference text they were made on (recordingoutputs.h).
//
// On disk: UTF-8, one line per corrected unit ended by LF, three fields separated by
// tabs, in the order of the units:
//     index TAB unit TAB verdict
// the index of the reference unit (0 for the first, as the comparison counts them), the
// unit as the comparison takes it, and "correct" (read correctly) or "wrong" (not read
// correctly); e.g. "7\tfriends\tcorrect". Plain values, any thread.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

struct Correction
{
    qsizetype unit = 0;        // index among the reference's units
    QString text;              // that unit, as a check that the reference is the same
    bool readCorrectly = true; // the teacher's verdict

    friend bool operator==(const Correction&, const Correction&) = default;
};

using Corrections = QList<Correction>; // in the order of the units, one per unit at most

// The largest corrections file read: 4 MiB.
inline constexpr qint64 maxCorrectionsBytes = qint64(4) << 20;

QByteArray formatCorrections(const Corrections& corrections);

// The corrections from their bytes; nullopt when they are not corrections (a line
// without the three fields, an index that is not a number or not above the one before,
// an empty unit, another verdict, bytes that are not UTF-8, or more than
// maxCorrectionsBytes).
std::optional<Corrections> parseCorrections(const QByteArray& bytes);

} // namespace vx
