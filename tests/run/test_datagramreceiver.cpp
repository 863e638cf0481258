// The datagram delivery under the recognition result channel, on real UDP sockets.

#include "udpflood.h"

#include "datagramreceiver.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using vx::DatagramReceiver;

namespace {

bool anySender(const QHostAddress&)
{
    return true;
}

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

    // Datagrams "from" to "from + count - 1", each padded with dots to at least bytes.
    static QList<QByteArray> numbered(int from, int count, int bytes = 0)
    {
        QList<QByteArray> list;
        for (int i = from; i < from + count; ++i)
            list.append(QByteArray::number(i).leftJustified(bytes, '.'));
        return list;
    }

    void sendNumbered(int from, int count, int bytes = 0)
    {
        for (const QByteArray& datagram : numbered(from, count, bytes))
            send(datagram);
    }

    // Sends from inside a handler's nested wait, in blocks the smallest receive buffer
    // holds, each read into the receiver's queue before the next.
    void sendWhileWaiting(int from, int count, int bytes)
    {
        for (int block = from; block < from + count; block += 50) {
            sendNumbered(block, std::min(50, from + count - block), bytes);
            while (server.hasPendingDatagrams())
                QCoreApplication::processEvents();
        }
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
        DatagramReceiver receiver(loop.server, anySender, [&](const QByteArray& bytes, const QHostAddress&) {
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
        DatagramReceiver receiver(loop.server, anySender,
                                  [&](const QByteArray& bytes, const QHostAddress& sender) {
                                      QCOMPARE(sender, QHostAddress(QHostAddress::LocalHost));
                                      ++depth;
                                      deepest = std::max(deepest, depth);
                                      loop.handled.append(bytes);
                                      if (bytes == "0") loop.sendNumbered(1, 50);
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
        DatagramReceiver receiver(loop.server, anySender, [&](const QByteArray& bytes, const QHostAddress&) {
            loop.handled.append(bytes);
        });
        const QByteArray largest(DatagramReceiver::maxDatagramBytes, 'a');
        loop.send(QByteArray(DatagramReceiver::maxDatagramBytes + 1, 'x'));
        loop.send(largest);
        loop.send(QByteArray(20000, 'y'));
        loop.send(QByteArray());
        loop.send("last");
        QTRY_COMPARE(loop.handled.size(), qsizetype(3));
        QCOMPARE(loop.handled, (QList<QByteArray>{largest, QByteArray(), "last"}));
    }

    // The sender is judged as each datagram is read: what the filter refuses never
    // reaches the queue, however much arrives while a handler waits.
    void refusedSendersNeverReachTheQueue()
    {
        Loopback loop;
        QUdpSocket stranger;
        QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        qsizetype queuedDuringWait = -1;
        DatagramReceiver* receiver = nullptr;
        const auto onlyLocalHost = [](const QHostAddress& sender) {
            return sender == QHostAddress(QHostAddress::LocalHost);
        };
        receiver = new DatagramReceiver(
            loop.server, onlyLocalHost, [&](const QByteArray& bytes, const QHostAddress&) {
                loop.handled.append(bytes);
                if (bytes != "first") return;
                for (int i = 0; i < 400; ++i) {
                    stranger.writeDatagram(QByteArray(4000, 'x'), QHostAddress::LocalHost,
                                           loop.server.localPort());
                    if (i % 20 == 19)
                        while (loop.server.hasPendingDatagrams())
                            QCoreApplication::processEvents();
                }
                queuedDuringWait = receiver->queued();
            });
        loop.send("first");
        QTRY_COMPARE(loop.handled.size(), qsizetype(1));
        QCOMPARE(queuedDuringWait, qsizetype(0));
        loop.send("second");
        QTRY_COMPARE(loop.handled, (QList<QByteArray>{"first", "second"}));
        delete receiver;
    }

    // While the handler cannot keep up, the queue keeps the newest datagrams within
    // its bounds, by count and by bytes, and drops the oldest.
    void fullQueueDropsTheOldest_data()
    {
        QTest::addColumn<qsizetype>("maxDatagrams");
        QTest::addColumn<qsizetype>("maxBytes");
        QTest::addColumn<int>("datagramBytes");
        QTest::newRow("by count") << qsizetype(100) << qsizetype(1 << 20) << 0;
        QTest::newRow("by bytes") << qsizetype(10000) << qsizetype(100 * 500) << 500;
    }

    void fullQueueDropsTheOldest()
    {
        QFETCH(qsizetype, maxDatagrams);
        QFETCH(qsizetype, maxBytes);
        QFETCH(int, datagramBytes);
        Loopback loop;
        DatagramReceiver* receiver = nullptr;
        qsizetype mostQueued = 0;
        receiver = new DatagramReceiver(loop.server, anySender,
                                        [&](const QByteArray& bytes, const QHostAddress&) {
                                            loop.handled.append(bytes);
                                            if (bytes == "first")
                                                loop.sendWhileWaiting(1, 1000, datagramBytes);
                                            mostQueued = std::max(mostQueued, receiver->queued());
                                        },
                                        {maxDatagrams, maxBytes});
        loop.send("first");
        QTRY_COMPARE(loop.handled.size(), qsizetype(101));
        QCOMPARE(loop.handled, QList<QByteArray>{"first"} + Loopback::numbered(901, 100, datagramBytes));
        QCOMPARE(mostQueued, qsizetype(100));
        QCOMPARE(receiver->overflowed(), qint64(900));
        QCOMPARE(receiver->queuedBytes(), qsizetype(0));
        delete receiver;
    }

    // deliverAll hands over what has arrived and takes it off the queue's count, so the
    // datagrams that follow find the room: with a bound of three datagrams' bytes,
    // rounds of three are each handled whole.
    void deliverAllEmptiesTheQueueAndItsCount()
    {
        Loopback loop;
        DatagramReceiver receiver(
            loop.server, anySender,
            [&](const QByteArray& bytes, const QHostAddress&) { loop.handled.append(bytes); },
            {1000, 3 * 300});
        for (int round = 0; round < 4; ++round) {
            loop.sendNumbered(round * 3, 3, 300);
            receiver.deliverAll();
            QCOMPARE(loop.handled, Loopback::numbered(0, round * 3 + 3, 300));
            QCOMPARE(receiver.queued(), qsizetype(0));
            QCOMPARE(receiver.queuedBytes(), qsizetype(0));
        }
        QCOMPARE(receiver.overflowed(), qint64(0));
    }

    // A sender far faster than the reading, refused or not, neither holds the thread
    // nor stops the channel: what comes after the flood is handled.
    void floodNeitherHoldsTheThreadNorStopsTheChannel()
    {
        Loopback loop;
        QUdpSocket stranger;
        QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        const auto onlyLocalHost = [](const QHostAddress& sender) {
            return sender == QHostAddress(QHostAddress::LocalHost);
        };
        DatagramReceiver receiver(
            loop.server, onlyLocalHost,
            [&](const QByteArray& bytes, const QHostAddress&) { loop.handled.append(bytes); });
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        {
            vx::test::UdpFlood flood(int(stranger.socketDescriptor()), "127.0.0.1", loop.server.localPort(),
                                     8000, 1e9, std::chrono::milliseconds(1500));
            while (!flood.finished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
        loop.send("after");
        QTRY_COMPARE(loop.handled, QList<QByteArray>{"after"});
    }

    // A burst of 10,000 datagrams of 800 bytes, all waiting at once, is handled whole.
    void burstOfTenThousandIsKeptWhole()
    {
        Loopback loop;
        DatagramReceiver* receiver = nullptr;
        qsizetype mostQueued = 0;
        receiver =
            new DatagramReceiver(loop.server, anySender, [&](const QByteArray& bytes, const QHostAddress&) {
                loop.handled.append(bytes);
                if (bytes == "first") loop.sendWhileWaiting(1, 10000, 800);
                mostQueued = std::max(mostQueued, receiver->queued());
            });
        loop.send("first");
        QTRY_COMPARE_WITH_TIMEOUT(loop.handled.size(), qsizetype(10001), 30000);
        QCOMPARE(loop.handled, QList<QByteArray>{"first"} + Loopback::numbered(1, 10000, 800));
        QCOMPARE(mostQueued, qsizetype(10000));
        QCOMPARE(receiver->overflowed(), qint64(0));
        delete receiver;
    }

    void receiveBufferIsEnlarged()
    {
        QUdpSocket plain;
        plain.bind(QHostAddress::LocalHost, 0);
        Loopback loop;
        DatagramReceiver receiver(loop.server, anySender, [](const QByteArray&, const QHostAddress&) {});
        const int ours = loop.server.socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt();
        const int usual = plain.socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt();
        QVERIFY2(ours > usual, qPrintable(QStringLiteral("%1 <= %2").arg(ours).arg(usual)));
    }
};

QTEST_GUILESS_MAIN(TestDatagramReceiver)
#include "test_datagramreceiver.moc"
