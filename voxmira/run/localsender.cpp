/*
 * Decides whether an address belongs to this machine: isLocalSender normalises it, settles null
 * and loopback addresses at once, and asks one shared, mutex-guarded cache of interface addresses
 * about the rest.
 */
#include "localsender.h"

#include <QDeadlineTimer>
#include <QList>
#include <QNetworkInterface>

#include <mutex>

namespace vx {
namespace {

// An IPv4 address reported in IPv6 form (::ffff:a.b.c.d) is the IPv4 address.
QHostAddress plain(const QHostAddress& address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    QHostAddress result = isIpv4 ? QHostAddress(ipv4) : address;
    // Dropped on both sides of the comparison, so a link-local address matches whatever interface
    // it names.
    result.setScopeId(QString());
    return result;
}

class MachineAddresses
{
public:
    bool contains(const QHostAddress& address)
    {
        const std::lock_guard lock(mutex_);
        if (known_.contains(address)) return true;
        // Until a second has passed since the last lookup, an unknown address is refused from the
        // old list, so a newly gained one can be refused that long.
        if (!nextLookup_.hasExpired()) return false;
        known_.clear();
        for (const QHostAddress& own : QNetworkInterface::allAddresses())
            known_.append(plain(own));
        nextLookup_.setRemainingTime(1000);
        return known_.contains(address);
    }

private:
    std::mutex mutex_; // vxscore's transcriptions check their senders on worker threads
    QList<QHostAddress> known_;
    QDeadlineTimer nextLookup_{0};
};

} // namespace

bool isLocalSender(const QHostAddress& sender)
{
    const QHostAddress address = plain(sender);
    if (address.isNull()) return false;
    if (address.isLoopback()) return true;
    static MachineAddresses machine;
    return machine.contains(address);
}

} // namespace vx
