#include "correctedscore.h"

#include "comparetranscripts.h"

#include <QHash>

#include <algorithm>

namespace vx {
namespace {

// The comparison matches, for each text, its first occurrences on each side; the view
// shows the alignment's matches. The same number of matches of each text, moved onto
// the alignment's matched units first (then the first others in order), so a verdict
// on a word is about what the teacher sees. The figures stay as they were.
void followAlignment(ScoreResult& r, const UnitAlignment& alignment)
{
    QHash<QString, qsizetype> referenceLeft;
    for (ScoringUnit& unit : r.referenceUnits) {
        if (unit.matched) ++referenceLeft[unit.text];
        unit.matched = false;
    }
    for (ScoringUnit& unit : r.answerUnits)
        unit.matched = false;
    for (const AlignmentStep& step : alignment.steps) {
        if (step.op != AlignmentOp::Match) continue;
        qsizetype& left = referenceLeft[r.referenceUnits[step.reference].text];
        if (left == 0) continue;
        --left;
        r.referenceUnits[step.reference].matched = r.answerUnits[step.answer].matched = true;
    }
    QHash<QString, qsizetype> answerLeft = referenceLeft;
    auto takeFirst = [](QList<ScoringUnit>& units, QHash<QString, qsizetype>& left) {
        for (ScoringUnit& unit : units) {
            qsizetype& count = left[unit.text];
            if (unit.matched || count == 0) continue;
            --count;
            unit.matched = true;
        }
    };
    takeFirst(r.referenceUnits, referenceLeft);
    takeFirst(r.answerUnits, answerLeft);
}

} // namespace

Corrections usableCorrections(const Corrections& corrections, const QStringList& referenceUnits)
{
    Corrections usable;
    for (const Correction& c : corrections)
        if (c.unit >= 0 && c.unit < referenceUnits.size() && referenceUnits[c.unit] == c.text)
            usable.append(c);
    return usable;
}

ScoreResult correctedResult(const ScoreResult& recognised, const UnitAlignment& alignment,
                            const Corrections& corrections)
{
    ScoreResult r = recognised;
    QStringList referenceTexts;
    for (const ScoringUnit& unit : r.referenceUnits)
        referenceTexts.append(unit.text);
    const Corrections usable = usableCorrections(corrections, referenceTexts);
    if (usable.isEmpty()) return r;

    // Where each reference unit stands in the alignment, and how many answer units come
    // before each step; only an alignment of these very units is used.
    const bool aligned =
        alignment.referenceUnits == referenceTexts && alignment.answerUnits.size() == r.answerUnits.size();
    if (aligned) followAlignment(r, alignment);
    QList<qsizetype> stepOf(r.referenceUnits.size(), -1);
    QList<qsizetype> answersBefore(alignment.steps.size());
    qsizetype answers = 0;
    for (qsizetype i = 0; aligned && i < alignment.steps.size(); ++i) {
        answersBefore[i] = answers;
        if (alignment.steps[i].reference >= 0) stepOf[alignment.steps[i].reference] = i;
        if (alignment.steps[i].answer >= 0) ++answers;
    }

    struct Added
    {
        qsizetype at;
        QString text;
    };
    QList<Added> added;
    for (const Correction& c : usable) {
        ScoringUnit& unit = r.referenceUnits[c.unit];
        if (unit.matched == c.readCorrectly) continue;
        unit.matched = c.readCorrectly;
        const qsizetype i = stepOf[c.unit];
        const AlignmentStep step =
            i >= 0 ? alignment.steps[i] : AlignmentStep{AlignmentOp::Omission, c.unit, -1};
        if (c.readCorrectly) {
            if (step.op == AlignmentOp::Substitution && !r.answerUnits[step.answer].matched)
                r.answerUnits[step.answer].matched = true;
            else
                added.append(
                    {i < 0 ? r.answerUnits.size() : answersBefore[i] + (step.answer >= 0), unit.text});
            continue;
        }
        qsizetype partner = -1;
        if (step.op == AlignmentOp::Match && r.answerUnits[step.answer].matched) {
            partner = step.answer;
        } else {
            for (qsizetype j = r.answerUnits.size() - 1; j >= 0 && partner < 0; --j)
                if (r.answerUnits[j].matched && r.answerUnits[j].text == unit.text) partner = j;
        }
        if (partner >= 0) r.answerUnits[partner].matched = false;
    }
    // From the last place back, so the places before stay where they were; units added
    // at one place keep the reference's order.
    std::stable_sort(added.begin(), added.end(), [](const Added& x, const Added& y) { return x.at < y.at; });
    for (auto it = added.crbegin(); it != added.crend(); ++it)
        r.answerUnits.insert(it->at, ScoringUnit{it->text, true});

    r.teacherChecked = true;
    finishScore(r);
    return r;
}

} // namespace vx
