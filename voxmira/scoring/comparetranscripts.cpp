#include "comparetranscripts.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace vx {
namespace {

// The separator text as written (its repeated spaces change nothing), and a table
// of its ASCII part: this test runs once for every character of a transcript.
constexpr std::u16string_view separatorText = u",.;!? - / \\，。；！？“”‘’";
constexpr std::array<bool, 128> asciiSeparators = [] {
    std::array<bool, 128> table{};
    for (char16_t c : separatorText)
        if (c < table.size()) table[c] = true;
    return table;
}();

// Calls `add(line, start, length)` for every unit of `lines`, in reading order.
template <typename Add> void forEachUnit(const QStringList& lines, bool wordMode, Add add)
{
    for (const QString& line : lines) {
        if (wordMode) {
            qsizetype start = 0;
            for (qsizetype i = 0; i <= line.size(); ++i) {
                if (i < line.size() && !isScoreSeparator(line[i])) continue;
                if (i > start) add(line, start, i - start);
                start = i + 1;
            }
        } else {
            for (qsizetype i = 0; i < line.size(); ++i)
                if (!line[i].isNull() && !isScoreSeparator(line[i])) add(line, i, 1);
        }
    }
}

QList<ScoringUnit> segment(const QStringList& lines, bool wordMode)
{
    qsizetype count = 0; // counted first: growing a list of a million units costs more than a scan
    forEachUnit(lines, wordMode, [&](const QString&, qsizetype, qsizetype) { ++count; });
    QList<ScoringUnit> units;
    units.reserve(count);
    forEachUnit(lines, wordMode, [&](const QString& line, qsizetype start, qsizetype length) {
        units.append(ScoringUnit{line.mid(start, length), false});
    });
    return units;
}

// Numbers the distinct texts of both sides: a unit's key is the number of its text.
std::vector<qsizetype> unitKeys(const QList<ScoringUnit>& units, QHash<QStringView, qsizetype>& ids)
{
    std::vector<qsizetype> keys;
    keys.reserve(size_t(units.size()));
    for (const ScoringUnit& unit : units) {
        auto it = ids.constFind(QStringView(unit.text));
        if (it == ids.constEnd()) it = ids.insert(QStringView(unit.text), ids.size());
        keys.push_back(it.value());
    }
    return keys;
}

// For every distinct text that occurs a times among the reference units and b times
// among the answer units, the first min(a, b) occurrences on each side are matched:
// exactly what walking the answer for the first free equal unit gives.
qsizetype matchUnits(QList<ScoringUnit>& reference, QList<ScoringUnit>& answer)
{
    QHash<QStringView, qsizetype> ids; // views into the units' texts, which stay put
    const std::vector<qsizetype> answerKeys = unitKeys(answer, ids);
    const std::vector<qsizetype> referenceKeys = unitKeys(reference, ids);
    const size_t distinct = size_t(ids.size());

    std::vector<qsizetype> available(distinct, 0); // answer occurrences not yet taken
    for (qsizetype key : answerKeys)
        ++available[size_t(key)];
    std::vector<qsizetype> toMatch(distinct, 0); // answer occurrences still to flag
    qsizetype matched = 0;
    for (qsizetype i = 0; i < reference.size(); ++i) {
        const size_t key = size_t(referenceKeys[size_t(i)]);
        if (available[key] > 0) {
            --available[key];
            ++toMatch[key];
            reference[i].matched = true;
            ++matched;
        }
    }
    for (qsizetype i = 0; i < answer.size(); ++i) {
        const size_t key = size_t(answerKeys[size_t(i)]);
        if (toMatch[key] > 0) {
            --toMatch[key];
            answer[i].matched = true;
        }
    }
    return matched;
}

QString unmatchedText(const QList<ScoringUnit>& units)
{
    QString text;
    for (const ScoringUnit& unit : units)
        if (!unit.matched) text += QChar(' ') + unit.text;
    return text;
}

const QString checkedMark = QStringLiteral("（已核对）");

QString buildScoreText(const ScoreResult& r)
{
    const QString lines[] = {
        QStringLiteral("得分："),
        QString::number(r.score) + QStringLiteral("% ") + (r.teacherChecked ? checkedMark : QString()),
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

// Texts that a reader sees as the same (a precomposed "ü" and "u" with a combining
// diaeresis) compare equal once both are in Unicode's composed form (NFC).
QStringList canonical(const QStringList& lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out.append(line.normalized(QString::NormalizationForm_C));
    return out;
}

} // namespace

bool isScoreSeparator(QChar c)
{
    const char16_t u = c.unicode();
    if (u < asciiSeparators.size()) return asciiSeparators[u];
    return u >= u'‘' && separatorText.find(u) != std::u16string_view::npos;
}

QStringList segmentUnits(const QStringList& lines, bool wordMode)
{
    QStringList units;
    forEachUnit(lines, wordMode, [&](const QString& line, qsizetype start, qsizetype length) {
        units.append(line.mid(start, length));
    });
    return units;
}

QStringList comparedUnits(const QStringList& lines, bool wordMode)
{
    return segmentUnits(canonical(lines), wordMode);
}

ScoreResult comparetranscripts(const QStringList& txt1, const QStringList& txt2, bool ifeng)
{
    ScoreResult r;
    r.referenceUnits = segment(canonical(txt1), ifeng);
    r.answerUnits = segment(canonical(txt2), ifeng);
    matchUnits(r.referenceUnits, r.answerUnits);
    finishScore(r);
    return r;
}

void finishScore(ScoreResult& r)
{
    r.n1 = r.referenceUnits.size();
    r.n2 = r.answerUnits.size();
    r.matched = std::count_if(r.referenceUnits.cbegin(), r.referenceUnits.cend(),
                              [](const ScoringUnit& unit) { return unit.matched; });
    r.missingText = unmatchedText(r.referenceUnits);
    r.extraText = unmatchedText(r.answerUnits);

    r.hasScore = r.n1 > 0 && r.n2 > 0;
    r.score = r.fluency = r.conformity = 0;
    r.scoreText.clear();
    r.analysisLines.clear();
    if (!r.hasScore) return;
    const qint64 m = r.matched;
    r.score = int(m * 100 / r.n1);
    r.conformity = r.score;
    r.fluency = int(100 - (qint64(r.n2) - m) * 100 / r.n2);
    r.scoreText = buildScoreText(r);
    r.analysisLines = {QString(),
                       QStringLiteral("以上是原文。参考分析如下："),
                       QStringLiteral("漏的字词："),
                       r.missingText,
                       QStringLiteral("多的字词："),
                       r.extraText};
}

} // namespace vx
