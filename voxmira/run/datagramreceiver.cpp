#include "datagramreceiver.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

namespace vx {

DatagramReceiver::DatagramReceiver(QUdpSocket& socket, SenderFilter accepts, Handler handler,
                                   DatagramQueueLimits limits, QObject* parent)
    : QObject(parent), socket_(socket), accepts_(std::move(accepts)), handler_(std::move(handler)),
      limits_(limits),
      readBuffer_(maxDatagramBytes + 1, Qt::Uninitialized) // one byte more tells a larger datagram
{
    // Handlers run apart from readyRead: the socket does not emit it again while a
    // slot of it runs, and a handler's nested wait must go on draining the socket.
    // The socket waits for a read after each readyRead and falls silent for good if
    // none comes, so the slot reads once even when a drain outside it has already
    // emptied the socket (the read then finds nothing).
    connect(&socket_, &QUdpSocket::readyRead, this, [this] {
        drainSocket(ReadAtLeastOnce);
        scheduleNextSlice();
    });
    connect(&socket_, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::BoundState) enlargeReceiveBuffer();
    });
    if (socket_.state() == QAbstractSocket::BoundState) enlargeReceiveBuffer();
}

void DatagramReceiver::enlargeReceiveBuffer()
{
    // The system caps the size (net.core.rmem_max); whatever it grants is kept.
    socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, receiveBufferBytes);
}

void DatagramReceiver::drainSocket(DrainStart start)
{
    bool mustRead = start == ReadAtLeastOnce;
    for (int reads = 0; reads < readsPerPass && (mustRead || socket_.hasPendingDatagrams()); ++reads) {
        mustRead = false;
        QHostAddress sender;
        const qint64 read = socket_.readDatagram(readBuffer_.data(), readBuffer_.size(), &sender);
        if (read < 0) break;
        if (read > maxDatagramBytes || !accepts_(sender)) continue;
        enqueue({QByteArray(readBuffer_.constData(), read), sender});
    }
}

void DatagramReceiver::enqueue(Datagram datagram)
{
    queuedBytes_ += datagram.bytes.size();
    queue_.push_back(std::move(datagram));
    while (!queue_.empty() && (queued() > limits_.datagrams || queuedBytes_ > limits_.bytes)) {
        takeOldest();
        ++overflowed_;
    }
}

DatagramReceiver::Datagram DatagramReceiver::takeOldest()
{
    Datagram datagram = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= datagram.bytes.size();
    return datagram;
}

void DatagramReceiver::deliverQueued()
{
    if (delivering_) return; // called from inside the handler: the outer delivery goes on in order
    delivering_ = true;
    const auto done = qScopeGuard([this] { delivering_ = false; });
    QElapsedTimer slice;
    slice.start();
    int sinceDrain = 0;
    while (!queue_.empty()) {
        const Datagram datagram = takeOldest();
        handler_(datagram.bytes, datagram.sender);
        // Keep the kernel's buffer empty while a long burst is handled.
        if (++sinceDrain == 64) {
            drainSocket();
            sinceDrain = 0;
        }
        if (slice.elapsed() >= sliceMs) break;
    }
    scheduleNextSlice();
}

void DatagramReceiver::deliverAll()
{
    if (delivering_) return;
    drainSocket();
    {
        delivering_ = true;
        const auto done = qScopeGuard([this] { delivering_ = false; });
        // What has arrived by now, not what a sender keeps adding meanwhile.
        for (auto n = queue_.size(); n > 0 && !queue_.empty(); --n) {
            const Datagram datagram = takeOldest();
            handler_(datagram.bytes, datagram.sender);
        }
    }
    scheduleNextSlice();
}

void DatagramReceiver::scheduleNextSlice()
{
    if (sliceScheduled_ || (queue_.empty() && !socket_.hasPendingDatagrams())) return;
    sliceScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        sliceScheduled_ = false;
        drainSocket();
        if (!delivering_)
            deliverQueued();
        else if (socket_.hasPendingDatagrams())
            scheduleNextSlice(); // a handler waits with events handled: go on reading only
    });
}

} // namespace vx
