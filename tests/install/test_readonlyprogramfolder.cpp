// A program folder its user cannot write, as an installed program's is: where the
// program's files go, the administrator's prepared files written in place, and the
// recordings folder that starts with the demo. Runs as a user without special rights
// (tests/common/run-unprivileged.sh), so permission bits hold.

#include "recordingsfolder.h"
#include "scorelog.h"
#include "testfiles.h"
#include "textfile.h"
#include "writablelocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using vx::WritableLocations;
using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

// A program folder (with a demo "mp3files") and a user's data folder in a temporary
// folder; XDG_DATA_HOME points at the data folder while the fixture lives.
class ProgramFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(geteuid(), 0u) << "run through run-unprivileged.sh: root writes into read-only folders";
        ASSERT_TRUE(dir_.isValid());
        program = dir_.path() + QStringLiteral("/program/");
        xdg = dir_.path() + QStringLiteral("/xdg");
        data = xdg + QStringLiteral("/voxmira/");
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("mp3files")));
        ASSERT_TRUE(writeBytes(program + QStringLiteral("mp3files/english_answer.mp3"), "demo recording"));
        ASSERT_TRUE(writeBytes(program + QStringLiteral("mp3files/english_reference.txt"), "demo text"));
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
    }

    void TearDown() override
    {
        chmod(QFile::encodeName(program).constData(), 0755); // so the temporary folder can go
        qputenv("XDG_DATA_HOME", oldXdg_);
    }

    void makeReadOnly(const QString& path) { chmod(QFile::encodeName(path).constData(), 0555); }

    QString program;
    QString xdg;
    QString data;

private:
    QTemporaryDir dir_;
    QByteArray oldXdg_;
};

} // namespace

TEST_F(ProgramFolder, WritableKeepsEverythingBesideTheProgram)
{
    const WritableLocations places(program);
    EXPECT_FALSE(places.usesDataFolder());
    EXPECT_EQ(places.writableFolder(), program);
    EXPECT_EQ(places.file("voxmira.log"), program + "voxmira.log");
    EXPECT_EQ(places.folder("export_mp3_files"), program + "export_mp3_files");
    EXPECT_EQ(places.dataFolder(), data);
    EXPECT_FALSE(QFileInfo::exists(xdg)) << "no data folder is made while none is needed";

    const vx::RecordingsFolder recordings = vx::prepareRecordingsFolder(places);
    EXPECT_TRUE(recordings.ok);
    EXPECT_FALSE(recordings.created);
    EXPECT_EQ(recordings.path, program + "mp3files");
}

TEST_F(ProgramFolder, ReadOnlyLeavesNewFilesToTheDataFolderButUsesPreparedOnes)
{
    ASSERT_TRUE(writeBytes(program + "voxmira.log", "prepared\r\n"));
    ASSERT_TRUE(writeBytes(program + "log.txt", "shipped, read-only\r\n"));
    chmod(QFile::encodeName(program + "log.txt").constData(), 0444);
    ASSERT_TRUE(QDir(program).mkdir("runvoxmira.bat"));
    makeReadOnly(program);

    const WritableLocations places(program);
    EXPECT_TRUE(places.usesDataFolder());
    EXPECT_EQ(places.writableFolder(), data);
    struct stat made = {};
    ASSERT_EQ(stat(QFile::encodeName(data).constData(), &made), 0) << "the data folder is made at once";
    EXPECT_EQ(made.st_mode & 0777, 0700u);

    const struct
    {
        const char* name;
        QString expected;
    } cases[] = {
        {"voxmira.log", program + "voxmira.log"},        // prepared and writable: in place
        {"log.txt", data + "log.txt"},                   // there but read-only
        {"runvoxmira.bat", data + "runvoxmira.bat"},     // a folder in the file's place
        {"mp3towav.exe.log", data + "mp3towav.exe.log"}, // not there
        {"2026-01-01-08-00-00_src.txt", data + "2026-01-01-08-00-00_src.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(places.file(c.name), c.expected) << c.name;
    EXPECT_EQ(places.folder("export_mp3_files"), data + "export_mp3_files");
}

TEST_F(ProgramFolder, DataFolderFollowsTheXdgRules)
{
    const QString home = QDir::homePath();
    const struct
    {
        QByteArray xdgDataHome;
        QString expected;
    } cases[] = {
        {"/srv/lab/share", "/srv/lab/share/voxmira/"},
        {"/srv/lab/share/", "/srv/lab/share/voxmira/"},
        {"", home + "/.local/share/voxmira/"},
        {"relative/share", home + "/.local/share/voxmira/"}, // ignored, as the rules say
    };
    for (const auto& c : cases) {
        qputenv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(WritableLocations::userDataFolder(), c.expected) << c.xdgDataHome.constData();
    }
}

// The fault an installed program met: a writable log in a read-only folder could not be
// replaced through a temporary file and a rename, so every score was refused.
TEST_F(ProgramFolder, FileInReadOnlyFolderIsRewrittenInPlace)
{
    const QString log = program + "voxmira.log";
    ASSERT_TRUE(writeBytes(log, "26-01-05 08:00:00\t英文\tprepared\t\r\n"));
    chmod(QFile::encodeName(log).constData(), 0640);
    makeReadOnly(program);

    vx::ScoreLog scores(WritableLocations(program).file("voxmira.log"));
    EXPECT_EQ(scores.load().size(), 1);
    ASSERT_TRUE(scores.append("26-01-05 08:05:00\t英文\tref.txt\tanna.mp3\t"));
    EXPECT_EQ(QString::fromUtf8(readBytes(log)),
              "26-01-05 08:00:00\t英文\tprepared\t\r\n26-01-05 08:05:00\t英文\tref.txt\tanna.mp3\t\r\n");
    struct stat after = {};
    ASSERT_EQ(stat(QFile::encodeName(log).constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0640u) << "the file keeps its permissions";

    // Shorter content leaves no tail of the old; a file that is missing, or read-only,
    // in the read-only folder is refused and nothing changes.
    ASSERT_TRUE(vx::writeFileWhole(log, "short\r\n"));
    EXPECT_EQ(readBytes(log), "short\r\n");
    EXPECT_FALSE(vx::writeFileWhole(program + "new.txt", "x"));
    chmod(QFile::encodeName(log).constData(), 0440);
    EXPECT_FALSE(vx::writeFileWhole(log, "refused"));
    EXPECT_EQ(readBytes(log), "short\r\n");
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden), QStringList{"voxmira.log"});
}

TEST_F(ProgramFolder, RecordingsFolderStartsWithTheDemoOnce)
{
    makeReadOnly(program);
    const WritableLocations places(program);

    const vx::RecordingsFolder first = vx::prepareRecordingsFolder(places);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.path, data + "mp3files");
    EXPECT_EQ(QDir(first.path).entryList(QDir::Files),
              QStringList({"english_answer.mp3", "english_reference.txt"}));
    EXPECT_EQ(readBytes(first.path + "/english_answer.mp3"), "demo recording");
    EXPECT_TRUE(QFileInfo(first.path + "/english_reference.txt").isWritable()) << "the copies are the user's";

    // A demo the teacher removed stays removed.
    ASSERT_TRUE(QFile::remove(first.path + "/english_answer.mp3"));
    const vx::RecordingsFolder again = vx::prepareRecordingsFolder(places);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(QDir(again.path).entryList(QDir::Files), QStringList{"english_reference.txt"});
}

TEST_F(ProgramFolder, WritableFolderWithoutRecordingsGetsAnEmptyOne)
{
    QDir(program + "mp3files").removeRecursively();
    const vx::RecordingsFolder made = vx::prepareRecordingsFolder(WritableLocations(program));
    EXPECT_TRUE(made.ok && made.created);
    EXPECT_EQ(made.path, program + "mp3files");
    EXPECT_TRUE(QDir(made.path).isEmpty());
}
