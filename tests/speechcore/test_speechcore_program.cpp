// The real speech core on real speech: LibriVox recordings from Debian's
// pocketsphinx-testdata and speech made with espeak-ng, heard by a UDP listener.

#include "corerun.h"
#include "processcontrol.h"
#include "rawprocess.h"
#include "testfiles.h"
#include "worderrorrate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace vx::speechcore;
using namespace vx::test;

namespace {

const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");
const QString youngMan = librivox + "sense_and_sensibility_01_austen_64kb-0880.wav";
const QString amiable = librivox + "sense_and_sensibility_01_austen_64kb-0930.wav";
// The spoken words are written as normalisedWords() gives them, lower case and without the hyphen,
// and serve as the reference for the word error rate.
const QString youngManText = QStringLiteral("he was not an ill disposed young man");
const QString amiableText = QStringLiteral("he might even have been made amiable himself");

// QProcess::execute() waits for the tool to exit and gives a negative value if it cannot start or
// crashes. A machine without sox therefore fails the caller's ASSERT instead of going on with a
// sound file that was not made.
bool sox(const QStringList& arguments)
{
    return QProcess::execute("sox", arguments) == 0;
}

bool espeak(const QString& text, const QString& wav)
{
    return QProcess::execute("espeak-ng", {"-s", "130", "-w", wav, text}) == 0;
}

} // namespace

// Two recordings are joined with a pause between them, and the datagrams are checked in the order
// they came: first their form, then the number of final sentences, then how close the words are to
// what was read.
TEST(SpeechCore, TranscribesAFileSentenceBySentence)
{
    QTemporaryDir dir;
    const QString padded = dir.filePath("padded.wav");
    const QString twoSentences = dir.filePath("两句 two sentences.wav");
    // The 1.2 s of silence goes after the first recording. It is the pause at which the core has
    // to end the first sentence; without it the two could run together into one.
    ASSERT_TRUE(sox({youngMan, padded, "pad", "0", "1.2"}));
    // Given several inputs, sox writes them one after another. The output name has Chinese
    // characters and blanks, so the run also shows that such a path reaches the core whole.
    ASSERT_TRUE(sox({padded, amiable, twoSentences}));

    const CoreRun run = transcribe(twoSentences);
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << "nothing printed on success: " << run.errors.toStdString();

    // Counts the partial texts since the last final one and goes back to 0 at each "F". The
    // sequence P P F P F passes, while P F F fails at its second "F".
    int partialsSinceFinal = 0;
    for (const std::string& d : run.datagrams) {
        ASSERT_TRUE(d.starts_with('P') || d.starts_with('F')) << d;
        ASSERT_GT(d.size(), 1u) << "no empty texts";
        if (d.starts_with('P')) {
            ++partialsSinceFinal;
        } else {
            EXPECT_GT(partialsSinceFinal, 0) << "a partial text before " << d;
            partialsSinceFinal = 0;
        }
    }
    const std::vector<QString> sentences = finals(run.datagrams);
    ASSERT_EQ(sentences.size(), 2u) << "one sentence on each side of the pause";
    for (const QString& s : sentences) {
        EXPECT_TRUE(s.front().isUpper()) << s.toStdString();
        EXPECT_TRUE(s.endsWith('.')) << s.toStdString();
    }
    // The reference has 8 + 8 = 16 words, so the limit of 0.5 below lets up to 8 word errors pass.
    // The test is about cutting and sending sentences, not about how good the model is.
    const double wer =
        wordErrorRate(normalisedWords(youngManText + ' ' + amiableText), normalisedWords(joined(sentences)));
    EXPECT_LE(wer, 0.5) << joined(sentences).toStdString();
}

TEST(SpeechCore, OtherRatesAndChannelsAreHeardAlike)
{
    QTemporaryDir dir;
    const QString stereo22 = dir.filePath("22050-stereo.wav");
    const QString mono48 = dir.filePath("48000-mono.wav");
    ASSERT_TRUE(sox({youngMan, "-r", "22050", "-c", "2", stereo22}));
    ASSERT_TRUE(sox({youngMan, "-r", "48000", "-c", "1", "-b", "24", mono48}));

    // The variants are measured against what the core hears in the original file, not against the
    // text that was read. Words the model gets wrong in both then cost nothing, and only the
    // effect of converting rate, channels and sample size is left.
    const CoreRun original = transcribe(youngMan);
    ASSERT_EQ(original.status, 0);
    const QStringList originalWords = normalisedWords(joined(finals(original.datagrams)));
    // An empty reference would let a variant pass that is heard as nothing at all.
    ASSERT_FALSE(originalWords.isEmpty());
    for (const QString& variant : {stereo22, mono48}) {
        const CoreRun run = transcribe(variant);
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        const QString text = joined(finals(run.datagrams));
        EXPECT_LE(wordErrors(originalWords, normalisedWords(text)), 1)
            << variant.toStdString() << ": " << text.toStdString() << " / "
            << originalWords.join(' ').toStdString();
    }
}

// The same samples give the same datagrams, partial texts included, run after run, at
// the rates that are converted on the way in.
TEST(SpeechCore, TheSameRecordingIsHeardAlikeOnEveryRun)
{
    QTemporaryDir dir;
    const QString both = dir.filePath("both.wav");
    ASSERT_TRUE(sox({youngMan, amiable, both}));
    for (const char* rate : {"22050", "44100", "48000"}) {
        const QString wav = dir.filePath(QStringLiteral("%1.wav").arg(rate));
        ASSERT_TRUE(sox({both, "-r", rate, wav}));
        const CoreRun first = transcribe(wav);
        ASSERT_EQ(first.status, 0) << first.errors.toStdString();
        ASSERT_FALSE(finals(first.datagrams).empty());
        // Runs 2 and 3 are compared with the first by their whole list of datagrams, so a partial
        // text that differs, is missing or comes at another place fails the test even if the final
        // sentences agree.
        for (int run = 2; run <= 3; ++run)
            EXPECT_EQ(transcribe(wav).datagrams, first.datagrams) << rate << " Hz, run " << run;
    }
}

TEST(SpeechCore, FailuresAreReportedWithoutDatagrams)
{
    QTemporaryDir dir;
    const QString notSound = dir.filePath("notes.wav");
    QFile file(notSound);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a recording");
    file.close();

    // The exit status tells the kinds of failure apart: 2 for a missing argument, 3 for a language
    // without a model, 4 for a sound file that is absent or unreadable. The message has to name
    // the language or the path concerned.
    const struct
    {
        QString wav;
        QString language;
        int status;
        QString message;
    } cases[] = {
        {youngMan, "zh-CN", 3, "no speech model for language \"zh-CN\""},
        {youngMan, "fr-FR", 3, "no speech model for language \"fr-FR\""},
        {dir.filePath("missing.wav"), "en-US", 4, dir.filePath("missing.wav")},
        {notSound, "en-US", 4, "cannot read the sound file " + notSound},
        {youngMan, "", 2, "missing /lang"},
    };
    for (const auto& c : cases) {
        const CoreRun run = transcribe(c.wav, c.language);
        EXPECT_EQ(run.status, c.status) << c.message.toStdString();
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("SECRET")) << "key and region are never printed";
        EXPECT_TRUE(run.datagrams.empty()) << c.message.toStdString();
    }
}

// A damaged stretch in the middle of a recording is decoded through, as the converter
// does: what follows it is heard too, and what was lost is said.
TEST(SpeechCore, HearsARecordingThroughADamagedStretch)
{
    QTemporaryDir dir;
    const QString both = dir.filePath("both.wav");
    const QString mp3 = dir.filePath("both.mp3");
    ASSERT_TRUE(sox({youngMan, amiable, both}));
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "128", both, mp3}), 0);
    // The undamaged file has to be heard first, because the damaged bytes are written back to the
    // same path below.
    const CoreRun clean = transcribe(mp3);
    ASSERT_EQ(clean.status, 0) << clean.errors.toStdString();

    QByteArray bytes = vx::test::readBytes(mp3);
    // With a fixed seed the generator gives the same bytes on each run, so the damage, and with it
    // the result, can be repeated.
    std::mt19937 random(11);
    // At 128 kbit/s a second of MP3 takes 16000 bytes, so 2000 bytes are about an eighth of a
    // second. Starting at the middle leaves speech on both sides of the damage.
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 2000; ++i)
        bytes[i] = char(random());
    ASSERT_TRUE(vx::test::writeBytes(mp3, bytes));
    const CoreRun damaged = transcribe(mp3);
    EXPECT_EQ(damaged.status, 0) << damaged.errors.toStdString();
    EXPECT_TRUE(damaged.errors.contains("damaged bytes at 0:0")) << damaged.errors.toStdString();
    const QStringList cleanWords = normalisedWords(joined(finals(clean.datagrams)));
    const QStringList heard = normalisedWords(joined(finals(damaged.datagrams)));
    // Both limits use whole-number division. If the clean run gives 16 words, at least 12 must be
    // heard here and at most 5 may be wrong. A core that stopped at the damage would lose about
    // half the words and fail.
    EXPECT_GE(heard.size(), cleanWords.size() * 3 / 4) << heard.join(' ').toStdString();
    EXPECT_LE(wordErrors(cleanWords, heard), cleanWords.size() / 3) << heard.join(' ').toStdString();
}

// A recording cut off is heard as far as it goes and said to end early; one of which
// nothing can be read is refused as a sound file, with nothing sent.
TEST(SpeechCore, CutOffAndEmptyRecordings)
{
    QTemporaryDir dir;
    const QString cut = dir.filePath("cut.wav");
    const QString empty = dir.filePath("empty.wav");
    const QByteArray whole = vx::test::readBytes(youngMan);
    // The header is kept as it was and still announces the full length, while a third of the file
    // is gone. That difference is what lets the core say the recording ends early.
    ASSERT_TRUE(vx::test::writeBytes(cut, whole.left(whole.size() * 2 / 3)));
    // A plain PCM WAV header takes 44 bytes, so this file announces sound but holds no samples.
    ASSERT_TRUE(vx::test::writeBytes(empty, whole.left(44)));

    const CoreRun run = transcribe(cut);
    // A recording cut short still counts as a success: the status is 0 although a message is
    // printed, unlike the header-only file below, which ends with 4.
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("the recording ends early, at ")) << run.errors.toStdString();
    EXPECT_FALSE(finals(run.datagrams).empty());

    const CoreRun nothing = transcribe(empty);
    EXPECT_EQ(nothing.status, 4) << nothing.errors.toStdString();
    EXPECT_TRUE(nothing.errors.contains("nothing of the sound file")) << nothing.errors.toStdString();
    EXPECT_TRUE(nothing.datagrams.empty());
}

// The file name reaches the file system byte for byte, also where it is not UTF-8.
TEST(SpeechCore, TakesAFileNameThatIsNotUtf8)
{
    QTemporaryDir dir;
    // The byte 0xE9 followed by "p" is not valid UTF-8, so a QString cannot carry this name
    // unchanged. It is built and used as plain bytes.
    const std::string name = QFile::encodeName(dir.path()).toStdString() + "/r\xe9ponse.wav";
    // The copy is made under an ordinary name and then renamed with std::rename(), which takes the
    // bytes as they are.
    ASSERT_TRUE(QFile::copy(youngMan, dir.filePath("copy.wav")));
    ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath("copy.wav")).constData(), name.c_str()), 0);
    UdpListener listener;
    // The arguments go to runRaw() as byte strings, because transcribe() takes the path as a
    // QString. The listener is made first, so its port is known and open before the core sends
    // anything.
    const vx::test::RawRun run =
        vx::test::runRaw({core.toStdString(), "/runid:6", "/key:", "/region:", "/filename:" + name,
                          "/lang:en-US", "/port:" + std::to_string(listener.port())});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(finals(listener.collect(300)).empty());
    std::filesystem::remove(name); // Qt cannot name the file to remove it
}

TEST(SpeechCore, AModelNamedInTheSettingsButMissingIsRefused)
{
    QTemporaryDir dir;
    // The core is copied so that it has a folder of its own, where a speechcore.ini can be put
    // beside it without touching the settings of the real one.
    const QString copy = dir.filePath("nimbrelspeechcore.exe");
    ASSERT_TRUE(QFile::copy(core, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile settings(dir.filePath("speechcore.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(
        "[de-DE]\nAcousticModel=models/de\nLanguageModel=models/de.lm\nDictionary=models/de.dic\n");
    // Closing writes out what QFile still holds in its buffer; the core, a separate process, could
    // otherwise find the settings empty.
    settings.close();

    const CoreRun run = transcribe(youngMan, "de-DE", copy);
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.errors.contains("the speech model for \"de-DE\" is unusable"))
        << run.errors.toStdString();
    // The settings give the relative path models/de, and the message must show it inside the
    // folder of the copied core, not under the directory the test was started from.
    EXPECT_TRUE(run.errors.contains(dir.filePath("models/de"))) << run.errors.toStdString();
    EXPECT_TRUE(run.datagrams.empty());
}

// Settings that cannot be taken are said on standard error (the core's log when shown),
// and the recording is heard with the defaults.
TEST(SpeechCore, SettingsThatAreNotTakenAreSaid)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("nimbrelspeechcore.exe");
    ASSERT_TRUE(QFile::copy(core, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(vx::test::writeBytes(dir.filePath("speechcore.ini"),
                                     "[General]\nThreads=many\n[en-US]\nExpectedTextWeight=2\n"));
    const CoreRun run = transcribe(youngMan, "en-US", copy);
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_FALSE(finals(run.datagrams).empty());
    EXPECT_TRUE(run.errors.contains("[General] Threads=many is no whole number")) << run.errors.toStdString();
    EXPECT_TRUE(
        run.errors.contains("[en-US] ExpectedTextWeight=2 is no number above 0 and below 1; 0.3 is used"))
        << run.errors.toStdString();
}

// An expected text that cannot serve is said and left out: the recording is heard
// exactly as without one, and the run succeeds.
TEST(SpeechCore, AnExpectedTextThatCannotServeIsLeftOut)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.txt");
    ASSERT_TRUE(vx::test::writeBytes(empty, ""));
    // The baseline run without an expected text; the runs below must give the same final
    // sentences.
    const CoreRun plain = transcribe(youngMan);
    ASSERT_EQ(plain.status, 0);
    ASSERT_FALSE(finals(plain.datagrams).empty());

    const struct
    {
        QString path;
        const char* problem;
    } cases[] = {{empty, "holds no words"}, {dir.filePath("missing.txt"), "cannot be read"}};
    for (const auto& c : cases) {
        const CoreRun run = transcribe(youngMan, "en-US", core, {"/expect:" + c.path});
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        // The message needs all three parts: which file, what is wrong with it, and that
        // recognition goes on without it.
        EXPECT_TRUE(run.errors.contains(c.path) && run.errors.contains(c.problem) &&
                    run.errors.contains("recognising without it"))
            << run.errors.toStdString();
        EXPECT_EQ(finals(run.datagrams), finals(plain.datagrams));
    }
}

TEST(SpeechCore, LiveListeningHearsTheInputUntilEnded)
{
    // Two sentences of synthetic speech, fed to the core as its input device.
    QTemporaryDir dir;
    ASSERT_TRUE(espeak("open the window", dir.filePath("one.wav")));
    ASSERT_TRUE(espeak("good morning teacher", dir.filePath("two.wav")));
    ASSERT_TRUE(sox({dir.filePath("one.wav"), dir.filePath("one-padded.wav"), "pad", "0.5", "1.2"}));
    const QString input = dir.filePath("input.raw");
    // Raw samples carry no header, so rate, channels and sample format are fixed here to what the
    // core is to read from its input device.
    ASSERT_TRUE(sox({dir.filePath("one-padded.wav"), dir.filePath("two.wav"), "-r", "16000", "-c", "1", "-b",
                     "16", "-e", "signed-integer", "-t", "raw", input}));

    // The core is started below without /port, so the listener has to hold the fixed port 8848. It
    // is bound before the start so that no early datagram is lost.
    UdpListener listener(8848);
    ASSERT_TRUE(listener.bound()) << "port 8848 is taken";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // SDL's disk driver reads its input from the file named in the next variable instead of a
    // microphone. Without /filename the core listens to that device, so the test needs no sound
    // hardware.
    environment.insert("SDL_AUDIODRIVER", "disk");
    environment.insert("SDL_DISKAUDIOFILEIN", input);
    process.setProcessEnvironment(environment);
    process.start(core, {"/runid:5", "/key:", "/region:", "/lang:en-US"});
    ASSERT_TRUE(process.waitForStarted());

    // Lets the wait end as soon as two final sentences have come, instead of using up the whole
    // time limit.
    const auto twoFinals = [](const std::vector<std::string>& d) { return finals(d).size() >= 2; };
    const std::vector<std::string> datagrams = listener.collect(30000, twoFinals);
    const std::vector<QString> sentences = finals(datagrams);
    EXPECT_EQ(sentences.size(), 2u) << joined(sentences).toStdString();
    EXPECT_TRUE(datagrams.front().starts_with('P'));

    EXPECT_EQ(process.state(), QProcess::Running)
        << "listening goes on after the speech" << process.readAllStandardError().toStdString();
    // The core is ended by its program name, through the project's own process control. The check
    // that follows expects it to be gone once killexe() returns.
    vx::killexe("nimbrelspeechcore.exe");
    EXPECT_FALSE(vx::CheckTask("nimbrelspeechcore.exe"));
    EXPECT_TRUE(process.waitForFinished(5000));
    // QProcess reports a process ended by a signal as CrashExit; had the core stopped listening by
    // itself, this would be NormalExit.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "ended from outside";
}
