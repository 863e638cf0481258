/*
 * Sends short texts as UDP datagrams, resolving the host first and remembering the address. A name
 * lookup runs in a nested event loop, so send returns only after the answer while other events are
 * still handled.
 */
#include "teacherconsoleclient.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QUdpSocket>

namespace vx {

TeacherConsoleClient::TeacherConsoleClient(QObject* parent) : QObject(parent), socket_(new QUdpSocket(this))
{
    setObjectName(QStringLiteral("IdUDPClient1"));
}

bool TeacherConsoleClient::send(const QString& host, const QString& identifier)
{
    const QHostAddress address = resolve(host);
    if (address.isNull()) return false;
    // writeDatagram returns the bytes sent or -1; 0 is the success of an empty identifier, hence
    // >= 0.
    return socket_->writeDatagram(identifier.toUtf8(), address, port) >= 0;
}

QHostAddress TeacherConsoleClient::resolve(const QString& host)
{
    if (const auto known = addresses_.constFind(host); known != addresses_.cend()) return *known;
    QHostAddress address;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        address = QHostAddress(QHostAddress::LocalHost);
    } else if (!address.setAddress(host)) {
        QHostInfo found;
        QEventLoop loop;
        // The loop is the context object, so the callback runs in this thread and cannot outlive
        // the locals it captures.
        QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
            found = info;
            loop.quit();
        });
        loop.exec();
        // The teacher console listens on IPv4; an IPv6-only name is still tried.
        for (const QHostAddress& candidate : found.addresses())
            if (address.isNull() || (candidate.protocol() == QAbstractSocket::IPv4Protocol &&
                                     address.protocol() != QAbstractSocket::IPv4Protocol))
                address = candidate;
    }
    // Failures are not kept, so the next send tries the lookup again.
    if (!address.isNull()) addresses_.insert(host, address);
    return address;
}

} // namespace vx
