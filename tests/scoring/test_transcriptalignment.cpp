// The aligned comparison: cases from the classroom, and random transcripts against a
// plain quadratic implementation of the same rule.

#include "transcriptalignment.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace vx;

namespace {

// Steps written compactly: "the" a match, "sat>sit" a substitution, "-on" an
// omission, "+big" an insertion.
QString notation(const UnitAlignment& a)
{
    QStringList out;
    for (const AlignmentStep& s : a.steps) {
        switch (s.op) {
        case AlignmentOp::Match:
            out << a.referenceUnits[s.reference];
            break;
        case AlignmentOp::Substitution:
            out << a.referenceUnits[s.reference] + '>' + a.answerUnits[s.answer];
            break;
        case AlignmentOp::Omission:
            out << '-' + a.referenceUnits[s.reference];
            break;
        case AlignmentOp::Insertion:
            out << '+' + a.answerUnits[s.answer];
            break;
        }
    }
    return out.join(' ');
}

// The rule of the header computed plainly: the whole grid of costs from the start and
// to the end, the leftmost optimal path walked from the start (down before diagonal
// before right), then each stretch between matches rewritten substitutions first.
QList<AlignmentStep> quadraticAlignment(const QStringList& ref, const QStringList& ans)
{
    const qsizetype n1 = ref.size(), n2 = ans.size();
    // A step other than a match costs edit, a substitution one more, so a path costs edit times
    // its edits plus its substitutions. There are at most min(n1, n2) substitutions, too few to
    // add up to another edit: fewest edits wins first, fewest substitutions second. For "a b"
    // against "b c" edit is 3; two substitutions cost 8, while omission, match and insertion cost
    // 6 and win.
    const qint64 edit = std::min(n1, n2) + 1;
    auto weight = [&](qsizetype i, qsizetype j) { return ref[i] == ans[j] ? 0 : edit + 1; };
    // from[i][j] is the least cost of aligning the first i reference units with the first j answer
    // units, to[i][j] that of aligning what remains after them. The extra row and column stand for
    // an empty side.
    std::vector<std::vector<qint64>> from(n1 + 1, std::vector<qint64>(n2 + 1)), to = from;
    for (qsizetype i = 0; i <= n1; ++i)
        for (qsizetype j = 0; j <= n2; ++j) {
            // Only the corner starts at 0. Any other cell has at least one neighbour to come from,
            // so INT64_MAX is replaced before the cell is stored and never enters a sum.
            qint64 best = i + j == 0 ? 0 : INT64_MAX;
            if (i > 0) best = std::min(best, from[i - 1][j] + edit);
            if (j > 0) best = std::min(best, from[i][j - 1] + edit);
            if (i > 0 && j > 0) best = std::min(best, from[i - 1][j - 1] + weight(i - 1, j - 1));
            from[i][j] = best;
        }
    for (qsizetype i = n1; i >= 0; --i)
        for (qsizetype j = n2; j >= 0; --j) {
            qint64 best = i == n1 && j == n2 ? 0 : INT64_MAX;
            if (i < n1) best = std::min(best, to[i + 1][j] + edit);
            if (j < n2) best = std::min(best, to[i][j + 1] + edit);
            if (i < n1 && j < n2) best = std::min(best, to[i + 1][j + 1] + weight(i, j));
            to[i][j] = best;
        }
    const qint64 optimum = to[0][0];
    QList<AlignmentStep> path;
    for (qsizetype i = 0, j = 0; i < n1 || j < n2;) {
        // A step lies on an optimal path exactly when the cost before it, its own cost and the
        // cost after it add up to the optimum. Testing the omission first, then the diagonal,
        // settles ties: for "the cat sat" against "cat the sat" either "the" or "cat" can stay
        // matched at cost 8, and the walk leaves out "the".
        if (i < n1 && from[i][j] + edit + to[i + 1][j] == optimum) {
            path.append({AlignmentOp::Omission, i++, -1});
        } else if (i < n1 && j < n2 && from[i][j] + weight(i, j) + to[i + 1][j + 1] == optimum) {
            path.append({ref[i] == ans[j] ? AlignmentOp::Match : AlignmentOp::Substitution, i, j});
            ++i, ++j;
        } else {
            // No test is needed here: the walk never leaves an optimal path, so when neither other
            // step is optimal this one is, and j is still below n2.
            path.append({AlignmentOp::Insertion, -1, j++});
        }
    }
    QList<AlignmentStep> out;
    QList<qsizetype> refs, answers;
    auto flush = [&] {
        // Pairs come first and the surplus of the longer side follows. In "a b c d" against "a x
        // d" the walk finds -b c>x; flush then has b and c on one side and x on the other, and
        // writes b>x -c.
        const qsizetype paired = std::min(refs.size(), answers.size());
        for (qsizetype k = 0; k < std::max(refs.size(), answers.size()); ++k)
            out.append({k < paired ? AlignmentOp::Substitution
                                   : (k < refs.size() ? AlignmentOp::Omission : AlignmentOp::Insertion),
                        k < refs.size() ? refs[k] : -1, k < answers.size() ? answers[k] : -1});
        refs.clear();
        answers.clear();
    };
    for (const AlignmentStep& s : path) {
        if (s.op == AlignmentOp::Match) {
            // The pending edits must go out before the match, or the steps would lose their order.
            flush();
            out.append(s);
        } else {
            if (s.reference >= 0) refs.append(s.reference);
            if (s.answer >= 0) answers.append(s.answer);
        }
    }
    // Edits after the last match have no later match to flush them.
    flush();
    return out;
}

// Plain Levenshtein distance with two rows.
qsizetype editDistance(const QStringList& ref, const QStringList& ans)
{
    // prev is the row for one reference unit fewer. With an empty reference the second loop does
    // not run and the result is the number of answer units.
    std::vector<qsizetype> prev(ans.size() + 1), cur(ans.size() + 1);
    for (qsizetype j = 0; j <= ans.size(); ++j)
        prev[j] = j;
    for (qsizetype i = 1; i <= ref.size(); ++i) {
        cur[0] = i;
        for (qsizetype j = 1; j <= ans.size(); ++j)
            cur[j] =
                std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ref[i - 1] == ans[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev[ans.size()];
}

qsizetype edits(const QList<AlignmentStep>& steps)
{
    return std::count_if(steps.begin(), steps.end(),
                         [](const AlignmentStep& s) { return s.op != AlignmentOp::Match; });
}

// Every unit once, both sides in order, a match exactly where the texts are equal.
void expectWellFormed(const QStringList& ref, const QStringList& ans, const QList<AlignmentStep>& steps)
{
    // i and j are the next indices expected on each side, so a skipped, repeated or misplaced unit
    // fails at once. A failed ASSERT leaves only this helper; the calling test goes on.
    qsizetype i = 0, j = 0;
    for (const AlignmentStep& s : steps) {
        if (s.reference >= 0) {
            ASSERT_EQ(s.reference, i++);
        }
        if (s.answer >= 0) {
            ASSERT_EQ(s.answer, j++);
        }
        ASSERT_EQ(s.reference >= 0, s.op != AlignmentOp::Insertion);
        ASSERT_EQ(s.answer >= 0, s.op != AlignmentOp::Omission);
        if (s.reference >= 0 && s.answer >= 0) {
            ASSERT_EQ(ref[s.reference] == ans[s.answer], s.op == AlignmentOp::Match);
        }
    }
    // Without these an alignment that stops early would pass.
    EXPECT_EQ(i, ref.size());
    EXPECT_EQ(j, ans.size());
}

// A transcript of `n` words from a small vocabulary, and a reading of it with about
// `rate` of its words replaced, left out or doubled, and words added.
std::pair<QStringList, QStringList> classroomPair(QRandomGenerator& random, qsizetype n, double rate,
                                                  int vocabulary)
{
    QStringList ref, ans;
    // bounded() excludes its limit, so a vocabulary of 3 gives w0 to w2. A small one repeats words
    // often and leaves many alignments of equal cost.
    auto word = [&] { return QStringLiteral("w%1").arg(random.bounded(vocabulary)); };
    for (qsizetype i = 0; i < n; ++i)
        ref << word();
    for (const QString& w : ref) {
        // generateDouble() stays below 1, so a rate of 1.0 sends every word through the switch.
        if (random.generateDouble() >= rate) {
            ans << w;
            continue;
        }
        switch (random.bounded(4)) {
        case 0:
            ans << word();
            break;
        case 1:
            break;
        case 2:
            ans << w << w;
            break;
        default:
            ans << word() << w;
        }
    }
    return {ref, ans};
}

} // namespace

TEST(TranscriptAlignment, CasesFromTheClassroom)
{
    const struct
    {
        const char* name;
        QStringList reference, answer;
        bool wordMode;
        const char* steps;
    } cases[] = {
        {"both empty", {}, {""}, true, ""},
        {"nothing said", {"a b"}, {}, true, "-a -b"},
        {"no reference", {"。"}, {"a b"}, true, "+a +b"},
        {"all different", {"a b c"}, {"x y"}, true, "a>x b>y -c"},
        {"a word said twice", {"I went home."}, {"I I went home"}, true, "I +I went home"},
        {"a swapped pair", {"the cat sat"}, {"cat the sat"}, true, "-the cat +the sat"},
        {"a word said elsewhere, not two substitutions", {"a b"}, {"b c"}, true, "-a b +c"},
        {"one word in place of two", {"a b c d"}, {"a x d"}, true, "a b>x -c d"},
        {"two words in place of one", {"a b d"}, {"a x y d"}, true, "a b>x +y d"},
        {"a stretch left out", {"the cat sat on the mat"}, {"the mat"}, true, "-the -cat -sat -on the mat"},
        {"case counts", {"Hello world"}, {"hello world"}, true, "Hello>hello world"},
        {"composed and decomposed umlauts", {"über"}, {QString::fromUtf8("u\u0308ber")}, true, "über"},
        {"Chinese characters with punctuation",
         {"我们去学校。", "课、课！"},
         {"我去学校了，课课"},
         false,
         "我 -们 去 学 校 +了 课 -、 课"},
        {"a Chinese character read as another", {"我们去学校"}, {"我门去学校"}, false, "我 们>门 去 学 校"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UnitAlignment a = alignTranscripts(c.reference, c.answer, c.wordMode);
        EXPECT_EQ(notation(a), QString::fromUtf8(c.steps));
        expectWellFormed(a.referenceUnits, a.answerUnits, a.steps);
        EXPECT_EQ(a.wordMode, c.wordMode);
    }
}

TEST(TranscriptAlignment, CountsAndTheReferenceLines)
{
    const UnitAlignment a =
        alignTranscripts({"The cat sat", "", "on the mat."}, {"The cat sit on the big mat"}, true);
    EXPECT_EQ(a.referenceUnits, QStringList({"The", "cat", "sat", "on", "the", "mat"}));
    // The blank second line holds no units and gets no entry; the third line starts at unit 3,
    // after The, cat and sat.
    EXPECT_EQ(a.referenceLineStarts, QList<qsizetype>({0, 3}));
    EXPECT_EQ(a.count(AlignmentOp::Match), 5);
    EXPECT_EQ(a.count(AlignmentOp::Substitution), 1);
    EXPECT_EQ(a.count(AlignmentOp::Omission), 0);
    EXPECT_EQ(a.count(AlignmentOp::Insertion), 1);
}

TEST(TranscriptAlignment, RandomTranscriptsTakeTheAlignmentOfThePlainRule)
{
    // A fixed seed makes a failing round repeat.
    QRandomGenerator random(20260115);
    for (int round = 0; round < 300; ++round) {
        const int vocabulary = round % 3 == 0 ? 3 : 12; // few words: many ties
        const double rate = round % 2 ? 0.1 : 0.5;
        // Rounds below 250 have 0 to 24 words, so empty transcripts can occur; the last 50 reach
        // up to 159.
        auto [ref, ans] = classroomPair(random, random.bounded(round < 250 ? 25 : 160), rate, vocabulary);
        if (round % 7 == 0) std::swap(ref, ans);
        const QList<AlignmentStep> steps = alignUnits(ref, ans);
        SCOPED_TRACE(ref.join(' ').toStdString() + " | " + ans.join(' ').toStdString());
        // Compares the steps themselves, not their cost, so a different choice among equally cheap
        // alignments fails too.
        ASSERT_EQ(steps, quadraticAlignment(ref, ans));
    }
}

TEST(TranscriptAlignment, LongTranscriptsHaveTheEditDistance)
{
    QRandomGenerator random(7);
    const struct
    {
        qsizetype units;
        double rate;
    } cases[] = {{3000, 0.1}, {2000, 0.6}, {1500, 1.0}};
    for (const auto& c : cases) {
        const auto [ref, ans] = classroomPair(random, c.units, c.rate, 400);
        const QList<AlignmentStep> steps = alignUnits(ref, ans);
        // A well-formed alignment with as few edits as the edit distance is a shortest one; which
        // of several is taken is not checked here.
        expectWellFormed(ref, ans, steps);
        EXPECT_EQ(edits(steps), editDistance(ref, ans)) << c.units << " units, rate " << c.rate;
    }
    // Nothing in common at all: every pair a substitution.
    QStringList ref, ans;
    for (int i = 0; i < 2000; ++i) {
        ref << QString::number(i);
        // Answers run from -1 to -2000 and the reference from 0 to 1999, so no text is shared.
        // With equal lengths, an omission would need an insertion to balance it and cost a further
        // edit.
        ans << QString::number(-1 - i);
    }
    const QList<AlignmentStep> steps = alignUnits(ref, ans);
    EXPECT_EQ(edits(steps), 2000);
    EXPECT_TRUE(std::all_of(steps.begin(), steps.end(),
                            [](const AlignmentStep& s) { return s.op == AlignmentOp::Substitution; }));
}
