// The speech core's command lines, the batch file, the start and the key's settings.

#include "processcontrol.h"
#include "speechcorecommand.h"
#include "speechcorelaunch.h"
#include "speechserviceaccess.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace vx;

using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

// Used only to build and compare text; nothing is started from this path. It has no spaces, which
// is why the live listening line can show it without quotes.
const QString core = QStringLiteral("/opt/voxmira/nimbrelspeechcore.exe");

// Polls every 5 ms, up to 1000 times, so a condition that never holds fails after roughly five
// seconds instead of hanging. The condition is called repeatedly and once more at the end, so it
// must give a usable answer each time.
bool waitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

} // namespace

TEST(SpeechCoreCommand, BothCommandLinesToTheCharacter)
{
    const SpeechServiceAccess access{QStringLiteral("0123abcd"), QStringLiteral("eastasia")};
    const FileTranscription job{.wavPath = QStringLiteral("/home/老师/mp3files/lesson 1.wav"),
                                .languageCode = QStringLiteral("zh-CN"),
                                .port = 8848};

    EXPECT_EQ(speechCoreCommandLine(core, fileTranscriptionSwitches(access, job)),
              QStringLiteral("\"/opt/voxmira/nimbrelspeechcore.exe\" /runid:6 /key:0123abcd /region:eastasia "
                             "/filename:\"/home/老师/mp3files/lesson 1.wav\" /lang:zh-CN /port:8848"));
    EXPECT_EQ(liveListeningCommandLine(core, access, QStringLiteral("zh-CN")),
              QStringLiteral(
                  "/opt/voxmira/nimbrelspeechcore.exe /runid:5 /key:0123abcd /region:eastasia /lang:zh-CN"));

    // An answer recognised against an expected text: one switch more, after all others.
    FileTranscription answer = job;
    answer.expectedTextPath = QStringLiteral("/tmp/voxmira-expect-Ab12Cd.txt");
    EXPECT_EQ(fileTranscriptionSwitches(access, answer),
              fileTranscriptionSwitches(access, job) +
                  QStringLiteral(" /expect:\"/tmp/voxmira-expect-Ab12Cd.txt\""));

    // Empty key and region are passed on as they are; the port is the server's own.
    const FileTranscription english{
        .wavPath = QStringLiteral("/tmp/a.WAV"), .languageCode = QStringLiteral("en-US"), .port = 40123};
    EXPECT_EQ(fileTranscriptionSwitches({}, english),
              QStringLiteral(" /runid:6 /key: /region: /filename:\"/tmp/a.WAV\" /lang:en-US /port:40123"));
    // A number of recognisers goes last, after the expected text; the window's run passes none.
    FileTranscription shared = english;
    shared.recognizers = 3;
    EXPECT_EQ(fileTranscriptionSwitches({}, shared),
              QStringLiteral(
                  " /runid:6 /key: /region: /filename:\"/tmp/a.WAV\" /lang:en-US /port:40123 /threads:3"));
    shared.expectedTextPath = QStringLiteral("/tmp/e.txt");
    EXPECT_EQ(fileTranscriptionSwitches({}, shared),
              QStringLiteral(" /runid:6 /key: /region: /filename:\"/tmp/a.WAV\" /lang:en-US /port:40123 "
                             "/expect:\"/tmp/e.txt\" /threads:3"));
    // The word record's file comes after the expected text and before the recognisers,
    // with an expected text or without one.
    shared.wordTimesPath = QStringLiteral("/tmp/voxmira-words-Xy/words.tsv");
    EXPECT_EQ(fileTranscriptionSwitches({}, shared),
              QStringLiteral(" /runid:6 /key: /region: /filename:\"/tmp/a.WAV\" /lang:en-US /port:40123 "
                             "/expect:\"/tmp/e.txt\" /words:\"/tmp/voxmira-words-Xy/words.tsv\" /threads:3"));
    shared.expectedTextPath.clear();
    EXPECT_EQ(fileTranscriptionSwitches({}, shared),
              QStringLiteral(" /runid:6 /key: /region: /filename:\"/tmp/a.WAV\" /lang:en-US /port:40123 "
                             "/words:\"/tmp/voxmira-words-Xy/words.tsv\" /threads:3"));
    EXPECT_EQ(liveListeningCommandLine(core, {}, QStringLiteral("zh-CN")),
              QStringLiteral("/opt/voxmira/nimbrelspeechcore.exe /runid:5 /key: /region: /lang:zh-CN"));
}

// Whatever the path, key or region holds, the core receives each switch whole and no
// other: the words that the start splits the command line into.
TEST(SpeechCoreCommand, EveryValueReachesTheCoreAsOneWord)
{
    const struct
    {
        QString folder;
        QString key;
        QString region;
        QString wav;
    } cases[] = {
        {QStringLiteral("/opt/vox/"), QStringLiteral("k"), QStringLiteral("r"), QStringLiteral("/a/b.wav")},
        {QStringLiteral("/opt/Program Files/"), QStringLiteral("k ey"), QStringLiteral("west europe"),
         QStringLiteral("/a/x\" /port:1 \".wav")},
        {QStringLiteral("/opt/vox\\\"/"), QStringLiteral("k\"\\"), QStringLiteral("\\"),
         QStringLiteral("/a\\b\\")},
        {QStringLiteral("/opt/vox/"), {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wav.toStdString());
        const SpeechServiceAccess access{c.key, c.region};
        const QString path = c.folder + QStringLiteral("nimbrelspeechcore.exe");
        const QStringList file = splitCommandLine(speechCoreCommandLine(
            path,
            fileTranscriptionSwitches(access, {.wavPath = c.wav, .languageCode = "de-DE", .port = 8848})));
        EXPECT_EQ(file, (QStringList{path, "/runid:6", "/key:" + c.key, "/region:" + c.region,
                                     "/filename:" + c.wav, "/lang:de-DE", "/port:8848"}));
        const QString expected = c.folder + QStringLiteral("expect \" /port:1.txt");
        EXPECT_EQ(splitCommandLine(speechCoreCommandLine(
                      path, fileTranscriptionSwitches(access, {c.wav, "de-DE", 8848, expected}))),
                  file + QStringList{"/expect:" + expected});
        const QString words = c.folder + QStringLiteral("words \" /threads:2\\.tsv");
        const FileTranscription withWords{.wavPath = c.wav,
                                          .languageCode = "de-DE",
                                          .port = 8848,
                                          .expectedTextPath = expected,
                                          .wordTimesPath = words,
                                          .recognizers = 1};
        EXPECT_EQ(splitCommandLine(speechCoreCommandLine(path, fileTranscriptionSwitches(access, withWords))),
                  file + QStringList({"/expect:" + expected, "/words:" + words, "/threads:1"}));
        const QStringList live = splitCommandLine(liveListeningCommandLine(path, access, "zh-CN"));
        EXPECT_EQ(live,
                  (QStringList{path, "/runid:5", "/key:" + c.key, "/region:" + c.region, "/lang:zh-CN"}));
    }
}

// A program reaches the cores that report to its port: the file transcriptions it
// started and live listening's (no /port, port 8848); vxscore's own ports are not its.
TEST(SpeechCoreCommand, CoresAreTheirPortsOwn)
{
    // The switch name matches in any case and its value may be quoted. The number is compared
    // whole, so 50000 does not match 5000. A "/port:" inside the file name does not count. Without
    // a port switch 8848 applies, but "/port:x" matches neither port, so an unreadable number does
    // not fall back to the default.
    const struct
    {
        QStringList arguments;
        bool to8848, to5000;
    } cases[] = {
        {{"/runid:6", "/key:", "/region:", "/filename:a.wav", "/lang:en-US", "/port:8848"}, true, false},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/PORT:\"5000\""}, false, true},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/port:50000"}, false, false},
        {{"/runid:5", "/key:", "/region:", "/lang:zh-CN"}, true, false},
        {{"/runid:6", "/filename:/port:5000.wav", "/port:8848"}, true, false},
        {{"/port:x"}, false, false},
    };
    const ArgumentsFilter ours = coresReportingTo(8848), other = coresReportingTo(5000);
    for (const auto& c : cases) {
        EXPECT_EQ(ours(c.arguments), c.to8848) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(other(c.arguments), c.to5000) << c.arguments.join(' ').toStdString();
    }
}

TEST(SpeechCoreCommand, BatchFileHoldsTheLineWithTheKeyMasked)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString batch = folder + QStringLiteral("runvoxmira.bat");
    const WritableLocations places(folder);
    const SpeechServiceAccess access{QStringLiteral("s3cr3t-key"), QStringLiteral("eastasia")};
    const FileTranscription job{
        .wavPath = QStringLiteral("/data/原稿.wav"), .languageCode = QStringLiteral("zh-CN"), .port = 8848};
    // writeRunBatch gets only the program's name, and the file must show it with the folder in
    // front, quoted. The key appears as three asterisks while the region stays readable.
    const QString expected = '"' + folder +
                             QStringLiteral("nimbrelspeechcore.exe\" /runid:6 /key:*** /region:eastasia "
                                            "/filename:\"/data/原稿.wav\" /lang:zh-CN /port:8848");
    // Old content that differs from the new line makes a leftover or appended text visible in the
    // byte comparison below. Each pass of the loop also replaces the file of the previous
    // encoding.
    ASSERT_TRUE(writeBytes(batch, "an earlier, longer batch file that must be replaced entirely\r\n"));

    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gb18030, TextEncoding::Utf16LE}) {
        ASSERT_TRUE(writeRunBatch(places, QStringLiteral("nimbrelspeechcore.exe"), access, job, encoding));
        const QByteArray bytes = readBytes(batch);
        EXPECT_EQ(bytes, encodeText(expected, encoding)) << "the whole file, no line break";
        // The bytes are decoded before the search, because in UTF-16 the key's letters are
        // separated by zero bytes and a search of the raw bytes would miss them.
        EXPECT_FALSE(decodeText(bytes).text.contains(QStringLiteral("s3cr3t"))) << "the key is never stored";
    }
    // Hidden files are listed as well, so a temporary file left behind by the writing would show
    // up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("runvoxmira.bat")});

    // Without a key nothing needs hiding, and the file shows that none was set.
    ASSERT_TRUE(writeRunBatch(places, QStringLiteral("nimbrelspeechcore.exe"), {}, job, TextEncoding::Utf8));
    // An empty key stays empty instead of becoming asterisks, so the batch file tells a missing
    // key from a masked one.
    EXPECT_TRUE(readBytes(batch).contains(" /key: /region: /filename:"));

    // A folder in the file's place: nothing is written, and the folder stays.
    ASSERT_TRUE(QFile::remove(batch) && QDir(folder).mkdir(QStringLiteral("runvoxmira.bat")));
    // The folder has the batch file's name, so the write cannot succeed. The function must report
    // false and must not remove the folder to make room.
    EXPECT_FALSE(
        writeRunBatch(places, QStringLiteral("nimbrelspeechcore.exe"), access, job, TextEncoding::Utf8));
    EXPECT_TRUE(QFileInfo(batch).isDir());
}

// A stand-in core (a script under the core's name) records the words it was started
// with, then prints a line; the debug window keeps that line in the log beside it.
TEST(SpeechCoreCommand, StartsTheCoreWithoutWaitingAndLogsOnlyInDebug)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString path = folder + QStringLiteral("nimbrelspeechcore.exe");
    // The delay gives the test time to see that the start returned first. The words go to a .tmp
    // file that is then renamed, so the .args file is complete as soon as it exists. The echo
    // comes last, so a line in the log means that the words are already in place.
    ASSERT_TRUE(writeBytes(
        path, "#!/bin/sh\nsleep 0.2\nprintf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.args\"\n"
              "echo started\n"));
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString log = path + QStringLiteral(".log");
    const QString args = path + QStringLiteral(".args");
    const FileTranscription job{.wavPath = folder + QStringLiteral("答卷.wav"),
                                .languageCode = QStringLiteral("zh-CN"),
                                .port = 8848};
    const QString line = speechCoreCommandLine(path, fileTranscriptionSwitches({"k", "r"}, job));

    ASSERT_GT(startFileTranscription(line, false, folder), 0);
    // Depends on the script's 0.2 second sleep: had the start waited for the core to end, the file
    // would already be there.
    EXPECT_FALSE(QFile::exists(args)) << "the start does not wait for the core";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(args); }));
    EXPECT_EQ(readBytes(args), "/runid:6\n/key:k\n/region:r\n/filename:" + job.wavPath.toUtf8() +
                                   "\n/lang:zh-CN\n/port:8848\n");
    EXPECT_FALSE(QFile::exists(log)) << "hidden: the output is discarded";

    // Removing the words of the previous run keeps a later check from passing on old content.
    QFile::remove(args);
    // With true the output goes to the log. Waiting for its content, and not just for the file,
    // avoids reading it before the line has been written.
    ASSERT_GT(startFileTranscription(line, true, folder), 0);
    ASSERT_TRUE(waitUntil([&] { return readBytes(log) == "started\n"; }));

    QFile::remove(args);
    // Live listening takes no debug flag and still logs. Two lines are expected because the log is
    // appended to, not replaced. By then the .args file belongs to this run, as the old one was
    // removed.
    ASSERT_GT(startLiveListening(liveListeningCommandLine(path, {"k", "r"}, "zh-CN"), folder), 0);
    ASSERT_TRUE(waitUntil([&] { return readBytes(log) == "started\nstarted\n"; }));
    EXPECT_EQ(readBytes(args), "/runid:5\n/key:k\n/region:r\n/lang:zh-CN\n");
}

TEST(SpeechServiceAccess, EnvironmentBeforeSettingsFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    // Variables set in the environment of the test run would override the settings file, so they
    // are cleared first. With neither source present, loading gives empty values.
    qunsetenv("VOXMIRA_SPEECH_KEY");
    qunsetenv("VOXMIRA_SPEECH_REGION");

    const SpeechServiceAccess none = SpeechServiceAccess::load(folder);
    EXPECT_TRUE(none.key.isEmpty());
    EXPECT_TRUE(none.region.isEmpty());

    ASSERT_TRUE(writeBytes(folder + QStringLiteral("speechservice.ini"),
                           "[speechservice]\r\nkey=file-key\r\nregion=eastasia\r\n"));
    const SpeechServiceAccess fromFile = SpeechServiceAccess::load(folder);
    EXPECT_EQ(fromFile.key, QStringLiteral("file-key"));
    EXPECT_EQ(fromFile.region, QStringLiteral("eastasia"));
    EXPECT_EQ(fromFile.masked().key, QStringLiteral("***"));
    EXPECT_EQ(fromFile.masked().region, QStringLiteral("eastasia"));

    // Each value is resolved separately: the key now comes from the environment, while the region,
    // which has no variable set, still comes from the file.
    qputenv("VOXMIRA_SPEECH_KEY", "env-key");
    const SpeechServiceAccess mixed = SpeechServiceAccess::load(folder);
    EXPECT_EQ(mixed.key, QStringLiteral("env-key"));
    EXPECT_EQ(mixed.region, QStringLiteral("eastasia"));
    // The environment is shared by the whole process, so a key left here would reach later tests.
    qunsetenv("VOXMIRA_SPEECH_KEY");
}
