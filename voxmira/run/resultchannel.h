#pragma once
// The recognition result channel: what one datagram of the speech core does.
//
// A datagram from this machine whose UTF-8 text begins with "P" (the sentence so far)
// replaces the last line of the transcript being built with the rest of the text; one
// beginning with "F" (the final sentence) does the same and then opens a new empty
// line. The transcript is the selection dialog's Memo1 ("原稿") while the main
// window's AIst is set, else the main window's Memo1 ("答卷"); the status line shows
// the label, "识别中: " or "此句完成: " and the rest, unless it holds a failure
// (lblinfoHeld) that late datagrams must not hide. Both kinds are passed whole to the
// main window's processstring. Anything else, the empty datagram included, and every
// datagram from another machine change nothing.
//
// User-interface thread; the windows of the context must exist.

#include "shell/appcontext.h"

#include <QByteArray>
#include <QHostAddress>

namespace vx {

void handleRecognitionDatagram(AppContext& context, const QByteArray& datagram, const QHostAddress& sender);

} // namespace vx
