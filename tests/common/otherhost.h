#pragma once
// Another host on the school network, made for real: the test moves into a network
// namespace of its own, joined by a veth pair to a second one that stands for the other
// machine, and gets a socket that lives there. Needs the rights to make namespaces
// (root); the callers skip without them. Only addresses of these two namespaces are
// used, never a real host.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vx::test {

inline const char* const thisMachine = "10.77.0.1";
inline const char* const otherMachine = "10.77.0.2";

// Moves the test into a network namespace of its own and makes the other host: a
// second namespace behind a veth pair, with a socket of `socketType` in it (not bound).
// Returns the socket, or -1 with the reason in why.
inline int makeOtherHost(QString& why, int socketType = SOCK_DGRAM)
{
    if (unshare(CLONE_NEWNET) != 0) {
        why = QStringLiteral("network namespaces cannot be made here (%1); needs root").arg(strerror(errno));
        return -1;
    }
    if (std::system("ip link set lo up") != 0) {
        why = QStringLiteral("the ip command is missing or failed");
        return -1;
    }
    std::mutex mutex;
    std::condition_variable changed;
    pid_t otherTid = 0;
    bool linked = false;
    int socketFd = -1;
    // A namespace belongs to a thread: this one enters the other host's and makes the
    // socket there, which keeps that namespace alive after the thread ends.
    std::thread other([&] {
        std::unique_lock lock(mutex);
        otherTid = unshare(CLONE_NEWNET) == 0 ? gettid() : -1;
        changed.notify_all();
        changed.wait(lock, [&] { return linked; });
        if (otherTid > 0 && std::system((QByteArray("ip link set lo up && ip addr add ") + otherMachine +
                                         "/24 dev vxother && ip link set vxother up")
                                            .constData()) == 0)
            socketFd = socket(AF_INET, socketType | SOCK_CLOEXEC, 0);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return otherTid != 0; });
        const QByteArray link = "ip link add vxthis type veth peer name vxother netns " +
                                QByteArray::number(otherTid) + " && ip addr add " + thisMachine +
                                "/24 dev vxthis && ip link set vxthis up";
        if (otherTid < 0 || std::system(link.constData()) != 0)
            why = QStringLiteral("the veth pair could not be made");
        linked = true;
        changed.notify_all();
    }
    other.join();
    if (socketFd < 0 && why.isEmpty()) why = QStringLiteral("the other host could not be set up");
    return socketFd;
}

} // namespace vx::test
