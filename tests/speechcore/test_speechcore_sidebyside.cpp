// The real speech core decoding a recording's sentences on several recognisers, against
// the same core on one (/threads:1): LibriVox recordings of Debian's
// pocketsphinx-testdata joined with pauses, heard by a UDP listener.

#include "corerun.h"
#include "testfiles.h"
#include "worderrorrate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace vx::speechcore;
using namespace vx::test;

namespace {

const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
const QStringList sentenceIds = {"0870", "0880", "0890", "0920", "0930"};
// Three of them, 12 s of speech: enough sentences for the channel, quick to decode.
const QStringList shortIds = {"0880", "0930", "0890"};

bool sox(const QStringList& arguments)
{
    return QProcess::execute("sox", arguments) == 0;
}

// The LibriVox sentences named, each followed by a pause of `pause` seconds, as one WAV.
QString joinedSentences(const QTemporaryDir& dir, const QString& name, const QStringList& ids,
                        const QString& pause = "1.0")
{
    QStringList parts;
    for (const QString& id : ids) {
        parts << dir.filePath(id + "-" + pause + ".wav");
        if (!QFile::exists(parts.back()) && !sox({librivox + id + ".wav", parts.back(), "pad", "0", pause}))
            return {};
    }
    const QString joined = dir.filePath(name);
    return ids.size() == 1 ? (QFile::copy(parts.front(), joined) ? joined : QString())
                           : (sox(parts + QStringList{joined}) ? joined : QString());
}

CoreRun onThreads(const QString& wav, int threads)
{
    return transcribe(wav, "en-US", core, {QStringLiteral("/threads:%1").arg(threads)});
}

// What the result channel relies on, whatever the recording: only "P" and "F" with a
// text, and at least one "P" before each "F".
void expectChannelShape(const CoreRun& run, const QString& what)
{
    int partialsSinceFinal = 0;
    for (const std::string& d : run.datagrams) {
        ASSERT_TRUE((d.starts_with('P') || d.starts_with('F')) && d.size() > 1)
            << what.toStdString() << ": " << d;
        if (d.starts_with('F')) {
            EXPECT_GT(partialsSinceFinal, 0) << what.toStdString() << ": a partial text before " << d;
            partialsSinceFinal = 0;
        } else {
            ++partialsSinceFinal;
        }
    }
}

// Whether `text` is nearest to the start of sentence `i` of `sentences`, in words: no
// other sentence begins more like it (ties allowed).
bool nearestTo(const QString& text, std::size_t i, const std::vector<QString>& sentences)
{
    const QStringList words = normalisedWords(text);
    const auto distance = [&](const QString& sentence) {
        return wordErrors(normalisedWords(sentence).mid(0, words.size()), words);
    };
    for (const QString& other : sentences)
        if (distance(other) < distance(sentences[i])) return false;
    return true;
}

// The final sentences of both runs, one for one: as many, and each nearest to its
// counterpart (sentences out of order or run together are nearer another one or none).
void expectSameSentences(const CoreRun& one, const CoreRun& several, const QString& what)
{
    const std::vector<QString> expected = finals(one.datagrams), heard = finals(several.datagrams);
    ASSERT_EQ(heard.size(), expected.size())
        << what.toStdString() << "\none:     " << joined(expected).toStdString()
        << "\nseveral: " << joined(heard).toStdString();
    for (std::size_t i = 0; i < heard.size(); ++i)
        EXPECT_TRUE(nearestTo(heard[i], i, expected))
            << what.toStdString() << ", sentence " << i << ": " << heard[i].toStdString() << " / "
            << expected[i].toStdString();
}

// The most threads the process had at once while it ran (its recognisers' workers and
// its main thread), and its exit status.
std::pair<int, int> mostThreads(const QString& program, const QStringList& arguments)
{
    UdpListener listener;
    QProcess process;
    process.start(program, QStringList{"/runid:6", "/key:", "/region:", "/lang:en-US",
                                       QStringLiteral("/port:%1").arg(listener.port())} +
                               arguments);
    if (!process.waitForStarted()) return {0, -1};
    const QString tasks = QStringLiteral("/proc/%1/task").arg(process.processId());
    int most = 0;
    while (!process.waitForFinished(5))
        most = std::max(most, int(QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()));
    return {most, process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

} // namespace

TEST(SpeechCoreSideBySide, SendsEverySentenceOnceAndInOrder)
{
    QTemporaryDir dir;
    const QString silence = dir.filePath("silence.wav");
    ASSERT_TRUE(sox({"-n", "-r", "16000", "-c", "1", "-b", "16", silence, "trim", "0", "4"}));
    // Cut inside the first and the last sentence: the recording starts and ends in speech.
    const QString joinedAll = joinedSentences(dir, "three.wav", shortIds);
    const QString inSpeech = dir.filePath("in-speech.wav");
    ASSERT_TRUE(sox({joinedAll, inSpeech, "trim", "0.8", "-2.2"}));
    // Random bytes in the middle of an MP3 of the three.
    const QString damaged = dir.filePath("damaged.mp3");
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", joinedAll, damaged}), 0);
    QByteArray bytes = readBytes(damaged);
    std::mt19937 random(7);
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i)
        bytes[i] = char(random());
    ASSERT_TRUE(writeBytes(damaged, bytes));

    const struct
    {
        QString what;
        QString wav;
        std::size_t sentences;
    } cases[] = {
        {"one sentence", joinedSentences(dir, "one.wav", {"0880"}), 1},
        {"many sentences", joinedAll, 3},
        {"silence only", silence, 0},
        {"starts and ends in speech", inSpeech, 3},
        {"damage in the middle", damaged, 0 /* as many as one recogniser hears */},
    };
    for (const auto& c : cases) {
        const CoreRun one = onThreads(c.wav, 1);
        const CoreRun several = onThreads(c.wav, 3);
        EXPECT_EQ(several.status, 0) << c.what.toStdString() << ": " << several.errors.toStdString();
        EXPECT_EQ(several.errors, one.errors) << c.what.toStdString();
        expectChannelShape(several, c.what);
        expectSameSentences(one, several, c.what);
        if (c.sentences > 0) {
            EXPECT_EQ(finals(several.datagrams).size(), c.sentences) << c.what.toStdString();
        }
    }
    // What was lost to the damage is said, and what follows it is still heard.
    const CoreRun afterDamage = onThreads(damaged, 3);
    EXPECT_TRUE(afterDamage.errors.contains("damaged bytes at")) << afterDamage.errors.toStdString();
    EXPECT_GE(finals(afterDamage.datagrams).size(), 2u);
}

// The first sentence is decoded exactly as on one recogniser; partial texts go out only
// for the earliest sentence not yet final, so none of a later sentence comes early.
TEST(SpeechCoreSideBySide, PartialTextsOnlyForTheEarliestOpenSentence)
{
    QTemporaryDir dir;
    const QString wav = joinedSentences(dir, "all.wav", sentenceIds);
    const CoreRun one = onThreads(wav, 1);
    const CoreRun several = onThreads(wav, 2);
    ASSERT_EQ(several.status, 0);

    const auto firstSentence = [](const std::vector<std::string>& datagrams) {
        std::vector<std::string> upToFinal;
        for (const std::string& d : datagrams) {
            upToFinal.push_back(d);
            if (d.starts_with('F')) break;
        }
        return upToFinal;
    };
    EXPECT_EQ(firstSentence(several.datagrams), firstSentence(one.datagrams));

    // Each partial text belongs to the sentence whose final text follows it: no other
    // sentence begins more like it.
    const std::vector<QString> sentences = finals(several.datagrams);
    ASSERT_EQ(sentences.size(), 5u);
    std::size_t sentence = 0;
    for (const std::string& d : several.datagrams) {
        if (d.starts_with('F'))
            ++sentence;
        else
            EXPECT_TRUE(nearestTo(QString::fromUtf8(d.substr(1)), sentence, sentences))
                << d << " before " << sentences[std::min<std::size_t>(sentence, 4)].toStdString();
    }
}

// Short sentences after pauses of a second, from other speakers and rooms: card names,
// commands, digits and a channel name (pocketsphinx-testdata, alsa-utils), 28 s. A
// recogniser starting on such a sentence has only the pause before it to learn the
// room's noise from, unless it is given more of the recording. Resampled without dither,
// so that every run hears the same samples.
QString shortSentences(const QTemporaryDir& dir, QStringList& reference)
{
    const QString data = QStringLiteral("/usr/share/pocketsphinx/test/data/");
    const QStringList raw{"-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "1"};
    const struct
    {
        QStringList input;
        const char* text;
    } parts[] = {
        {{data + "cards/001.wav"}, "ten of clubs"},
        {{data + "cards/002.wav"}, "four queen of clubs"},
        {{data + "cards/003.wav"}, "seven of clubs"},
        {{data + "cards/004.wav"}, "five five"},
        {{data + "cards/005.wav"}, "eight of spades four of clubs seven of hearts"},
        {raw + QStringList{data + "goforward.raw"}, "go forward ten meters"},
        {raw + QStringList{data + "something.raw"}, "go somewhere and do something"},
        {raw + QStringList{data + "tidigits/dhd.2934z.raw"}, "two nine three four zero"},
        {{"/usr/share/sounds/alsa/Front_Left.wav"}, "front left"},
    };
    QStringList padded;
    for (const auto& part : parts) {
        padded << dir.filePath(QStringLiteral("short%1.wav").arg(padded.size()));
        if (!sox(QStringList{"-D"} + part.input +
                 QStringList{"-r", "16000", "-c", "1", "-b", "16", padded.back(), "pad", "0", "1"}))
            return {};
        reference << part.text;
    }
    const QString joined = dir.filePath("short.wav");
    return sox(padded + QStringList{joined}) ? joined : QString();
}

// The five card names twice, 19 s: the second "eight of spades four of clubs seven of
// hearts" is heard otherwise by a recogniser that decodes only the last second of the
// pause before it (one recogniser decodes all of it).
QString cardsTwice(const QTemporaryDir& dir, QStringList& reference)
{
    const QString cards = QStringLiteral("/usr/share/pocketsphinx/test/data/cards/");
    const QStringList texts{"ten of clubs", "four queen of clubs", "seven of clubs", "five five",
                            "eight of spades four of clubs seven of hearts"};
    QStringList padded;
    for (int i = 1; i <= 5; ++i) {
        padded << dir.filePath(QStringLiteral("card%1.wav").arg(i));
        if (!sox({cards + QStringLiteral("00%1.wav").arg(i), padded.back(), "pad", "0", "1"})) return {};
    }
    reference = texts + texts;
    const QString joined = dir.filePath("cards.wav");
    return sox(padded + padded + QStringList{joined}) ? joined : QString();
}

TEST(SpeechCoreSideBySide, HearsTheSameWordsAsOneRecogniser)
{
    QTemporaryDir dir;
    QStringList libriVoxText;
    QFile transcription(QFileInfo(librivox).absolutePath() + "/transcription");
    ASSERT_TRUE(transcription.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(transcription.readAll()).split('\n', Qt::SkipEmptyParts))
        libriVoxText << QString(line).remove(QRegularExpression(" \\(.*\\)$")).remove("<s>").remove("</s>");
    ASSERT_EQ(libriVoxText.size(), 5);
    QStringList shortText;
    const QString shortWav = shortSentences(dir, shortText);
    QStringList cardsText;
    const QString cardsWav = cardsTwice(dir, cardsText);
    const struct
    {
        const char* what;
        QString wav;
        QStringList reference;
        int recognisers;
    } cases[] = {
        {"LibriVox sentences", joinedSentences(dir, "all.wav", sentenceIds), libriVoxText, 2},
        {"short sentences after short pauses", shortWav, shortText, 4},
        {"card names after longer pauses", cardsWav, cardsText, 2},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.wav.isEmpty()) << c.what;
        const QStringList words = normalisedWords(c.reference.join(' '));
        const double oneWer =
            wordErrorRate(words, normalisedWords(joined(finals(onThreads(c.wav, 1).datagrams))));
        const double severalWer =
            wordErrorRate(words, normalisedWords(joined(finals(onThreads(c.wav, c.recognisers).datagrams))));
        EXPECT_LE(severalWer, oneWer + 0.01)
            << c.what << ": one recogniser " << oneWer << ", " << c.recognisers << ": " << severalWer;
    }
}

TEST(SpeechCoreSideBySide, TheNumberOfRecognisersComesFromOptionSettingsOrCores)
{
    QTemporaryDir dir;
    // Four sentences: one for each of up to four recognisers.
    const QString wav = joinedSentences(dir, "four.wav", {"0880", "0930", "0880", "0930"}, "0.6");
    // A core of its own, beside settings that ask for two recognisers.
    const QString copy = dir.filePath("nimbrelspeechcore.exe");
    ASSERT_TRUE(QFile::copy(core, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(writeBytes(dir.filePath("speechcore.ini"), "[General]\nThreads=2\n"));

    const int cores = std::min(QThread::idealThreadCount(), 4);
    const struct
    {
        QString program;
        QStringList arguments;
        int threads; // the main thread and a worker per recogniser
    } cases[] = {
        {core, {"/threads:1"}, 1}, // the one-recogniser transcription, on the main thread
        {core, {"/threads:3"}, 1 + 3}, {core, {}, cores == 1 ? 1 : 1 + cores}, {copy, {}, 1 + 2},
        {copy, {"/threads:1"}, 1},     {copy, {"/threads:4"}, 1 + 4},
    };
    for (const auto& c : cases) {
        const auto [threads, status] = mostThreads(c.program, QStringList{"/filename:" + wav} + c.arguments);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(threads, c.threads)
            << c.program.toStdString() << " " << c.arguments.join(' ').toStdString();
    }
}

// Ended from outside (as by its parent's death, which sends it SIGTERM), a core with
// workers decoding ends at once.
TEST(SpeechCoreSideBySide, EndsPromptlyWhenEndedWhileDecoding)
{
    QTemporaryDir dir;
    const QString wav = joinedSentences(dir, "all.wav", sentenceIds);
    UdpListener listener;
    QProcess process;
    process.start(core, {"/runid:6", "/key:", "/region:", "/filename:" + wav, "/lang:en-US", "/threads:2",
                         QStringLiteral("/port:%1").arg(listener.port())});
    ASSERT_TRUE(process.waitForStarted());
    listener.collect(30000, [](const std::vector<std::string>& d) { return !d.empty(); });
    ASSERT_EQ(process.state(), QProcess::Running) << "still decoding";
    const auto start = std::chrono::steady_clock::now();
    ::kill(pid_t(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(2000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}
