// A speech core that never finishes: it reports one final sentence to the port of its
// command line ("/port:N"), as the real core would, and then waits for good. Given
// "/words:PATH" it writes that sentence's word record there first (the real core
// writes it only when it ends normally), so a run that took it after the time limit
// would be seen. Built under the core's file name into a folder of its own, for the
// tests of the time limit.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char* argv[])
{
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "/port:", 6) == 0) port = std::atoi(argv[i] + 6);
        if (std::strncmp(argv[i], "/words:", 7) == 0)
            std::ofstream(argv[i] + 7) << "1\the\t0\t200\t1\n1\twas\t200\t400\t1\n";
    }
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<unsigned short>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char text[] = "Fhe was not an ill disposed young man";
    sendto(sock, text, sizeof text - 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    for (;;)
        pause();
}
