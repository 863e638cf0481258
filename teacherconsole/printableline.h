#pragma once
// Turns a received datagram into text that is safe to print on a terminal: valid UTF-8
// is kept, control characters and bytes that are not UTF-8 are shown as \xNN, so no
// sender can move the cursor, clear the screen or change the terminal's settings.

#include <string>
#include <string_view>

namespace vx::teacherconsole {

std::string printable(std::string_view datagram);

} // namespace vx::teacherconsole
