#include "comparetranscripts.h"

#include <QHash>

#include <vector>

namespace vx {
namespace {

QList<ScoringUnit> toUnits(const QStringList& texts)
{
    QList<ScoringUnit> units;
    units.reserve(texts.size());
    for (const QString& text : texts)
        units.append(ScoringUnit{text, false});
    return units;
}

// The first min(a, b) occurrences of each text on each side are the matched ones,
// which is what walking the answer for the first free equal unit gives.
template <typename Key, typename Counts> qsizetype markMatches(QList<ScoringUnit>& reference,
                                                               QList<ScoringUnit>& answer, Counts& counts,
                                                               Key keyOf)
{
    for (const ScoringUnit& unit : answer)
        ++counts[keyOf(unit)].available;
    qsizetype matched = 0;
    for (ScoringUnit& unit : reference) {
        auto& count = counts[keyOf(unit)];
        if (count.available > 0) {
            --count.available;
            ++count.toMatch;
            unit.matched = true;
            ++matched;
        }
    }
    for (ScoringUnit& unit : answer) {
        auto& count = counts[keyOf(unit)];
        if (count.toMatch > 0) {
            --count.toMatch;
            unit.matched = true;
        }
    }
    return matched;
}

struct UnitCount
{
    qsizetype available = 0; // answer occurrences not yet taken by a reference unit
    qsizetype toMatch = 0;   // answer occurrences still to flag as matched
};

qsizetype matchUnits(QList<ScoringUnit>& reference, QList<ScoringUnit>& answer, bool wordMode)
{
    if (wordMode) {
        QHash<QString, UnitCount> counts;
        counts.reserve(answer.size());
        return markMatches(reference, answer, counts, [](const ScoringUnit& u) -> const QString& { return u.text; });
    }
    // Character units are single code units: a flat table beats hashing.
    std::vector<UnitCount> counts(0x10000);
    return markMatches(reference, answer, counts, [](const ScoringUnit& u) { return u.text[0].unicode(); });
}

QString unmatchedText(const QList<ScoringUnit>& units)
{
    QString text;
    for (const ScoringUnit& unit : units)
        if (!unit.matched)
            text += QChar(' ') + unit.text;
    return text;
}

QString buildScoreText(const ScoreResult& r)
{
    const QString lines[] = {
        QStringLiteral("得分："),
        QString::number(r.score) + QStringLiteral("% "),
        QStringLiteral("流利度："),
        QString::number(r.fluency) + QStringLiteral("%"),
        QStringLiteral("符合度："),
        QString::number(r.conformity) + QStringLiteral("% "),
        QStringLiteral("原卷总词数："),
        QString::number(r.n1),
        QStringLiteral("答卷总词数："),
        QString::number(r.n2) + QStringLiteral(" "),
        QStringLiteral("正确数:"),
        QString::number(r.matched),
        QStringLiteral("遗漏数："),
        QString::number(r.n1 - r.matched),
        QStringLiteral("错误数："),
        QString::number(r.n2 - r.matched),
    };
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

bool isScoreSeparator(QChar c)
{
    switch (c.unicode()) {
    case u',': case u'.': case u';': case u'!': case u'?': case u' ':
    case u'-': case u'/': case u'\\':
    case u'，': case u'。': case u'；': case u'！': case u'？':
    case u'“': case u'”': case u'‘': case u'’':
        return true;
    default:
        return false;
    }
}

QStringList segmentUnits(const QStringList& lines, bool wordMode)
{
    QStringList units;
    for (const QString& line : lines) {
        if (wordMode) {
            qsizetype start = 0;
            for (qsizetype i = 0; i <= line.size(); ++i) {
                if (i < line.size() && !isScoreSeparator(line[i]))
                    continue;
                if (i > start)
                    units.append(line.mid(start, i - start));
                start = i + 1;
            }
        } else {
            for (QChar c : line)
                if (!c.isNull() && !isScoreSeparator(c))
                    units.append(QString(c));
        }
    }
    return units;
}

ScoreResult comparetranscripts(const QStringList& txt1, const QStringList& txt2, bool ifeng)
{
    ScoreResult r;
    r.referenceUnits = toUnits(segmentUnits(txt1, ifeng));
    r.answerUnits = toUnits(segmentUnits(txt2, ifeng));
    r.n1 = r.referenceUnits.size();
    r.n2 = r.answerUnits.size();
    r.matched = matchUnits(r.referenceUnits, r.answerUnits, ifeng);
    r.missingText = unmatchedText(r.referenceUnits);
    r.extraText = unmatchedText(r.answerUnits);

    r.hasScore = r.n1 > 0 && r.n2 > 0;
    if (!r.hasScore)
        return r;
    const qint64 m = r.matched;
    r.score = int(m * 100 / r.n1);
    r.conformity = r.score;
    r.fluency = int(100 - (qint64(r.n2) - m) * 100 / r.n2);
    r.scoreText = buildScoreText(r);
    r.analysisLines = {QString(), QStringLiteral("以上是原文。参考分析如下："), QStringLiteral("漏的字词："),
                       r.missingText, QStringLiteral("多的字词："), r.extraText};
    return r;
}

} // namespace vx
