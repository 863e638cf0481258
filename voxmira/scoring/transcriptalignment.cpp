#include "transcriptalignment.h"

#include "answertimes.h"
#include "comparetranscripts.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <vector>

namespace vx {
namespace {

qsizetype floorHalf(qsizetype n)
{
    return n >= 0 ? n / 2 : -((-n + 1) / 2);
}
qsizetype ceilHalf(qsizetype n)
{
    return -floorHalf(-n);
}

// Unit keys with a spare entry at each end: the sweep reads one step past either end
// of a subproblem, where the cost is infinite anyway.
class PaddedKeys
{
public:
    template <typename It> PaddedKeys(It begin, It end)
    {
        keys_.push_back(-1);
        keys_.insert(keys_.end(), begin, end);
        keys_.push_back(-1);
    }
    const int* at(qsizetype i) const { return keys_.data() + 1 + i; }

private:
    std::vector<int> keys_;
};

// The alignment as a path through the grid of (reference units taken, answer units
// taken) from (0, 0) to (n1, n2): a diagonal step is a match or a substitution, a step
// down an omission, a step right an insertion. A step costs `edit` when it edits, a
// substitution one more, so a path's cost is edits × `edit` + substitutions: fewest
// edits first, then fewest substitutions (there are fewer than `edit` of them).
//
// Hirschberg: the costs from the start to the middle row and from the end back to it
// give the column where an optimal path crosses it; each half is solved the same way.
// Taking the smallest such column gives the leftmost optimal path (two optimal paths
// that cross share a cell, so their left envelope is optimal too). A path with at
// most E edits never leaves the diagonals k = column − row with
// |k| + |Δ − k| ≤ E (Δ: columns − rows), so only that band is computed.
template <typename Cost> class Aligner
{
public:
    Aligner(const std::vector<int>& reference, const std::vector<int>& answer, QList<AlignmentStep>& steps)
        : n1_(qsizetype(reference.size())), n2_(qsizetype(answer.size())),
          ref_(reference.begin(), reference.end()), ans_(answer.begin(), answer.end()),
          refReversed_(reference.rbegin(), reference.rend()), ansReversed_(answer.rbegin(), answer.rend()),
          edit_(Cost(std::min(n1_, n2_) + 1)), substitution_(edit_ + 1), steps_(steps)
    {
        for (std::vector<Cost>& diagonal : diagonals_)
            diagonal.resize(size_t(n1_) + 3);
        top_.resize(size_t(n2_) + 1);
        bottom_.resize(size_t(n2_) + 1);
    }

    // Appends the steps of the rows [i0, i1) and columns [j0, j1); `edits` is the
    // number of edits of its optimal path, or a lower bound of it.
    void solve(qsizetype i0, qsizetype i1, qsizetype j0, qsizetype j1, qsizetype edits)
    {
        if (i0 == i1) {
            for (qsizetype j = j0; j < j1; ++j)
                steps_.append({AlignmentOp::Insertion, -1, j});
            return;
        }
        if (j0 == j1) {
            for (qsizetype i = i0; i < i1; ++i)
                steps_.append({AlignmentOp::Omission, i, -1});
            return;
        }
        if (i1 - i0 == 1) {
            solveRow(i0, j0, j1);
            return;
        }
        const qsizetype mid = i0 + (i1 - i0) / 2;
        Split s = split(i0, i1, j0, j1, mid, edits);
        // A guess that was too low: the path found bounds the edits from above.
        for (qsizetype found; (found = qsizetype((s.top + s.bottom) / edit_)) > edits; edits = found)
            s = split(i0, i1, j0, j1, mid, found);
        solve(i0, mid, j0, s.column, qsizetype(s.top / edit_));
        solve(mid, i1, s.column, j1, qsizetype(s.bottom / edit_));
    }

private:
    static constexpr Cost infinity = std::numeric_limits<Cost>::max() / 4;

    struct Split
    {
        qsizetype column;
        Cost top;    // cost from (i0, j0) to (mid, column)
        Cost bottom; // cost from (mid, column) to (i1, j1)
    };

    struct Row
    {
        const Cost* cost; // indexed by column from the first one
        qsizetype first, last;
    };

    // One reference unit: it matches the first equal answer unit, or is replaced by the
    // first answer unit; the other answer units are insertions.
    void solveRow(qsizetype i, qsizetype j0, qsizetype j1)
    {
        const int key = *ref_.at(i);
        const int* answer = ans_.at(0);
        const qsizetype equal = qsizetype(std::find(answer + j0, answer + j1, key) - answer);
        const qsizetype paired = equal < j1 ? equal : j0;
        for (qsizetype j = j0; j < paired; ++j)
            steps_.append({AlignmentOp::Insertion, -1, j});
        steps_.append({equal < j1 ? AlignmentOp::Match : AlignmentOp::Substitution, i, paired});
        for (qsizetype j = paired + 1; j < j1; ++j)
            steps_.append({AlignmentOp::Insertion, -1, j});
    }

    Split split(qsizetype i0, qsizetype i1, qsizetype j0, qsizetype j1, qsizetype mid, qsizetype edits)
    {
        const qsizetype columns = j1 - j0;
        const qsizetype delta = columns - (i1 - i0);
        // The band is symmetric: walking the subproblem backwards maps k to Δ − k. It
        // is kept two diagonals wide, so every anti-diagonal has a cell in it.
        const qsizetype kmin = ceilHalf(delta - edits);
        const qsizetype kmax = std::max(floorHalf(delta + edits), kmin + 1);
        const Row top = lastRow(ref_.at(i0), ansReversed_.at(n2_ - j1), mid - i0, columns, kmin, kmax, top_);
        const Row bottom =
            lastRow(refReversed_.at(n1_ - i1), ans_.at(j0), i1 - mid, columns, kmin, kmax, bottom_);
        const qsizetype first = std::max(top.first, columns - bottom.last);
        const qsizetype last = std::min(top.last, columns - bottom.first);
        Split best{-1, infinity, infinity};
        for (qsizetype c = first; c <= last; ++c) {
            const Cost t = top.cost[c], b = bottom.cost[columns - c];
            if (t + b < best.top + best.bottom) best = {j0 + c, t, b};
        }
        return best;
    }

    // Costs from the corner of a grid of `rows` × `columns` to each cell of its last
    // row, within the diagonals [kmin, kmax]; `a` holds the row keys, `bReversed` the
    // column keys from the last to the first. The grid is swept by anti-diagonals
    // (cells of equal row + column): a cell depends only on the two anti-diagonals
    // before its own, so the inner loop runs on the processor's vector units. An
    // anti-diagonal is stored by row, shifted by one, with `infinity` on either side.
    Row lastRow(const int* a, const int* bReversed, qsizetype rows, qsizetype columns, qsizetype kmin,
                qsizetype kmax, std::vector<Cost>& out)
    {
        Cost* __restrict older = diagonals_[0].data(); // anti-diagonal t − 2
        Cost* __restrict last = diagonals_[1].data();  // anti-diagonal t − 1
        Cost* __restrict cur = diagonals_[2].data();
        const Cost edit = edit_, substitution = substitution_;
        std::fill_n(older, 3, infinity);
        last[0] = infinity, last[1] = 0, last[2] = infinity;
        const qsizetype firstColumn = std::max<qsizetype>(0, rows + kmin);
        const qsizetype lastColumn = std::min(columns, rows + kmax);
        for (qsizetype t = 1; t <= rows + lastColumn; ++t) {
            const qsizetype lo = std::max({qsizetype(0), t - columns, ceilHalf(t - kmax)});
            const qsizetype hi = std::min({rows, t, floorHalf(t - kmin)});
            const qsizetype base = columns - t; // bReversed[base + r] is the key of column t − r − 1
            for (qsizetype r = lo; r <= hi; ++r) {
                const Cost side = std::min(last[r], last[r + 1]) + edit; // from above, from the left
                const Cost diagonal = older[r] + (a[r - 1] == bReversed[base + r] ? Cost(0) : substitution);
                cur[r + 1] = std::min(side, diagonal);
            }
            cur[lo] = infinity;
            cur[hi + 2] = infinity;
            if (hi == rows) out[size_t(t - rows)] = cur[rows + 1];
            std::swap(older, last);
            std::swap(last, cur);
        }
        return {out.data(), firstColumn, lastColumn};
    }

    const qsizetype n1_, n2_;
    const PaddedKeys ref_, ans_, refReversed_, ansReversed_;
    const Cost edit_, substitution_;
    std::vector<Cost> diagonals_[3]; // three anti-diagonals of the sweep
    std::vector<Cost> top_, bottom_; // the middle row from above and from below
    QList<AlignmentStep>& steps_;
};

// Rewrites each stretch between two matches as its substitutions, pairing the units
// in order, followed by the omissions or insertions left over. The stretch's cost
// stays the same, and no pair can be equal, or the alignment would not be optimal.
QList<AlignmentStep> substitutionsFirst(const QList<AlignmentStep>& steps)
{
    QList<AlignmentStep> out;
    out.reserve(steps.size());
    std::vector<qsizetype> refs, answers;
    auto flush = [&] {
        const size_t paired = std::min(refs.size(), answers.size());
        for (size_t k = 0; k < paired; ++k)
            out.append({AlignmentOp::Substitution, refs[k], answers[k]});
        for (size_t k = paired; k < refs.size(); ++k)
            out.append({AlignmentOp::Omission, refs[k], -1});
        for (size_t k = paired; k < answers.size(); ++k)
            out.append({AlignmentOp::Insertion, -1, answers[k]});
        refs.clear();
        answers.clear();
    };
    for (const AlignmentStep& step : steps) {
        if (step.op == AlignmentOp::Match) {
            flush();
            out.append(step);
            continue;
        }
        if (step.reference >= 0) refs.push_back(step.reference);
        if (step.answer >= 0) answers.push_back(step.answer);
    }
    flush();
    return out;
}

} // namespace

qsizetype UnitAlignment::count(AlignmentOp op) const
{
    return std::count_if(steps.begin(), steps.end(), [op](const AlignmentStep& s) { return s.op == op; });
}

QList<AlignmentStep> alignUnits(const QStringList& reference, const QStringList& answer)
{
    // Units as numbers, one per distinct text.
    QHash<QStringView, int> ids;
    auto keys = [&ids](const QStringList& units) {
        std::vector<int> out;
        out.reserve(size_t(units.size()));
        for (const QString& unit : units) {
            auto it = ids.constFind(QStringView(unit));
            if (it == ids.constEnd()) it = ids.insert(QStringView(unit), int(ids.size()));
            out.push_back(it.value());
        }
        return out;
    };
    const std::vector<int> ref = keys(reference), ans = keys(answer);

    // A first guess of the edits, never too high: an alignment matches no more units
    // than the bag comparison, and every unit of the longer side left unmatched is an
    // edit.
    std::vector<qsizetype> available(size_t(ids.size()), 0);
    for (int key : ans)
        ++available[size_t(key)];
    qsizetype bagMatches = 0;
    for (int key : ref)
        if (available[size_t(key)] > 0) {
            --available[size_t(key)];
            ++bagMatches;
        }
    const qsizetype n1 = reference.size(), n2 = answer.size();
    const qsizetype guess = std::max(n1, n2) - bagMatches;

    QList<AlignmentStep> steps;
    steps.reserve(std::max(n1, n2));
    const qint64 edit = std::min(n1, n2) + 1;
    if ((n1 + n2 + 2) * edit < (qint64(1) << 28))
        Aligner<qint32>(ref, ans, steps).solve(0, n1, 0, n2, guess);
    else
        Aligner<qint64>(ref, ans, steps).solve(0, n1, 0, n2, guess);
    return substitutionsFirst(steps);
}

UnitAlignment alignTranscripts(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                               const std::optional<WordTimes>& answerWords)
{
    UnitAlignment a;
    a.wordMode = ifeng;
    for (const QString& line : txt1) { // line by line, to know where each begins
        const QStringList units = comparedUnits({line}, ifeng);
        if (units.isEmpty()) continue;
        a.referenceLineStarts.append(a.referenceUnits.size());
        a.referenceUnits += units;
    }
    a.answerUnits = comparedUnits(txt2, ifeng);
    a.steps = alignUnits(a.referenceUnits, a.answerUnits);
    if (answerWords) a.answerTimes = tieUnitsToWords(a.answerUnits, *answerWords, ifeng);
    return a;
}

} // namespace vx
