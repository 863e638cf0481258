#pragma once
// The player's command-line switches. Switch names are recognised whatever their
// letter case; a switch's value is the rest of its argument, as typed.
//   "/volume:n"   the silence threshold n (ignored when n is not an integer)
//   "/file:path"  the recording to load at activation
//   "/export"     export that recording and end (any argument starting so)
//   "/balance:n"  channel choice n + 1, with n = 0 when it is not an integer;
//                 -1 left only, 0 both, 1 right only, other values choose nothing

#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

struct PlayerSwitches
{
    std::optional<int> threshold;
    QString requestedFile;
    bool exportSwitch = false;
    std::optional<int> channelIndex; // -1 when the value chooses no item
};

PlayerSwitches parsePlayerSwitches(const QStringList& arguments);

} // namespace vx
