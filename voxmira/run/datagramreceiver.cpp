#include "datagramreceiver.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

namespace vx {

DatagramReceiver::DatagramReceiver(QUdpSocket& socket, Handler handler, QObject* parent)
    : QObject(parent), socket_(socket), handler_(std::move(handler))
{
    // Handlers run apart from readyRead: the socket does not emit it again while a
    // slot of it runs, and a handler's nested wait must go on draining the socket.
    connect(&socket_, &QUdpSocket::readyRead, this, [this] {
        drainSocket();
        scheduleNextSlice();
    });
    connect(&socket_, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::BoundState)
            enlargeReceiveBuffer();
    });
    if (socket_.state() == QAbstractSocket::BoundState)
        enlargeReceiveBuffer();
}

void DatagramReceiver::enlargeReceiveBuffer()
{
    // The system caps the size (net.core.rmem_max); whatever it grants is kept.
    socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, receiveBufferBytes);
}

void DatagramReceiver::drainSocket()
{
    while (socket_.hasPendingDatagrams()) {
        const qint64 size = socket_.pendingDatagramSize();
        if (size > maxDatagramBytes) {
            socket_.readDatagram(nullptr, 0); // reading nothing of it discards it
            continue;
        }
        Datagram datagram{QByteArray(std::max<qint64>(size, 0), Qt::Uninitialized), {}};
        const qint64 read =
            socket_.readDatagram(datagram.bytes.data(), datagram.bytes.size(), &datagram.sender);
        if (read < 0)
            break;
        datagram.bytes.truncate(read);
        queue_.push_back(std::move(datagram));
    }
}

void DatagramReceiver::deliverQueued()
{
    if (delivering_)
        return; // called from inside the handler: the outer delivery goes on in order
    delivering_ = true;
    const auto done = qScopeGuard([this] { delivering_ = false; });
    QElapsedTimer slice;
    slice.start();
    int sinceDrain = 0;
    while (!queue_.empty()) {
        const Datagram datagram = std::move(queue_.front());
        queue_.pop_front();
        handler_(datagram.bytes, datagram.sender);
        // Keep the kernel's buffer empty while a long burst is handled.
        if (++sinceDrain == 64) {
            drainSocket();
            sinceDrain = 0;
        }
        if (!queue_.empty() && slice.elapsed() >= sliceMs) {
            scheduleNextSlice();
            break;
        }
    }
}

void DatagramReceiver::deliverAll()
{
    if (delivering_)
        return;
    drainSocket();
    {
        delivering_ = true;
        const auto done = qScopeGuard([this] { delivering_ = false; });
        // What has arrived by now, not what a sender keeps adding meanwhile.
        for (auto n = queue_.size(); n > 0 && !queue_.empty(); --n) {
            const Datagram datagram = std::move(queue_.front());
            queue_.pop_front();
            handler_(datagram.bytes, datagram.sender);
        }
    }
    scheduleNextSlice();
}

void DatagramReceiver::scheduleNextSlice()
{
    if (sliceScheduled_ || queue_.empty())
        return;
    sliceScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        sliceScheduled_ = false;
        drainSocket();
        deliverQueued();
    });
}

} // namespace vx
