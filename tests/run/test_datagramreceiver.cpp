// The datagram delivery under the recognition result channel, on real UDP sockets.

#include "datagramreceiver.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>
#include <thread>

using vx::DatagramReceiver;

namespace {

// A receiver on an ephemeral loopback port and a socket that sends to it.
struct Loopback
{
    QUdpSocket server;
    QUdpSocket client;
    QList<QByteArray> handled;

    Loopback() { server.bind(QHostAddress::LocalHost, 0); }

    void send(const QByteArray& bytes)
    {
        client.writeDatagram(bytes, QHostAddress::LocalHost, server.localPort());
    }

    void sendNumbered(int from, int count)
    {
        for (int i = from; i < from + count; ++i)
            send(QByteArray::number(i));
    }

    static QList<QByteArray> numbered(int from, int count)
    {
        QList<QByteArray> list;
        for (int i = from; i < from + count; ++i)
            list.append(QByteArray::number(i));
        return list;
    }
};

} // namespace

class TestDatagramReceiver : public QObject
{
    Q_OBJECT

private slots:
    // Hundreds of datagrams waiting at once are all read and handled in order, and the
    // event loop runs between slices of the work rather than after all of it.
    void queuedBurstIsHandledInOrderWithoutFreezing()
    {
        Loopback loop;
        DatagramReceiver receiver(loop.server, [&](const QByteArray& bytes, const QHostAddress&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            loop.handled.append(bytes);
        });
        const int burst = 240; // fits a receive buffer of the system's default size
        loop.sendNumbered(0, burst);

        QList<qsizetype> seenByTimer;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { seenByTimer.append(loop.handled.size()); });
        ticker.start(0);
        QTRY_COMPARE_WITH_TIMEOUT(loop.handled.size(), qsizetype(burst), 20000);
        ticker.stop();

        QCOMPARE(loop.handled, Loopback::numbered(0, burst));
        const bool midway = std::any_of(seenByTimer.begin(), seenByTimer.end(),
                                        [&](qsizetype n) { return n > 0 && n < burst; });
        QVERIFY2(midway, "other events are handled while the burst is worked off");
    }

    // A handler that handles events itself (as the application's waits do) is never
    // entered a second time; what arrives meanwhile follows in order.
    void handlerThatHandlesEventsIsNotReentered()
    {
        Loopback loop;
        int depth = 0;
        int deepest = 0;
        DatagramReceiver receiver(loop.server, [&](const QByteArray& bytes, const QHostAddress& sender) {
            QCOMPARE(sender, QHostAddress(QHostAddress::LocalHost));
            ++depth;
            deepest = std::max(deepest, depth);
            loop.handled.append(bytes);
            if (bytes == "0")
                loop.sendNumbered(1, 50);
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            --depth;
        });
        loop.send("0");
        QTRY_COMPARE_WITH_TIMEOUT(loop.handled.size(), qsizetype(51), 20000);
        QCOMPARE(deepest, 1);
        QCOMPARE(loop.handled, Loopback::numbered(0, 51));
    }

    void datagramsAboveTheLimitAreDropped()
    {
        Loopback loop;
        DatagramReceiver receiver(
            loop.server, [&](const QByteArray& bytes, const QHostAddress&) { loop.handled.append(bytes); });
        const QByteArray largest(DatagramReceiver::maxDatagramBytes, 'a');
        loop.send(QByteArray(DatagramReceiver::maxDatagramBytes + 1, 'x'));
        loop.send(largest);
        loop.send(QByteArray(20000, 'y'));
        loop.send(QByteArray());
        loop.send("last");
        QTRY_COMPARE(loop.handled.size(), qsizetype(3));
        QCOMPARE(loop.handled, (QList<QByteArray>{largest, QByteArray(), "last"}));
    }

    void receiveBufferIsEnlarged()
    {
        QUdpSocket plain;
        plain.bind(QHostAddress::LocalHost, 0);
        Loopback loop;
        DatagramReceiver receiver(loop.server, [](const QByteArray&, const QHostAddress&) {});
        const int ours = loop.server.socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt();
        const int usual = plain.socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt();
        QVERIFY2(ours > usual, qPrintable(QStringLiteral("%1 <= %2").arg(ours).arg(usual)));
    }
};

QTEST_GUILESS_MAIN(TestDatagramReceiver)
#include "test_datagramreceiver.moc"
