// Times comparetranscripts on generated transcripts of 10^4, 10^5 and 10^6 units per
// side in word and character mode, beside the nested walk (each reference unit looks
// for the first free equal answer unit) where that finishes in reasonable time.
// The time per unit should stay flat: the comparison is linear.

#include "benchtiming.h"
#include "comparetranscripts.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Lines of `units` units: words from a vocabulary of 5000, or CJK characters from
// 3000 common code points, with punctuation between them.
QStringList transcript(qsizetype units, bool wordMode, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList vocabulary;
    for (int i = 0; i < 5000; ++i) {
        QString word;
        for (int n = 3 + int(random.bounded(6)); n > 0; --n)
            word += QChar(u'a' + random.bounded(26));
        vocabulary.append(word);
    }
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < units; ++i) {
        if (wordMode)
            line += vocabulary[random.bounded(vocabulary.size())] +
                    (i % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
        else
            line += QChar(char16_t(0x4E00 + random.bounded(3000))) +
                    (i % 20 == 19 ? QStringLiteral("。") : QString());
        if (i % 60 == 59) {
            lines.append(line);
            line.clear();
        }
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

using vx::bench::best;
using vx::bench::Timing;

qsizetype nestedWalk(const QStringList& reference, const QStringList& answer, bool wordMode)
{
    const QStringList ref = vx::segmentUnits(reference, wordMode);
    const QStringList ans = vx::segmentUnits(answer, wordMode);
    std::vector<bool> taken(size_t(ans.size()), false);
    qsizetype matched = 0;
    for (const QString& unit : ref)
        for (qsizetype j = 0; j < ans.size(); ++j)
            if (!taken[size_t(j)] && ans[j] == unit) {
                taken[size_t(j)] = true;
                ++matched;
                break;
            }
    return matched;
}

} // namespace

int main()
{
    std::printf("%-9s %-10s %10s %10s %12s %18s\n", "units", "mode", "wall ms", "cpu ms", "cpu ns/unit",
                "nested walk cpu ms");
    for (qsizetype units : {qsizetype(10'000), qsizetype(100'000), qsizetype(1'000'000)}) {
        for (bool wordMode : {true, false}) {
            const QStringList reference = transcript(units, wordMode, 1);
            const QStringList answer = transcript(units, wordMode, 2);
            qsizetype matched = 0;
            const Timing t = best(units >= 1'000'000 ? 3 : 7, [&] {
                matched = vx::comparetranscripts(reference, answer, wordMode).matched;
            });
            char walk[32] = "-";
            if (units <= 10'000) {
                qsizetype walkMatched = 0;
                const Timing w = best(1, [&] { walkMatched = nestedWalk(reference, answer, wordMode); });
                std::snprintf(walk, sizeof walk, "%.1f%s", w.cpuMs,
                              walkMatched == matched ? "" : " (differs!)");
            }
            std::printf("%-9lld %-10s %10.1f %10.1f %12.1f %18s\n", static_cast<long long>(units),
                        wordMode ? "word" : "character", t.wallMs, t.cpuMs, t.cpuMs * 1e6 / double(units),
                        walk);
        }
    }
    return 0;
}
