#include "expectedspelling.h"

#include <cstdint>
#include <vector>

namespace vx::speechcore {
namespace {

struct SpokenWord
{
    QString word;
    qsizetype token = 0;   // index into the flat token list
    qsizetype inToken = 0; // position among the token's spoken words
};

// The token pointers lead into the ExpectedText given to flatten, which must outlive this struct.
struct Flat
{
    std::vector<SpokenWord> words;
    std::vector<const ExpectedToken*> tokens;
};

Flat flatten(const ExpectedText& expected)
{
    Flat flat;
    for (const ExpectedSentence& sentence : expected.sentences)
        for (const ExpectedToken& token : sentence) {
            // The token is appended after its words, so the list's size at this point is already
            // the token's own index.
            for (qsizetype i = 0; i < token.spoken.size(); ++i)
                flat.words.push_back({token.spoken[i], qsizetype(flat.tokens.size()), i});
            flat.tokens.push_back(&token);
        }
    return flat;
}

// Smith-Waterman scores: a match is worth two, anything else costs one.
constexpr int matchScore = 2;
constexpr int otherScore = -1;

// Which neighbour a cell's score came from, for walking back later: SkipRecognised leads up a row,
// SkipExpected left a column.
enum Step : std::uint8_t
{
    Stop,
    Diagonal,
    SkipRecognised,
    SkipExpected
};

// The best local alignment of recognised[begin, end) with the expected words, added to
// `partner` (recognised index -> expected index), then the same for the parts before and
// after it.
void align(const QStringList& recognised, qsizetype begin, qsizetype end, const Flat& flat,
           std::vector<qsizetype>& partner)
{
    const qsizetype rows = end - begin, columns = qsizetype(flat.words.size());
    if (rows <= 0 || columns == 0) return;
    // Row 0 and column 0 stand for "nothing consumed yet" and keep Stop, so the walk back ends
    // there at the latest.
    std::vector<Step> steps(size_t((rows + 1) * (columns + 1)), Stop);
    std::vector<int> previous(size_t(columns + 1), 0), current(size_t(columns + 1), 0);
    int best = 0;
    qsizetype bestRow = 0, bestColumn = 0;
    for (qsizetype r = 1; r <= rows; ++r) {
        current[0] = 0;
        for (qsizetype c = 1; c <= columns; ++c) {
            const bool same = recognised[begin + r - 1] == flat.words[size_t(c - 1)].word;
            const int diagonal = previous[size_t(c - 1)] + (same ? matchScore : otherScore);
            const int up = previous[size_t(c)] + otherScore;
            const int left = current[size_t(c - 1)] + otherScore;
            // Starting from zero lets an alignment begin at any cell: a path whose score drops to
            // zero or below is abandoned. For "a x b" against "a b" the scores run 2, then 1 for
            // skipping x, then 3.
            int score = 0;
            Step step = Stop;
            if (diagonal > score) score = diagonal, step = Diagonal;
            if (up > score) score = up, step = SkipRecognised;
            if (left > score) score = left, step = SkipExpected;
            current[size_t(c)] = score;
            steps[size_t(r * (columns + 1) + c)] = step;
            if (score > best) best = score, bestRow = r, bestColumn = c;
        }
        std::swap(previous, current);
    }
    // A single match already scores 2, so a lower best means that no word in this range matches.
    if (best < matchScore) return;

    qsizetype r = bestRow, c = bestColumn, firstRow = bestRow;
    while (r > 0 && c > 0) {
        const Step step = steps[size_t(r * (columns + 1) + c)];
        if (step == Stop) break;
        if (step == Diagonal) {
            // A diagonal step may also pair two different words; those keep -1.
            if (recognised[begin + r - 1] == flat.words[size_t(c - 1)].word)
                partner[size_t(begin + r - 1)] = c - 1;
            firstRow = r;
            --r, --c;
        } else if (step == SkipRecognised) {
            --r;
        } else {
            --c;
        }
    }
    // Both remaining ranges leave out at least the matched row, so the recursion ends. They search
    // all expected words again, which lets a repeated sentence match the same words twice.
    align(recognised, begin, begin + firstRow - 1, flat, partner);
    align(recognised, begin + bestRow, end, flat, partner);
}

} // namespace

QList<SpelledWord> asRecognised(const QStringList& recognised)
{
    QList<SpelledWord> words;
    for (const QString& word : recognised)
        words.append({word, false});
    return words;
}

QList<SpelledWord> spellAsExpected(const QStringList& recognised, const ExpectedText& expected)
{
    const Flat flat = flatten(expected);
    std::vector<qsizetype> partner(size_t(recognised.size()), -1);
    align(recognised, 0, recognised.size(), flat, partner);

    QList<SpelledWord> words;
    for (qsizetype r = 0; r < recognised.size();) {
        const qsizetype e = partner[size_t(r)];
        // A token is spelled as expected only where all its words were heard in a row.
        if (e >= 0 && flat.words[size_t(e)].inToken == 0) {
            const ExpectedToken& token = *flat.tokens[size_t(flat.words[size_t(e)].token)];
            const qsizetype length = token.spoken.size();
            bool whole = r + length <= recognised.size();
            for (qsizetype k = 1; whole && k < length; ++k)
                whole = partner[size_t(r + k)] == e + k;
            if (whole) {
                words.append({token.written, true, length});
                r += length;
                continue;
            }
        }
        words.append({recognised[r], false});
        ++r;
    }
    return words;
}

} // namespace vx::speechcore
