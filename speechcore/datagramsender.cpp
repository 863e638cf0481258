/*
 * Opens one UDP socket for the object's lifetime and sends each message through it to the loopback
 * address; if the socket could not be created, every send returns false.
 */
#include "datagramsender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vx::speechcore {

DatagramSender::DatagramSender(std::uint16_t port) : port_(port)
{
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

DatagramSender::~DatagramSender()
{
    if (socket_ >= 0) ::close(socket_);
}

bool DatagramSender::send(std::string_view message)
{
    if (socket_ < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const ssize_t sent = ::sendto(socket_, message.data(), message.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // A failed call gives -1, which never equals a message size, so it also comes out as false.
    return sent == static_cast<ssize_t>(message.size());
}

} // namespace vx::speechcore
