#include "sharemerge.h"

#include "nativepath.h"

#include <QMap>

#include <algorithm>
#include <functional>

namespace vx {
namespace {

// The first difference that keeps two shares apart, as "the <what>", or empty.
QString difference(const ShareHeader& a, const ShareHeader& b)
{
    // The order digest is left out on purpose of this table: shares that differ only in order are
    // still merged, by sorting.
    const std::pair<const char*, bool> checks[] = {
        {"总份数", a.share.count == b.share.count},
        {"语言", a.language == b.language},
        {"文本编码", a.encoding == b.encoding},
        {"答卷识别方式", a.expectedText == b.expectedText},
        {"原卷", a.reference == b.reference},
        {"原卷内容", a.referenceSha256 == b.referenceSha256},
        {"原卷识别结果", a.referenceTranscript == b.referenceTranscript},
        {"答卷名单", a.answerCount == b.answerCount && a.answerSetSha256 == b.answerSetSha256}};
    for (const auto& [what, same] : checks)
        if (!same) return QString::fromUtf8(what);
    return {};
}

// "缺第 2、5 份", or for many "缺 999999 份：第 1、2、…、20 份等".
QString missingText(const QList<int>& numbers)
{
    QStringList texts;
    for (qsizetype i = 0; i < numbers.size() && i < 20; ++i)
        texts.append(QString::number(numbers[i]));
    const QString list = texts.join(QStringLiteral("、"));
    if (numbers.size() <= 20) return QStringLiteral("缺第 %1 份").arg(list);
    return QStringLiteral("缺 %1 份：第 %2 份等").arg(numbers.size()).arg(list);
}

// Every row at its position; an error when a place is taken twice or left empty.
QString placeByPosition(const QList<NamedShare>& shares, QList<ScoredAnswer>& answers, qsizetype count)
{
    QList<std::optional<ScoredAnswer>> places(count);
    for (const NamedShare& s : shares) {
        for (qsizetype i = 0; i < s.share.rows.size(); ++i) {
            // Positions count from 0 and must be below count, with one per row, since they index
            // places directly.
            std::optional<ScoredAnswer>& place = places[s.share.header.positions[i]];
            if (place) return QStringLiteral("%1 中有其他份已有的答卷：%2").arg(s.path, s.share.rows[i].path);
            place = s.share.rows[i];
        }
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (!places[i]) return QStringLiteral("各份合起来缺少第 %1 份答卷（共 %2 份）").arg(i + 1).arg(count);
        // A gap found later leaves the earlier answers appended, so the caller has to clear the
        // list on error.
        answers.append(std::move(*places[i]));
    }
    return {};
}

} // namespace

MergedClass mergeShares(const QList<NamedShare>& shares)
{
    MergedClass merged;
    if (shares.isEmpty()) {
        merged.error = QStringLiteral("没有分份结果。");
        return merged;
    }
    const ShareHeader& first = shares.first().share.header;
    for (const NamedShare& s : shares) {
        const QString what = difference(first, s.share.header);
        if (!what.isEmpty()) {
            merged.error = QStringLiteral("%1 与 %2 的%3不同，不是同一次判分的分份结果。")
                               .arg(shares.first().path, s.path, what);
            return merged;
        }
    }

    const int count = first.share.count;
    QMap<int, QString> byIndex;
    for (const NamedShare& s : shares) {
        const int index = s.share.header.share.index;
        if (byIndex.contains(index)) {
            merged.error = QStringLiteral("第 %1/%2 份给了两次：%3、%4")
                               .arg(index)
                               .arg(count)
                               .arg(byIndex[index], s.path);
            return merged;
        }
        byIndex.insert(index, s.path);
    }
    QList<int> missing;
    for (int k = 1; k <= count; ++k)
        if (!byIndex.contains(k)) missing.append(k);
    if (!missing.isEmpty()) {
        merged.error = QStringLiteral("分份结果不全：共 %1 份，%2。").arg(count).arg(missingText(missing));
        return merged;
    }

    const bool sameOrder = std::all_of(shares.begin(), shares.end(), [&](const NamedShare& s) {
        return s.share.header.answerOrderSha256 == first.answerOrderSha256;
    });
    if (sameOrder) {
        merged.error = placeByPosition(shares, merged.answers, first.answerCount);
    } else {
        // Shares given the answers in different orders: the same answers, listed by name.
        for (const NamedShare& s : shares)
            merged.answers += s.share.rows;
        std::stable_sort(merged.answers.begin(), merged.answers.end(), [](const auto& a, const auto& b) {
            return nativeFromPath(a.path) < nativeFromPath(b.path);
        });
        merged.note = QStringLiteral("各份所给答卷的顺序不同，报告按文件名排列。");
    }
    QStringList names;
    for (const ScoredAnswer& a : merged.answers)
        names.append(a.path);
    if (merged.error.isEmpty() &&
        (names.size() != first.answerCount || answerSetDigest(names) != first.answerSetSha256))
        merged.error = QStringLiteral("各份的答卷合起来与答卷名单不符。");
    if (!merged.error.isEmpty()) {
        merged.answers.clear();
        merged.note.clear();
        return merged;
    }
    merged.header = first;
    merged.header.share = {};
    merged.header.positions.clear();
    return merged;
}

} // namespace vx
