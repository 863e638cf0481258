#pragma once
// Sends UDP datagrams from a thread of its own, as a program on this machine or on
// another host would: "P", a running number and letters up to the given size, at a
// given rate, for a given time. The socket is the caller's (made where the datagrams
// are to come from) and stays open after the flood.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace vx::test {

class UdpFlood
{
public:
    UdpFlood(int socketFd, const char* ipv4, uint16_t port, int datagramBytes, double perSecond,
             std::chrono::milliseconds duration)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, ipv4, &to.sin_addr);
        thread_ = std::thread([=, this] {
            using Clock = std::chrono::steady_clock;
            const auto start = Clock::now();
            for (long n = 0; Clock::now() < start + duration; ++n) {
                std::this_thread::sleep_until(start + std::chrono::duration<double>(n / perSecond));
                std::string text = "P" + std::to_string(n) + ' ';
                text.resize(static_cast<size_t>(datagramBytes), static_cast<char>('a' + n % 26));
                if (sendto(socketFd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                           sizeof to) > 0)
                    ++sent_;
            }
            finished_ = true;
        });
    }

    ~UdpFlood() { thread_.join(); }

    bool finished() const { return finished_; }
    long sent() const { return sent_; }

private:
    std::atomic<bool> finished_{false};
    std::atomic<long> sent_{0};
    std::thread thread_;
};

} // namespace vx::test
