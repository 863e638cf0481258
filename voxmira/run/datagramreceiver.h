#pragma once
// Delivers the datagrams of a bound UDP socket to a handler on the user-interface
// thread, one at a time and in the order they arrived, as the recognition result
// channel needs them.
//
// - Every readyRead drains the socket completely into a queue, also during a
//   handler's nested wait, so the kernel's receive buffer (enlarged to
//   receiveBufferBytes where the system allows) only has to hold what arrives while
//   the thread is blocked.
// - The queue is handled in slices of about sliceMs, with the event loop running
//   between slices, so a burst of thousands of datagrams never freezes the windows.
// - A handler that handles events itself (a nested wait) never sees a second
//   datagram delivered inside it: those wait in the queue until it returns.
// - Datagrams larger than maxDatagramBytes are dropped without a report.
//
// The receiver belongs to the socket's thread and must not outlive the socket.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <deque>
#include <functional>

class QUdpSocket;

namespace vx {

class DatagramReceiver : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxDatagramBytes = 8192;
    static constexpr int receiveBufferBytes = 4 * 1024 * 1024;
    static constexpr int sliceMs = 15;

    using Handler = std::function<void(const QByteArray& datagram, const QHostAddress& sender)>;

    // The socket may be bound now or later; the receive buffer is enlarged once it is.
    DatagramReceiver(QUdpSocket& socket, Handler handler, QObject* parent = nullptr);

    // Datagrams read from the socket and not yet handled.
    qsizetype queued() const { return static_cast<qsizetype>(queue_.size()); }

    // Handles, before it returns, every datagram that has reached the socket, in
    // order; what a program sent before it ended is then all handled. Inside a
    // handler it does nothing (the outer delivery goes on in order).
    void deliverAll();

private:
    struct Datagram
    {
        QByteArray bytes;
        QHostAddress sender;
    };

    void enlargeReceiveBuffer();
    void drainSocket();
    void deliverQueued();
    void scheduleNextSlice();

    QUdpSocket& socket_;
    Handler handler_;
    std::deque<Datagram> queue_;
    bool delivering_ = false;
    bool sliceScheduled_ = false;
};

} // namespace vx
