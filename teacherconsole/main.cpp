// teacherconsole [--port N]: a stand-in for the classroom's teacher console. Listens on
// UDP port 7788 (or N) for the voice assistant's command identifiers and prints one line
// per datagram: local time, sender and identifier, "(empty)" for an empty datagram.
// Exit status 1 when the port cannot be used (already taken), 2 for a wrong command line.

#include "printableline.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kDefaultPort = 7788;

int usage()
{
    std::fprintf(stderr,
                 "usage: teacherconsole [--port N]\n"
                 "Prints the voice assistant's commands received on UDP port N (default %d).\n",
                 kDefaultPort);
    // Returned through main as the exit status, so a caller can write "return usage()".
    return 2;
}

std::string timestamp()
{
    // Date and milliseconds come from one reading of the clock, so they cannot straddle a second.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // Continues over the terminator strftime wrote; date and time take 19 characters and the
    // milliseconds four more, well within the 40.
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms));
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    int port = kDefaultPort;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A "--port" without a value fails this test and ends in usage, like any unknown argument.
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // An empty value parses as 0 and an overflowing one as the largest long, so the range
            // check turns both away; "80x" fails because end stops at the x.
            if (*end != '\0' || value < 1 || value > 65535) return usage();
            port = static_cast<int>(value);
        } else {
            return usage();
        }
    }

    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // bind is skipped when socket failed, so errno below belongs to the call that went wrong.
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EADDRINUSE)
            std::fprintf(stderr,
                         "teacherconsole: UDP port %d is already in use (is another teacher console "
                         "running?); --port chooses another\n",
                         port);
        else
            std::fprintf(stderr, "teacherconsole: cannot listen on UDP port %d: %s\n", port,
                         std::strerror(errno));
        return 1;
    }
    // Status goes to stderr, leaving only datagram lines on stdout.
    std::fprintf(stderr, "teacherconsole: listening on UDP port %d\n", port);

    // Larger than any UDP payload over IPv4, so no datagram is cut short.
    static char buffer[65536];
    for (;;) {
        sockaddr_in sender{};
        // recvfrom overwrites the length, so it is set anew for each datagram.
        socklen_t senderLength = sizeof sender;
        const ssize_t size =
            recvfrom(socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
        // Zero is not an error here: a UDP datagram may be empty.
        if (size < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "teacherconsole: receiving failed: %s\n", std::strerror(errno));
            return 1;
        }
        char host[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &sender.sin_addr, host, sizeof host);
        const std::string text =
            size == 0 ? std::string("(empty)")
                      : vx::teacherconsole::printable(std::string_view(buffer, static_cast<size_t>(size)));
        std::printf("%s  %s:%d  %s\n", timestamp().c_str(), host, ntohs(sender.sin_port), text.c_str());
        // Without the flush, lines would sit in the buffer when stdout is a pipe or a file.
        std::fflush(stdout);
    }
}
