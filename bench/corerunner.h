#pragma once
// Runs a program to its end as a process of its own, measuring what it costs (wall
// time, processor time, peak memory), and collects the final sentences ("F" datagrams)
// a speech core sends to a port of this process.

#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vx::bench {

struct Timed
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0; // the process's largest resident set
    int status = -1;
    std::string output; // standard output
};

// Runs a program to its end, measuring wall-clock and CPU time (user + system).
inline Timed runTimed(const QStringList& command)
{
    std::vector<std::string> words;
    for (const QString& w : command)
        words.push_back(w.toStdString());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    Timed timed;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        timed.output.append(buffer, n);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    timed.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timed.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                       usage.ru_stime.tv_usec / 1e6;
    timed.peakMegabytes = usage.ru_maxrss / 1024.0;
    timed.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return timed;
}

// The final sentences ("F" datagrams) the core sends to a port of this process.
class FinalsListener
{
public:
    FinalsListener()
    {
        socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        int size = 4 << 20;
        setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    ~FinalsListener() { close(socket_); }
    std::uint16_t port() const { return port_; }

    // The final sentences received, one per element, in order.
    QStringList drainLines()
    {
        QStringList finals;
        pollfd p{socket_, POLLIN, 0};
        while (poll(&p, 1, 100) == 1) {
            char buffer[9000];
            const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
            if (n > 0 && buffer[0] == 'F') finals << QString::fromUtf8(buffer + 1, n - 1);
        }
        return finals;
    }

    QString drain() { return drainLines().join(' '); }

private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace vx::bench
