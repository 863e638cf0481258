#pragma once
// The command lines that start the speech core "nimbrelspeechcore.exe".
//
// File transcription: the core's path in double quotes, then
//     /runid:6 /key:K /region:R /filename:"W" /lang:L /port:N
// and, for an answer recognised against an expected text, after them all
//     /expect:"E"
// where E names a UTF-8 file holding the expected text; then, for a core asked when
// each word was said,
//     /words:"T"
// where T names the file the core writes its word record to (wordtimes.h).
// Live listening: the core's path, then
//     /runid:5 /key:K /region:R /lang:L
// Values are written as they are. Only where a value would not reach the core whole
// as one word (a blank or a double quote in it) is it quoted by the rules that
// splitCommandLine undoes, so no path, key or region can add or change a switch.
// Plain functions on plain values; the key in the result is in the clear, so a line
// meant to be stored is built from SpeechServiceAccess::masked().

#include "processcontrol.h"
#include "speechserviceaccess.h"

#include <QString>

namespace vx {

// The port a live-listening core sends to: its command line names none.
constexpr quint16 liveListeningPort = 8848;

// What one file transcription needs besides the key and region.
struct FileTranscription
{
    QString wavPath;
    QString languageCode;             // "zh-CN", "en-US" or "de-DE"
    quint16 port = liveListeningPort; // the application's UDP server
    QString expectedTextPath{};       // empty: no " /expect:" switch
    QString wordTimesPath{};          // empty: no " /words:" switch
    int recognizers = 0;              // /threads:N when above 0; else the core's default
};

// Takes the speech cores that send to `port`, by their arguments: "/port:N" (switch
// names without regard to ASCII case, the value perhaps in quotes), or no "/port" at
// all for live listening's port. A program's own cores are those that report to its
// UDP server; `vxscore`'s, each on a port of its own, are not.
ArgumentsFilter coresReportingTo(quint16 port);

// text in double quotes, with quotes and the backslashes before them escaped.
QString quoteArgument(const QString& text);

// text unchanged unless it holds a blank, a tab or a double quote (then quoteArgument).
QString quoteArgumentIfNeeded(const QString& text);

// " /runid:6 /key:K /region:R /filename:"W" /lang:L /port:N", then " /expect:"E"" when given,
// then " /words:"T"" when given, then " /threads:N" when given
QString fileTranscriptionSwitches(const SpeechServiceAccess& access, const FileTranscription& job);

// The core's path in double quotes followed by the switches.
QString speechCoreCommandLine(const QString& corePath, const QString& switches);

// The core's path, then " /runid:5 /key:K /region:R /lang:L".
QString liveListeningCommandLine(const QString& corePath, const SpeechServiceAccess& access,
                                 const QString& languageCode);

} // namespace vx
