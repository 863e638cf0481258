#pragma once
// Delivers the datagrams of a bound UDP socket to a handler on the user-interface
// thread, one at a time and in the order they arrived, as the recognition result
// channel needs them.
//
// - The socket is drained into a queue on every readyRead, also during a handler's
//   nested wait, so the kernel's receive buffer (enlarged to receiveBufferBytes where
//   the system allows) only has to hold what arrives while the thread is blocked. One
//   pass reads at most readsPerPass datagrams and then lets the event loop run, so a
//   sender faster than the reading never holds the thread.
// - Only datagrams whose sender the filter accepts are queued; the others are read and
//   dropped at once, so no sender the handler would ignore can fill the memory.
// - Datagrams larger than maxDatagramBytes are dropped without a report.
// - The queue holds at most DatagramQueueLimits: so many datagrams and so many bytes
//   of them. Past either bound the oldest are dropped: what the speech core sent last
//   is its latest word on the sentence, and the time from arrival to handling stays
//   bounded, so the windows follow what is said now rather than minutes ago. The
//   defaults hold a burst of 10,000 datagrams of up to 800 bytes whole (a long spoken
//   sentence is about 300).
// - The queue is handled in slices of about sliceMs, with the event loop running
//   between slices, so a burst of thousands of datagrams never freezes the windows.
// - A handler that handles events itself (a nested wait) never sees a second
//   datagram delivered inside it: those wait in the queue until it returns.
//
// The receiver belongs to the socket's thread and must not outlive the socket.

#include "recognitiontext.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <deque>
#include <functional>

class QUdpSocket;

namespace vx {

// How much a DatagramReceiver queues at most.
struct DatagramQueueLimits
{
    qsizetype datagrams = 16 * 1024;
    qsizetype bytes = 8 * 1024 * 1024;
};

class DatagramReceiver : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxDatagramBytes = maxRecognitionDatagramBytes;
    static constexpr int receiveBufferBytes = 4 * 1024 * 1024;
    static constexpr int sliceMs = 15;
    static constexpr int readsPerPass = 512;

    using SenderFilter = std::function<bool(const QHostAddress& sender)>;
    using Handler = std::function<void(const QByteArray& datagram, const QHostAddress& sender)>;

    // The socket may be bound now or later; the receive buffer is enlarged once it is.
    DatagramReceiver(QUdpSocket& socket, SenderFilter accepts, Handler handler,
                     DatagramQueueLimits limits = {}, QObject* parent = nullptr);

    // Datagrams read from the socket and not yet handled, and their bytes.
    qsizetype queued() const { return static_cast<qsizetype>(queue_.size()); }
    qsizetype queuedBytes() const { return queuedBytes_; }
    // Datagrams dropped so far because the queue was full.
    qint64 overflowed() const { return overflowed_; }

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
    enum DrainStart
    {
        ReadIfPending,
        ReadAtLeastOnce
    };
    void drainSocket(DrainStart start = ReadIfPending);
    void enqueue(Datagram datagram);
    // Removes the oldest queued datagram and its bytes from the count.
    Datagram takeOldest();
    void deliverQueued();
    void scheduleNextSlice();

    QUdpSocket& socket_;
    SenderFilter accepts_;
    Handler handler_;
    DatagramQueueLimits limits_;
    QByteArray readBuffer_;
    std::deque<Datagram> queue_;
    qsizetype queuedBytes_ = 0;
    qint64 overflowed_ = 0;
    bool delivering_ = false;
    bool sliceScheduled_ = false;
};

} // namespace vx
