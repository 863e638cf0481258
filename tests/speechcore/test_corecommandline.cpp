// The core's two command lines, as the application builds them, and the ones it refuses.

#include "corecommandline.h"

#include <gtest/gtest.h>

using namespace vx::speechcore;

namespace {

// Feeds argument lists to parseCoreCommandLine and checks what comes back: either a filled
// commandLine or an error text. This helper builds the lists from UTF-8 literals, one word per
// argument, so quotes and spaces inside a literal reach the parser untouched by a shell. Tests
// that expect success assert commandLine first, because they go on to dereference it. Those that
// expect refusal check that it is empty and look at the error text. Where one rule has several
// spellings, a table of cases runs through a single loop.
QStringList words(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* w : list)
        result << QString::fromUtf8(w);
    return result;
}

} // namespace

TEST(CoreCommandLine, FileTranscription)
{
    // "/filename:"a b.wav"" arrives as one word once the quotes have grouped it.
    const auto parsed =
        parseCoreCommandLine(words({"/runid:6", "/key:abc123", "/region:eastasia",
                                    "/filename:/tmp/录音 1.wav", "/lang:zh-CN", "/port:8848"}));
    // An assertion rather than an expectation: it leaves the test on failure, so the next line
    // never dereferences an empty optional.
    ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
    const CoreCommandLine& line = *parsed.commandLine;
    EXPECT_EQ(line.mode, CoreMode::FileTranscription);
    EXPECT_EQ(line.key, "abc123");
    EXPECT_EQ(line.region, "eastasia");
    EXPECT_EQ(line.fileName, QString::fromUtf8("/tmp/录音 1.wav"));
    EXPECT_EQ(line.language, "zh-CN");
    EXPECT_EQ(line.port, 8848);
}

TEST(CoreCommandLine, AnExpectedTextFollowsTheFileTranscription)
{
    // Neither /key nor /region is given here, and the line must still parse: file transcription
    // does not require them.
    const auto without =
        parseCoreCommandLine(words({"/runid:6", "/filename:a.wav", "/lang:en-US", "/port:8848"}));
    ASSERT_TRUE(without.commandLine);
    EXPECT_FALSE(without.commandLine->expectedTextFile) << "no switch, no expected text";

    const struct
    {
        const char* argument;
        const char* path;
    } cases[] = {
        {"/expect:\"/tmp/参考 1.txt\"", "/tmp/参考 1.txt"},
        {"/EXPECT:/tmp/ref.txt", "/tmp/ref.txt"},
        {"/expect:", ""}, // kept, and later found unreadable
    };
    for (const auto& c : cases) {
        const auto parsed = parseCoreCommandLine(words(
            {"/runid:6", "/key:", "/region:", "/filename:a.wav", "/lang:en-US", "/port:8848", c.argument}));
        ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
        // Presence and value are separate: "/expect:" must yield a filled optional holding an
        // empty string, unlike the absent switch above, which leaves it empty.
        ASSERT_TRUE(parsed.commandLine->expectedTextFile) << c.argument;
        EXPECT_EQ(*parsed.commandLine->expectedTextFile, QString::fromUtf8(c.path));
        EXPECT_EQ(parsed.commandLine->fileName, "a.wav");
        EXPECT_EQ(parsed.commandLine->port, 8848);
    }
}

TEST(CoreCommandLine, ANumberOfRecognisersAndAWordRecordBeforeOrAfterTheExpectedText)
{
    const auto without =
        parseCoreCommandLine(words({"/runid:6", "/filename:a.wav", "/lang:en-US", "/port:8848"}));
    ASSERT_TRUE(without.commandLine);
    EXPECT_FALSE(without.commandLine->threads) << "no switch: the settings' or the cores' number";
    EXPECT_FALSE(without.commandLine->wordsFile) << "no switch, no word record";

    const struct
    {
        std::initializer_list<const char*> last;
        int threads;
    } cases[] = {
        {{"/threads:2", "/words:\"/tmp/词 1.tsv\"", "/expect:\"a b.txt\""}, 2},
        {{"/expect:\"a b.txt\"", "/Words:/tmp/词 1.tsv", "/THREADS:\"1\""}, 1},
        {{"/words:/tmp/词 1.tsv", "/expect:a b.txt", "/threads:64"}, 64},
    };
    for (const auto& c : cases) {
        QStringList arguments =
            words({"/runid:6", "/key:", "/region:", "/filename:a.wav", "/lang:en-US", "/port:1"});
        arguments += words(c.last);
        const auto parsed = parseCoreCommandLine(arguments);
        ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
        EXPECT_EQ(parsed.commandLine->threads, c.threads);
        EXPECT_EQ(parsed.commandLine->expectedTextFile, QString("a b.txt"));
        EXPECT_EQ(parsed.commandLine->wordsFile, QStringLiteral("/tmp/词 1.tsv"));
    }
}

TEST(CoreCommandLine, LiveListeningWithEmptyKeyAndRegionSendsTo8848)
{
    const auto parsed = parseCoreCommandLine(words({"/runid:5", "/key:", "/region:", "/lang:zh-CN"}));
    ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
    EXPECT_EQ(parsed.commandLine->mode, CoreMode::LiveListening);
    EXPECT_TRUE(parsed.commandLine->key.isEmpty());
    EXPECT_TRUE(parsed.commandLine->region.isEmpty());
    // No /port was given, so this is the parser's default and not an echoed argument.
    EXPECT_EQ(parsed.commandLine->port, 8848);
}

TEST(CoreCommandLine, QuotesAroundAValueAndCaseOfSwitchNames)
{
    // The quotes are characters of the word itself, so the parser has to strip them: "/x/a b.wav"
    // in quotes must come out bare.
    const auto parsed =
        parseCoreCommandLine(words({"/RunId:6", "/FILENAME:\"/x/a b.wav\"", "/Lang:en-US", "/port:40000"}));
    ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
    EXPECT_EQ(parsed.commandLine->fileName, "/x/a b.wav");
    EXPECT_EQ(parsed.commandLine->port, 40000);
}

TEST(CoreCommandLine, RefusesWhatItCannotRun)
{
    const struct
    {
        std::initializer_list<const char*> arguments;
        const char* error;
    } cases[] = {
        {{}, "missing /runid"},
        {{"/runid:7", "/lang:en-US"}, "/runid must be"},
        {{"/runid:6", "/lang:en-US"}, "needs /filename"},
        {{"/runid:6", "/filename:a.wav"}, "missing /lang"},
        {{"/runid:5", "/lang:en-US", "/filename:a.wav"}, "takes no /filename"},
        {{"/runid:5", "/lang:en-US", "/expect:a.txt"}, "takes no /expect"},
        {{"/runid:5", "/lang:en-US", "/threads:2"}, "takes no /threads"},
        {{"/runid:5", "/lang:en-US", "/words:w.tsv"}, "takes no /words"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/words:"}, "/words needs a file name"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/threads:0"},
         "/threads must be a whole number from 1 to 64"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/threads:65"}, "/threads must be"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/threads:-1"}, "/threads must be"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/threads:"}, "/threads must be"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/expect:a.txt", "/expect:b.txt"}, "given twice"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/port:0"}, "/port must be"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/port:70000"}, "/port must be"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/port:88x"}, "/port must be"},
        {{"/runid:6", "/runid:6", "/filename:a.wav", "/lang:en-US"}, "given twice"},
        {{"/runid:6", "/filename:a.wav", "/lang:en-US", "/volume:3"}, "unknown switch /volume"},
        {{"/runid:6", "a.wav", "/lang:en-US"}, "unexpected argument #2"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseCoreCommandLine(words(c.arguments));
        EXPECT_FALSE(parsed.commandLine) << c.error;
        EXPECT_TRUE(parsed.error.contains(QLatin1String(c.error))) << parsed.error.toStdString();
    }
}

TEST(CoreCommandLine, ErrorsNeverEchoTheKeyOrRegion)
{
    // Three different refusals: a bad mode, a repeated switch and an unknown switch. In the last
    // the secret sits behind a misspelled name, so an error that quoted the whole argument would
    // reveal it.
    for (const auto& arguments : {words({"/runid:9", "/key:SECRET-KEY", "/region:SECRET-REGION"}),
                                  words({"/runid:6", "/key:SECRET-KEY", "/key:SECRET-KEY"}),
                                  words({"/runid:6", "/kee:SECRET-KEY", "/lang:en-US"})}) {
        const auto parsed = parseCoreCommandLine(arguments);
        ASSERT_FALSE(parsed.commandLine);
        EXPECT_FALSE(parsed.error.contains("SECRET")) << parsed.error.toStdString();
    }
}
