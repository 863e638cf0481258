// Messages leave as single UTF-8 datagrams to 127.0.0.1.

#include "datagramsender.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace vx::speechcore;

// Sends through DatagramSender over real loopback sockets. One test reads the messages back from a
// receiver bound beforehand and compares bytes and source address; the other sends to a port
// without a listener and looks only at the sender's result.
TEST(DatagramSender, SendsEachMessageAsOneDatagramWithoutTerminator)
{
    const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // Port 0 let bind() choose, so the actual number must be read back before the sender is built.
    getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length);

    DatagramSender sender(ntohs(address.sin_port));
    const std::string messages[] = {"P你", "P你好", "F你好。", "F"};
    for (const std::string& m : messages)
        EXPECT_TRUE(sender.send(m));

    for (const std::string& expected : messages) {
        pollfd p{receiver, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1);
        char buffer[9000];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n =
            recvfrom(receiver, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // The received length counts too: "F" must arrive as exactly one byte.
        EXPECT_EQ(std::string(buffer, n), expected);
        EXPECT_EQ(ntohl(from.sin_addr.s_addr), INADDR_LOOPBACK);
    }
    close(receiver);
}

TEST(DatagramSender, NoListenerIsNoError)
{
    DatagramSender sender(9); // the discard port, nobody listens on loopback
    // Unchecked, because a refusal can surface only on a later call.
    sender.send("Pone");
    EXPECT_TRUE(sender.send("Ptwo")) << "a refused earlier datagram does not fail later sends";
}
