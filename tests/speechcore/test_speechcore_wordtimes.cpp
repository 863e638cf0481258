// The real speech core's word record (/words) on real speech: each word where it was
// said in the recording given, across pauses between sentences and inside one, on one
// recogniser and on two; and spelled as the "F" datagrams spell it. LibriVox
// recordings of Debian's pocketsphinx-testdata, joined with sox at test time.

#include "corerun.h"
#include "testfiles.h"
#include "wordtimes.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");

bool sox(const QStringList& arguments)
{
    return QProcess::execute("sox", arguments) == 0;
}

// A room's quiet hiss, the same at every run.
QString pause(const QTemporaryDir& dir, const QString& seconds)
{
    const QString path = dir.filePath("pause-" + seconds + ".wav");
    const bool made = QFile::exists(path) || sox({"-R", "-n", "-r", "16000", "-b", "16", "-c", "1", path,
                                                  "synth", seconds, "whitenoise", "vol", "0.003"});
    return made ? path : QString();
}

struct Heard
{
    CoreRun run;
    WordTimes words;
};

Heard heard(const QTemporaryDir& dir, const QString& wav, int threads, const QStringList& more = {})
{
    const QString record = dir.filePath("words.tsv");
    QFile::remove(record);
    Heard result;
    result.run =
        transcribe(wav, "en-US", core,
                   more + QStringList{"/words:" + record, QStringLiteral("/threads:%1").arg(threads)});
    result.words = parseWordTimes(readBytes(record)).value_or(WordTimes());
    return result;
}

QString bare(const QString& word)
{
    return word.toLower().remove(QRegularExpression("[^a-z']"));
}

// How far each word of `part` (heard alone) lies from where it is in `whole`, once
// `offsetMs` is added, for the words both heard alike (matched in order).
std::vector<qint64> startErrors(const WordTimes& part, const WordTimes& whole, qint64 offsetMs)
{
    const qsizetype n = part.size(), m = whole.size();
    std::vector<std::vector<int>> common(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[i][j] = bare(part[i].word) == bare(whole[j].word)
                               ? common[i + 1][j + 1] + 1
                               : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<qint64> errors;
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (bare(part[i].word) == bare(whole[j].word)) {
            errors.push_back(whole[j].startMs - (part[i].startMs + offsetMs));
            ++i, ++j;
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return errors;
}

// A misplaced sentence moves all its words alike (by 100 ms or by seconds); a word
// heard a little differently in other surroundings moves alone.
void expectInPlace(const WordTimes& part, const WordTimes& whole, qint64 offsetMs, const std::string& what)
{
    std::vector<qint64> errors = startErrors(part, whole, offsetMs);
    ASSERT_GE(errors.size(), std::size_t(std::max<qsizetype>(3, part.size() / 2))) << what;
    std::sort(errors.begin(), errors.end());
    EXPECT_LE(std::abs(errors[errors.size() / 2]), 20) << what << ": median of the words' shifts";
    const auto close =
        std::count_if(errors.begin(), errors.end(), [](qint64 e) { return std::abs(e) <= 40; });
    EXPECT_GE(close * 10, qint64(errors.size()) * 8) << what << ": words within 40 ms";
}

WordTimes after(const WordTimes& words, qint64 ms, bool later)
{
    WordTimes kept;
    for (const WordTime& word : words)
        if ((word.startMs >= ms) == later) kept.append(word);
    return kept;
}

} // namespace

TEST(SpeechCoreWordTimes, WordsStayWhereTheyWereSaidAcrossPauses)
{
    QTemporaryDir dir;
    const QString first = librivox + "0880.wav", second = librivox + "0920.wav",
                  long_ = librivox + "0870.wav";
    // 1 s, the 2.99 s sentence, a pause of 0.6 s (the recogniser keeps fewer frames from
    // before the next sentence than after a long one), the next sentence.
    const QString between = dir.filePath("between.wav");
    ASSERT_TRUE(sox({pause(dir, "1.0"), first, pause(dir, "0.6"), second, between}));

    const Heard firstAlone = heard(dir, first, 1), secondAlone = heard(dir, second, 1),
                longAlone = heard(dir, long_, 1);
    ASSERT_GE(longAlone.words.size(), 12);
    // A pause inside the long sentence, after one of its words: just over the half
    // second after which the recogniser's detector falls silent (it may hear speech again
    // within the same piece of audio), and a long one.
    const WordTime cut = longAlone.words[longAlone.words.size() / 2];
    const QString before = dir.filePath("before.wav"), rest = dir.filePath("rest.wav");
    const QString cutAt = "=" + QString::number(cut.endMs / 1000.0, 'f', 3);
    ASSERT_TRUE(sox({long_, before, "trim", "0", cutAt}) && sox({long_, rest, "trim", cutAt}));
    for (int threads : {1, 2}) {
        const Heard both = heard(dir, between, threads);
        const std::string on = " on " + std::to_string(threads) + " recogniser(s)";
        expectInPlace(firstAlone.words, after(both.words, 4500, false), 1000, "the first sentence" + on);
        expectInPlace(secondAlone.words, after(both.words, 4500, true), 4590, "the second sentence" + on);

        for (const char* seconds : {"0.52", "0.58", "1.3"}) {
            const QString inside = dir.filePath(QStringLiteral("inside-%1.wav").arg(seconds));
            ASSERT_TRUE(sox({before, pause(dir, seconds), rest, inside}));
            const Heard paused = heard(dir, inside, threads);
            const std::string what = std::string(" a pause of ") + seconds + " s" + on;
            const qint64 pauseMs = qint64(QString(seconds).toDouble() * 1000);
            expectInPlace(after(longAlone.words, cut.endMs, false), after(paused.words, cut.endMs, false), 0,
                          "before" + what);
            expectInPlace(after(longAlone.words, cut.endMs, true),
                          after(paused.words, cut.endMs + pauseMs, true), pauseMs, "after" + what);
        }
    }
}

// Each sentence's words, joined by blanks, are its "F" datagram's text, with and
// without an expected text (whose spellings stand for the recognised words).
TEST(SpeechCoreWordTimes, TheRecordSpellsTheFinalSentences)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("two.wav"), expected = dir.filePath("expected.txt");
    ASSERT_TRUE(sox({librivox + "0870.wav", librivox + "0880.wav", wav, "pad", "0", "1.0"}));
    ASSERT_TRUE(writeBytes(expected,
                           "And Mr. John Dashwood had then leisure to consider how much there might be "
                           "prudently in his power to do for them.\nHe was not an ill-disposed young man."));
    for (const QStringList& more : {QStringList(), QStringList{"/expect:" + expected}}) {
        const Heard result = heard(dir, wav, 2, more);
        ASSERT_EQ(result.run.status, 0) << result.run.errors.toStdString();
        const std::vector<QString> sentences = finals(result.run.datagrams);
        ASSERT_FALSE(sentences.empty());
        std::vector<QStringList> recorded(sentences.size());
        qint64 previousStart = 0;
        for (const WordTime& word : result.words) {
            ASSERT_GE(word.sentence, 1);
            ASSERT_LE(std::size_t(word.sentence), sentences.size());
            recorded[std::size_t(word.sentence - 1)] << word.word;
            EXPECT_GE(word.startMs, previousStart) << word.word.toStdString();
            EXPECT_GT(word.endMs, word.startMs) << word.word.toStdString();
            previousStart = word.startMs;
        }
        for (std::size_t i = 0; i < sentences.size(); ++i)
            EXPECT_EQ(recorded[i].join(' '), sentences[i]) << more.join(' ').toStdString();
        if (!more.isEmpty()) {
            EXPECT_TRUE(sentences.front().startsWith("And Mr. John Dashwood"))
                << sentences.front().toStdString();
        }
    }
}

// The record is written when the transcription is done, not when it fails.
TEST(SpeechCoreWordTimes, NoRecordWithoutATranscription)
{
    QTemporaryDir dir;
    const QString notSound = dir.filePath("not-sound.wav");
    ASSERT_TRUE(writeBytes(notSound, QByteArray(4000, 'x')));
    const Heard failed = heard(dir, notSound, 1);
    EXPECT_EQ(failed.run.status, 4);
    EXPECT_FALSE(QFile::exists(dir.filePath("words.tsv")));
}
