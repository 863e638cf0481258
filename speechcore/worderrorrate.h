#pragma once
// Word error rate, the usual measure of a recogniser's accuracy: the fewest word
// substitutions, deletions and insertions that turn the reference into the
// hypothesis, divided by the number of reference words. Used by the tests and the
// benchmark of the core.

#include <QString>
#include <QStringList>

namespace vx::speechcore {

// Lower-cased words of a text, punctuation other than apostrophes removed.
QStringList normalisedWords(const QString& text);

// Edit distance in words.
int wordErrors(const QStringList& reference, const QStringList& hypothesis);

// wordErrors / reference size; 0 for two empty lists, 1 per word for an empty reference.
double wordErrorRate(const QStringList& reference, const QStringList& hypothesis);

} // namespace vx::speechcore
