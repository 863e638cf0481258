#pragma once
// Where the answer's units were said: its recording's word record (wordtimes.h) tied to
// the units the comparison takes from the answer's transcript, and the times that
// follow from them.
//
// Tying. Each word of the record is split into units by the comparison's own rules
// (comparedUnits: Unicode's composed form, the separators; words in word mode, one unit
// per character in character mode), so "stories." is the unit "stories" and the
// Chinese word "读书。" the units 读 and 书. A word's span is shared evenly among its
// units, in order, the separators it carries getting none: 读书 said from 500 to 900 ms
// gives 读 500–700 and 书 700–900 (each share rounded down to the millisecond, the
// last one ending with the word); every unit keeps its word's confidence and doubt. The record's
// units are then aligned with the answer's (alignUnits) and tied only where they are
// equal: a transcript edited after it was recognised keeps its times for what it still
// shares with the record, and the units it changed have none.
//
// Plain computation, any thread; time about the number of units times the changes.

#include "transcriptalignment.h"
#include "wordtimes.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace vx {

// One entry per answer unit, in order; nullopt where the record does not vouch for it.
QList<std::optional<UnitTime>> tieUnitsToWords(const QStringList& answerUnits, const WordTimes& words,
                                               bool wordMode);

// For each step of the alignment, the point of an omission in milliseconds: where the
// missed reference unit belonged, halfway (rounded down) between the end of the
// nearest answer unit with a time before it and the start of the nearest one after it;
// just that end when nothing timed follows, just that start when nothing timed comes
// before. nullopt for the other steps and where the answer has no time at all.
QList<std::optional<qint64>> omissionPointsMs(const UnitAlignment& alignment);

struct TimeSpan
{
    qint64 startMs = 0;
    qint64 endMs = 0;
};

// From the first start to the last end of the answer's timed units (the earliest start
// and the latest end, should the record not be in order); nullopt without any.
std::optional<TimeSpan> readingSpan(const UnitAlignment& alignment);

} // namespace vx
