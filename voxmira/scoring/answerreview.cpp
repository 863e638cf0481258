#include "answerreview.h"

#include "correctedscore.h"
#include "doubtfulwords.h"

#include <algorithm>

namespace vx {
namespace {

PlayedStretch around(PlayedRecording recording, const UnitTime& time)
{
    return {recording, std::max<qint64>(0, time.startMs - kWordLeadMs), time.endMs + kWordTailMs};
}

} // namespace

AnswerReview::AnswerReview(ScoreResult recognised, UnitAlignment alignment,
                           QList<std::optional<UnitTime>> referenceTimes, const Corrections& corrections,
                           double doubtfulBelow)
    : recognised_(std::move(recognised)), alignment_(std::move(alignment)),
      referenceTimes_(std::move(referenceTimes)), doubtfulBelow_(doubtfulBelow)
{
    if (referenceTimes_.size() != alignment_.referenceUnits.size()) referenceTimes_.clear();
    lines_ = alignedLines(alignment_);
    for (qsizetype l = 0; l < lines_.size(); ++l) {
        for (qsizetype p = 0; p < lines_[l].reference.size(); ++p)
            words_.append({l, true, lines_[l].reference[p].step, p});
        for (qsizetype p = 0; p < lines_[l].answer.size(); ++p)
            words_.append({l, false, lines_[l].answer[p].step, p});
    }
    initial_ = corrections_ = usableCorrections(corrections, alignment_.referenceUnits);
    corrected_ = correctedResult(recognised_, alignment_, corrections_);
}

const AlignedPiece& AnswerReview::piece(qsizetype word) const
{
    const ReviewWord& w = words_[word];
    return w.reference ? lines_[w.line].reference[w.piece] : lines_[w.line].answer[w.piece];
}

bool AnswerReview::isMistake(qsizetype word) const
{
    return alignment_.steps[words_[word].step].op != AlignmentOp::Match;
}

bool AnswerReview::isDoubtful(qsizetype word) const
{
    return vx::isDoubtful(alignment_, alignment_.steps[words_[word].step], doubtfulBelow_);
}

bool AnswerReview::isStop(qsizetype word) const
{
    const AlignmentOp op = alignment_.steps[words_[word].step].op;
    return words_[word].reference ? isMistake(word) || isDoubtful(word) : op == AlignmentOp::Insertion;
}

qsizetype AnswerReview::firstToCheck() const
{
    for (qsizetype w = 0; w < words_.size(); ++w)
        if (isStop(w) && isMistake(w)) return w;
    for (qsizetype w = 0; w < words_.size(); ++w)
        if (isStop(w)) return w;
    return words_.isEmpty() ? -1 : 0;
}

qsizetype AnswerReview::nextToCheck(qsizetype word) const
{
    const qsizetype n = words_.size();
    for (qsizetype k = 1; k <= n; ++k) {
        const qsizetype w = ((word < 0 ? -1 : word) + k + n) % n;
        if (isStop(w)) return w;
    }
    return -1;
}

std::optional<PlayedStretch> AnswerReview::stretch(qsizetype word) const
{
    const AlignedPiece& p = piece(word);
    const AlignmentStep& step = alignment_.steps[words_[word].step];
    if (!words_[word].reference) {
        if (p.time) return around(PlayedRecording::Answer, *p.time);
        return std::nullopt;
    }
    if (p.pointMs)
        return PlayedStretch{PlayedRecording::Answer, std::max<qint64>(0, *p.pointMs - kOmissionSideMs),
                             *p.pointMs + kOmissionSideMs};
    if (!referenceTimes_.isEmpty()) {
        if (const std::optional<UnitTime>& time = referenceTimes_[step.reference])
            return around(PlayedRecording::Reference, *time);
        return std::nullopt;
    }
    if (step.answer >= 0 && hasTimes() && alignment_.answerTimes[step.answer])
        return around(PlayedRecording::Answer, *alignment_.answerTimes[step.answer]);
    return std::nullopt;
}

qsizetype AnswerReview::referenceUnit(qsizetype word) const
{
    return alignment_.steps[words_[word].step].reference;
}

std::optional<bool> AnswerReview::verdict(qsizetype word) const
{
    const qsizetype unit = referenceUnit(word);
    for (const Correction& c : corrections_)
        if (c.unit == unit) return c.readCorrectly;
    return std::nullopt;
}

bool AnswerReview::decide(qsizetype word, bool readCorrectly)
{
    const qsizetype unit = referenceUnit(word);
    if (unit < 0) return false;
    setVerdict(unit, verdict(word) == readCorrectly ? std::nullopt : std::optional(readCorrectly));
    return true;
}

void AnswerReview::restore(qsizetype word)
{
    if (const qsizetype unit = referenceUnit(word); unit >= 0) setVerdict(unit, std::nullopt);
}

void AnswerReview::setVerdict(qsizetype unit, std::optional<bool> verdict)
{
    auto at = std::find_if(corrections_.begin(), corrections_.end(),
                           [&](const Correction& c) { return c.unit >= unit; });
    if (at != corrections_.end() && at->unit == unit) at = corrections_.erase(at);
    if (verdict) corrections_.insert(at, Correction{unit, alignment_.referenceUnits[unit], *verdict});
    corrected_ = correctedResult(recognised_, alignment_, corrections_);
}

qsizetype AnswerReview::doubtfulCount() const
{
    return vx::doubtfulCount(alignment_, doubtfulBelow_);
}

QString AnswerReview::panelFigures() const
{
    const ScoreResult& r = corrected_;
    return QStringLiteral(
               "成绩面板：正确数 %1 · 遗漏数 %2 · 错误数 %3（不计词序：遗漏数是原卷中没有对上的词，"
               "错误数是答卷中没有对上的词，一个读错的词两边各算一个）")
        .arg(r.matched)
        .arg(r.n1 - r.matched)
        .arg(r.n2 - r.matched);
}

QString AnswerReview::summary() const
{
    QString text = alignmentSummary(alignment_);
    if (hasTimes()) text += QStringLiteral(" · 请核对 %1").arg(doubtfulCount());
    return text;
}

} // namespace vx
