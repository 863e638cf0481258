// The files around a recording, on their own: cache and WAV names, text references,
// "holds text", and the converter's command line.

#include "processcontrol.h"
#include "recordingfiles.h"

#include <gtest/gtest.h>

using namespace vx;

// Only a dot after the last slash starts an extension: "/c/v1.2/clara" has none and gains ".txt",
// and "dora.final.mp3" loses ".mp3" alone. The rest of the name keeps its case.
TEST(RecordingFiles, CacheAndWavPathsReplaceTheLastExtensionOfTheName)
{
    const struct
    {
        const char* recording;
        const char* cache;
        const char* wav;
    } cases[] = {
        {"/c/anna.mp3", "/c/anna.txt", "/c/anna.wav"},
        {"/c/Anna.MP3", "/c/Anna.txt", "/c/Anna.wav"},
        {"/c/ben.WAV", "/c/ben.txt", "/c/ben.WAV"}, // a WAV is its own copy, any case
        {"/c/v1.2/clara", "/c/v1.2/clara.txt", "/c/v1.2/clara.wav"},
        {"/c/dora.final.mp3", "/c/dora.final.txt", "/c/dora.final.wav"},
        {"/c/学生 一.mp3", "/c/学生 一.txt", "/c/学生 一.wav"},
    };
    for (const auto& c : cases) {
        const QString recording = QString::fromUtf8(c.recording);
        EXPECT_EQ(cachedTranscriptPath(recording), QString::fromUtf8(c.cache)) << c.recording;
        EXPECT_EQ(wavPathFor(recording), QString::fromUtf8(c.wav)) << c.recording;
    }
    EXPECT_TRUE(isWavPath("x.Wav"));
    // The whole extension has to match, not just its first letters.
    EXPECT_FALSE(isWavPath("x.wave"));
}

// A text reference comes back unchanged, its case included; anything else takes the cache name.
// The last extension decides, so "lesson.txt.mp3" is a recording and its transcript is
// "lesson.txt.txt". An empty reference is no text and gives a bare ".txt".
TEST(RecordingFiles, ATextReferenceIsItsOwnTranscriptInAnyCase)
{
    const struct
    {
        const char* reference;
        bool text;
        const char* transcript;
    } cases[] = {
        {"/c/lesson.txt", true, "/c/lesson.txt"},          {"/c/Lesson.TXT", true, "/c/Lesson.TXT"},
        {"/c/lesson.Txt", true, "/c/lesson.Txt"},          {"/c/lesson.mp3", false, "/c/lesson.txt"},
        {"/c/lesson.txt.mp3", false, "/c/lesson.txt.txt"}, {"/c/lesson", false, "/c/lesson.txt"},
        {"/c.txt/lesson", false, "/c.txt/lesson.txt"},     {"", false, ".txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTextReference(QString::fromUtf8(c.reference)), c.text) << c.reference;
        EXPECT_EQ(referenceTranscriptPath(QString::fromUtf8(c.reference)), QString::fromUtf8(c.transcript))
            << c.reference;
    }
}

// One line with something left over is enough for the whole list. No lines at all, empty lines,
// and lines of tabs, escapes or carriage returns hold no text.
TEST(RecordingFiles, TextIsWhatRemainsAfterBlanksAndControlCharacters)
{
    EXPECT_FALSE(hasTranscriptText({}));
    EXPECT_FALSE(hasTranscriptText({""}));
    EXPECT_FALSE(hasTranscriptText({" ", "\t", "", "\x1b\r"}));
    EXPECT_TRUE(hasTranscriptText({"", "  x "}));
    EXPECT_TRUE(hasTranscriptText({QStringLiteral("　你")})); // an ideographic space, then a letter
}

// Checked as a round trip: the built line is split again and must give exactly the program and two
// paths. The source holds quotes and blanks; the target, if not quoted, would fall apart into
// "/c/x" and "/y:z.wav", the second looking like a switch.
TEST(RecordingFiles, ConverterGetsEachPathWholeWhateverItHolds)
{
    const QString source = QStringLiteral("/c/a \"b\" c.mp3");
    const QString wav = QStringLiteral("/c/x /y:z.wav");
    const QString line = converterCommandLine(source, wav);
    EXPECT_TRUE(line.startsWith("mp3towav.exe "));
    EXPECT_EQ(splitCommandLine(line), (QStringList{"mp3towav.exe", source, wav}));
    EXPECT_EQ(splitCommandLine(converterCommandLine("/c/plain.mp3", "/c/plain.wav")),
              (QStringList{"mp3towav.exe", "/c/plain.mp3", "/c/plain.wav"}));
}
