#pragma once
// The speech core's command line.
//
// File transcription: /runid:6 /key:K /region:R /filename:"PATH" /lang:L /port:N
//                     [/expect:"TEXT"] [/words:"PATH"] [/threads:N]
// Live listening:     /runid:5 /key:K /region:R /lang:L            (sends to port 8848)
//
// Only file transcription takes the last three. /expect names a UTF-8 text file holding
// what the recording is expected to say. /words names the file the word record
// (wordtimes.h) is written to when the transcription ends; its value may not be empty.
// /threads is how many recognisers decode the sentences side by side, 1 to
// ModelSettings::maxThreads (default: the settings file's, else the number of processor
// cores).
//
// Switch names compare without regard to ASCII case; a value may be empty and may be
// wrapped in double quotes, which are removed. The key and region are kept but never
// echoed: error texts name the switch, not its value.

#include "modelsettings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vx::speechcore {

enum class CoreMode
{
    FileTranscription,
    LiveListening
};

struct CoreCommandLine
{
    static constexpr std::uint16_t defaultPort = 8848;

    CoreMode mode = CoreMode::FileTranscription;
    QString key;
    QString region;
    QString fileName; // file transcription only
    // The expected-text file of /expect (file transcription only); nullopt without the
    // switch. An empty value is kept: it names no readable file.
    std::optional<QString> expectedTextFile;
    std::optional<QString> wordsFile; // /words: where the word record goes; never empty
    std::optional<int> threads;       // /threads; nullopt without the switch
    QString language;                 // "zh-CN", "en-US", "de-DE" or any language of the settings file
    std::uint16_t port = defaultPort;
};

struct CommandLineParse
{
    std::optional<CoreCommandLine> commandLine;
    QString error; // set when commandLine is empty
};

// Parses the arguments that follow the program name.
CommandLineParse parseCoreCommandLine(const QStringList& arguments);

// The short usage text printed with a command-line error.
QString coreUsage();

} // namespace vx::speechcore
