#pragma once
// The recognition result channel: what one datagram of the speech core does.
//
// A datagram from this machine (localsender.h) whose UTF-8 text is a partial text
// ("P", recognitiontext.h) replaces the last line of the transcript being built with
// the rest of the text; a final one ("F") does the same and then opens a new empty
// line. The transcript is the reference's ("原稿") while the target says the reference
// is being recognised (the main window's AIst), else the answer's ("答卷"); the
// status line shows the label, "识别中: " or "此句完成: " and the rest, unless it holds
// a failure that late datagrams must not hide. Both kinds are passed whole to the
// assistant's command matcher. Anything else, the empty datagram included, and every
// datagram from another machine change nothing.
//
// User-interface thread only.

#include "runwindow.h"

#include <QByteArray>
#include <QHostAddress>

namespace vx {

// Where the channel writes: implemented by the main window's side.
class RecognitionTarget
{
public:
    virtual ~RecognitionTarget() = default;
    virtual bool referenceActive() const = 0; // AIst
    virtual TranscriptSink& transcript(bool reference) = 0;
    // The status line, unless a failure is held there.
    virtual void showProgress(const QString& text) = 0;
    // The assistant's command matcher (processstring).
    virtual void passOn(const QString& text) = 0;
};

void handleRecognitionDatagram(RecognitionTarget& target, const QByteArray& datagram,
                               const QHostAddress& sender);

} // namespace vx
