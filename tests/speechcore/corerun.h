#pragma once
// Runs the real speech core on a sound file and collects what it sends: a UDP listener
// on a port of its own, the core's exit status and standard error.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vx::test {

inline const QString core = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe");

// A UDP socket on 127.0.0.1 (port 0: one the system picks) that collects datagrams.
class UdpListener
{
public:
    explicit UdpListener(std::uint16_t port = 0)
    {
        socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound_ = bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        socklen_t length = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~UdpListener() { close(socket_); }

    bool bound() const { return bound_; }
    std::uint16_t port() const { return port_; }

    // Collects datagrams until one arrives after which `enough` holds, or until
    // `quietMs` pass without any.
    std::vector<std::string> collect(int quietMs,
                                     const std::function<bool(const std::vector<std::string>&)>& enough = {})
    {
        pollfd p{socket_, POLLIN, 0};
        while (!(enough && enough(received_)) && poll(&p, 1, quietMs) == 1) {
            char buffer[9000];
            const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
            if (n >= 0) received_.emplace_back(buffer, n);
        }
        return received_;
    }

private:
    int socket_ = -1;
    bool bound_ = false;
    std::uint16_t port_ = 0;
    std::vector<std::string> received_;
};

struct CoreRun
{
    int status = -1;
    QString errors;
    std::vector<std::string> datagrams;
};

inline CoreRun transcribe(const QString& wav, const QString& language = "en-US",
                          const QString& program = core, const QStringList& more = {})
{
    UdpListener listener;
    QProcess process;
    process.start(program,
                  QStringList{"/runid:6", "/key:SECRET-KEY-1234", "/region:SECRET-REGION", "/filename:" + wav,
                              "/lang:" + language, QStringLiteral("/port:%1").arg(listener.port())} +
                      more);
    EXPECT_TRUE(process.waitForFinished(120000));
    CoreRun run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.datagrams = listener.collect(300);
    return run;
}

inline std::vector<QString> finals(const std::vector<std::string>& datagrams)
{
    std::vector<QString> texts;
    for (const std::string& d : datagrams)
        if (d.starts_with('F')) texts.push_back(QString::fromUtf8(d.substr(1)));
    return texts;
}

inline QString joined(const std::vector<QString>& texts)
{
    QStringList list(texts.begin(), texts.end());
    return list.join(' ');
}

} // namespace vx::test
