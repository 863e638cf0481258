// Times the aligned comparison (alignTranscripts) beside the bag comparison
// (comparetranscripts) on the same transcripts, in word and character mode: 10^3 to
// 10^5 units a side, with 1 %, 10 % and 30 % of the units replaced, left out or added,
// and two transcripts with nothing in common. Beside them, the classic edit distance
// over the whole grid (two rows, distance only) where that finishes in reasonable
// time. The aligned comparison should stay within 50 ms at 10^4 units and 10 %.

#include "benchtiming.h"
#include "comparetranscripts.h"
#include "transcriptalignment.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Pair
{
    QStringList reference, answer; // lines of text
};

// A reference of `units` units (words from a vocabulary of 5000, or CJK characters
// from 3000 common code points) and an answer in which each unit is, with probability
// `rate`, replaced, left out or followed by an added unit, in equal shares.
Pair classroomPair(qsizetype units, double rate, bool wordMode, bool unrelated, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList vocabulary;
    for (int i = 0; i < (wordMode ? 5000 : 3000); ++i) {
        if (!wordMode) {
            vocabulary.append(QChar(char16_t(0x4E00 + i)));
            continue;
        }
        QString word;
        for (int n = 3 + int(random.bounded(6)); n > 0; --n)
            word += QChar(u'a' + random.bounded(26));
        vocabulary.append(word);
    }
    auto unit = [&] { return vocabulary[random.bounded(vocabulary.size())]; };
    QStringList ref, ans;
    for (qsizetype i = 0; i < units; ++i)
        ref.append(unit());
    for (const QString& u : ref) {
        if (unrelated) {
            ans.append(unit());
            continue;
        }
        if (random.generateDouble() >= rate) {
            ans.append(u);
            continue;
        }
        switch (random.bounded(3)) {
        case 0:
            ans.append(unit());
            break;
        case 1:
            break;
        default:
            ans << u << unit();
        }
    }
    // Lines of 60 units, as a reference text or the sentences of a transcription.
    auto lines = [wordMode](const QStringList& us) {
        QStringList out;
        for (qsizetype i = 0; i < us.size(); i += 60)
            out.append(us.mid(i, 60).join(wordMode ? QStringLiteral(" ") : QString()) +
                       (wordMode ? QStringLiteral(".") : QStringLiteral("。")));
        return out;
    };
    return {lines(ref), lines(ans)};
}

using vx::bench::best;
using vx::bench::Timing;

// The textbook edit distance over the whole grid, two rows at a time.
qsizetype gridEditDistance(const QStringList& ref, const QStringList& ans)
{
    std::vector<qsizetype> prev(size_t(ans.size()) + 1), cur(prev.size());
    for (size_t j = 0; j < prev.size(); ++j)
        prev[j] = qsizetype(j);
    for (qsizetype i = 1; i <= ref.size(); ++i) {
        cur[0] = i;
        for (qsizetype j = 1; j <= ans.size(); ++j)
            cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j) - 1] + 1,
                                       prev[size_t(j) - 1] + (ref[i - 1] == ans[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev.back();
}

} // namespace

int main()
{
    std::printf("%-8s %-9s %-10s %7s %12s %12s %12s %12s %16s\n", "units", "mode", "changed", "edits",
                "align wall", "align cpu", "bag cpu", "align/bag", "grid dist cpu");
    const struct
    {
        qsizetype units;
        double rate;
        bool unrelated;
    } cases[] = {{1'000, 0.10, false},   {10'000, 0.01, false},  {10'000, 0.10, false}, {10'000, 0.30, false},
                 {100'000, 0.01, false}, {100'000, 0.10, false}, {2'000, 0, true},      {10'000, 0, true}};
    for (const auto& c : cases) {
        for (bool wordMode : {true, false}) {
            const Pair pair = classroomPair(c.units, c.rate, wordMode, c.unrelated, 20260115);
            qsizetype edits = 0;
            const int repeats = c.units >= 100'000 || c.unrelated ? 2 : 7;
            const Timing align = best(repeats, [&] {
                const vx::UnitAlignment a = vx::alignTranscripts(pair.reference, pair.answer, wordMode);
                edits = a.steps.size() - a.count(vx::AlignmentOp::Match);
            });
            const Timing bag =
                best(repeats, [&] { (void)vx::comparetranscripts(pair.reference, pair.answer, wordMode); });
            char grid[40] = "-";
            if (c.units <= 10'000 && wordMode) {
                const QStringList ref = vx::comparedUnits(pair.reference, true);
                const QStringList ans = vx::comparedUnits(pair.answer, true);
                qsizetype distance = 0;
                const Timing g = best(1, [&] { distance = gridEditDistance(ref, ans); });
                std::snprintf(grid, sizeof grid, "%.1f%s", g.cpuMs, distance == edits ? "" : " (differs!)");
            }
            char changed[16];
            std::snprintf(changed, sizeof changed, c.unrelated ? "unrelated" : "%.0f %%", c.rate * 100);
            std::printf("%-8lld %-9s %-10s %7lld %9.1f ms %9.1f ms %9.1f ms %12.1f %16s\n",
                        static_cast<long long>(c.units), wordMode ? "word" : "character", changed,
                        static_cast<long long>(edits), align.wallMs, align.cpuMs, bag.cpuMs,
                        align.cpuMs / bag.cpuMs, grid);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the whole run: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
