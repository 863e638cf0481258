/*
 * Measures how far a recognised text is from its reference, in words. normalisedWords makes the
 * lists comparable, and wordErrorRate divides the distance from wordErrors by the reference
 * length.
 */
#include "worderrorrate.h"

#include <algorithm>
#include <vector>

namespace vx::speechcore {

QStringList normalisedWords(const QString& text)
{
    QString cleaned;
    for (const QChar c : text.toLower())
        cleaned += (c.isLetterOrNumber() || c == QChar('\'')) ? c : QChar(' ');
    return cleaned.split(QChar(' '), Qt::SkipEmptyParts);
}

int wordErrors(const QStringList& reference, const QStringList& hypothesis)
{
    // One row of the edit-distance table: row[j] compares the reference words so far with the
    // first j hypothesis words. Reference "a b" against "a c" goes 0 1 2, then 1 0 1, then 2 1 1,
    // giving 1.
    std::vector<int> row(hypothesis.size() + 1);
    for (qsizetype j = 0; j <= hypothesis.size(); ++j)
        row[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= reference.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= hypothesis.size(); ++j) {
            const int substitution = diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1);
            // Saves the old value before it is overwritten, as the next column needs it.
            diagonal = row[j];
            row[j] = std::min({substitution, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row[hypothesis.size()];
}

double wordErrorRate(const QStringList& reference, const QStringList& hypothesis)
{
    if (reference.isEmpty()) return hypothesis.size();
    return static_cast<double>(wordErrors(reference, hypothesis)) / reference.size();
}

} // namespace vx::speechcore
