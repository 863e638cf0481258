// Which files of a class folder are its answers: recordings and text answers in the
// folder and below it, without what scoring keeps beside recordings and without the
// reference; the folder's problems said.

#include "classanswers.h"

#include "nativepath.h"
#include "outputrecord.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vx;
using vx::test::writeBytes;

namespace {

class ClassAnswersTest : public ::testing::Test
{
protected:
    QString file(const QString& name, const QByteArray& bytes = "x")
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeBytes(path, bytes)) << name.toStdString();
        return path;
    }

    QStringList relative(const QStringList& paths) const
    {
        QStringList names;
        for (const QString& p : paths)
            names << QDir(dir.path()).relativeFilePath(p);
        return names;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ClassAnswersTest, RecordingsAndTextsWithoutWhatScoringKeptBesideThem)
{
    // Kept beside recordings: transcripts, word records, the WAV copy Voxmira recorded.
    file("anna.mp3");
    file("anna.txt");
    file("anna.words.tsv");
    const QString copy = file("anna.wav", "RIFF copy");
    ASSERT_TRUE(writeOutputRecord(copy, {.recording = "anna.mp3"}, FileIdentity::ModificationTime));
    // A teacher's own WAV beside an MP3 of the same name is an answer; so is a WAV
    // whose copy record names another recording, or that was changed since.
    file("ben.mp3");
    file("ben.wav");
    file("cleo.mp3");
    const QString other = file("cleo.wav");
    ASSERT_TRUE(writeOutputRecord(other, {.recording = "anna.mp3"}, FileIdentity::ModificationTime));
    file("dora.WAV");
    file("dora.txt");
    file("emil.txt");             // a text answer
    file("Klasse 2/Fritz.MP3");   // below the folder, any case
    file("Klasse 2/notes.pdf");   // not an answer
    file("Klasse 2/.hidden.txt"); // as find lists it
    // The reference and what is kept beside it.
    const QString reference = file("lesson.mp3");
    file("lesson.txt");
    const QString referenceCopy = file("lesson.wav");
    ASSERT_TRUE(
        writeOutputRecord(referenceCopy, {.recording = "lesson.mp3"}, FileIdentity::ModificationTime));
    // Neither a FIFO nor a symbolic link is an answer.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.wav")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("emil.txt"), dir.filePath("link.txt")));

    const ClassAnswers answers = listClassAnswers(dir.path(), reference);
    EXPECT_EQ(answers.problem, QString());
    EXPECT_EQ(answers.folder, QDir::cleanPath(dir.path()));
    // In the byte order of their paths, as `LC_ALL=C sort` puts them.
    EXPECT_EQ(relative(answers.paths),
              (QStringList{"Klasse 2/.hidden.txt", "Klasse 2/Fritz.MP3", "anna.mp3", "ben.mp3", "ben.wav",
                           "cleo.mp3", "cleo.wav", "dora.WAV", "emil.txt"}));

    // A copy changed since it was made is no longer Voxmira's.
    ASSERT_TRUE(writeBytes(copy, "RIFF changed by hand"));
    EXPECT_TRUE(relative(listClassAnswers(dir.path(), reference).paths).contains("anna.wav"));
}

// The reference named with a path of another spelling ("./", "..") is still left out,
// and a text reference in the folder too; names that are not UTF-8 come byte for byte.
TEST_F(ClassAnswersTest, ReferenceByAnySpellingAndNamesByTheirBytes)
{
    file("lesson.txt");
    file("sub/anna.txt");
    const QString odd = pathFromNative(QFile::encodeName(dir.path()) + "/J\xf6rg.txt");
    const int made = openNative(odd, O_CREAT | O_WRONLY);
    ASSERT_GE(made, 0) << "the file system takes any bytes";
    close(made);
    ASSERT_EQ(QDir::setCurrent(dir.path()), true);
    const ClassAnswers answers = listClassAnswers("sub/..", "./sub/../lesson.txt");
    EXPECT_EQ(answers.problem, QString());
    ASSERT_EQ(answers.paths.size(), 2) << answers.paths.join('|').toStdString();
    EXPECT_EQ(nativeFromPath(answers.paths[0]), QFile::encodeName(dir.path()) + "/J\xf6rg.txt");
    EXPECT_EQ(relative({answers.paths[1]}), QStringList{"sub/anna.txt"});
}

TEST_F(ClassAnswersTest, FolderProblemsAreSaid)
{
    const QString plain = file("plain.txt");
    const struct
    {
        QString folder;
        QString problem;
    } cases[] = {
        {"", "找不到答卷文件夹："},
        {dir.filePath("missing"), "找不到答卷文件夹：" + dir.filePath("missing")},
        {plain, "不是文件夹：" + plain},
        {dir.filePath("empty"), dir.filePath("empty") + " 里没有答卷（.mp3、.wav、.txt）"},
    };
    QDir(dir.path()).mkdir("empty");
    file("empty/notes.pdf");
    for (const auto& c : cases) {
        const ClassAnswers answers = listClassAnswers(c.folder, {});
        EXPECT_EQ(answers.problem, c.problem) << c.folder.toStdString();
        EXPECT_TRUE(answers.paths.isEmpty());
    }
}
