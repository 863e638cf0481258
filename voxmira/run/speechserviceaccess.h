#pragma once
// The speech service key and region handed to the speech core. An administrator
// provides them: in the file "speechservice.ini" in the program's folder,
//
//     [speechservice]
//     key=...
//     region=...
//
// or through the environment variables VOXMIRA_SPEECH_KEY and VOXMIRA_SPEECH_REGION,
// which take precedence. Either may be empty; the core is then given an empty value.
// The key is a secret: it goes to the speech core and nowhere else (never logged,
// shown or written; what is stored carries masked() instead).

#include <QString>

namespace vx {

struct SpeechServiceAccess
{
    QString key;
    QString region;

    static SpeechServiceAccess load(const QString& programFolder);

    // The same access with the key replaced by "***" (an empty key stays empty, so a
    // stored command line still shows that none was configured).
    SpeechServiceAccess masked() const;
};

} // namespace vx
