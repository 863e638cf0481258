#pragma once
// Whether a datagram's sender is this machine: a loopback address or one of the
// machine's own addresses. The one sender check of the speech core's datagrams: the
// main window's result channel and vxscore's transcriptions take text only from
// senders that pass.

#include <QHostAddress>

namespace vx {

// Any thread. The machine's addresses are looked up again when an
// address is not among those last seen (at most once a second, so a stream of
// foreign datagrams costs nothing), which follows a change of network.
bool isLocalSender(const QHostAddress& sender);

} // namespace vx
