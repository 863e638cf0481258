#pragma once
// Sends the core's messages to the application: one UDP datagram per message, UTF-8
// text without terminator, to 127.0.0.1 on the given port. A send that fails (no
// one listening, full buffer) is dropped: the application may have ended.

#include <cstdint>
#include <string_view>

namespace vx::speechcore {

class DatagramSender
{
public:
    explicit DatagramSender(std::uint16_t port);
    ~DatagramSender();
    DatagramSender(const DatagramSender&) = delete;
    DatagramSender& operator=(const DatagramSender&) = delete;

    // True when the datagram was handed to the system.
    bool send(std::string_view message);

private:
    int socket_ = -1;
    std::uint16_t port_;
};

} // namespace vx::speechcore
