#pragma once
// IdUDPClient1: sends the assistant's command identifiers to the teacher console, each
// as one UDP datagram holding the identifier in UTF-8 and nothing else (an empty
// identifier gives an empty datagram), to port 7788 of a host name or address.
// Nothing is ever answered, so nothing is read. User-interface thread only.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace vx {

class TeacherConsoleClient : public QObject
{
public:
    static constexpr quint16 port = 7788;

    explicit TeacherConsoleClient(QObject* parent = nullptr);

    // Sends identifier to host. A host name is looked up while events are handled
    // (the window stays alive during a slow lookup) and kept until forgetAddresses().
    // False, with nothing sent, when the host cannot be resolved or the datagram
    // cannot be handed to the network.
    bool send(const QString& host, const QString& identifier);

    // The next send looks every name up again.
    void forgetAddresses() { addresses_.clear(); }

private:
    QHostAddress resolve(const QString& host);

    QUdpSocket* socket_;
    QHash<QString, QHostAddress> addresses_;
};

} // namespace vx
