// Datagrams from another host, sent for real: the test runs in a network namespace of
// its own, joined by a veth pair to a second one that stands for another machine on
// the school network (otherhost.h). Skipped where namespaces cannot be made (not root).

#include "app/startup.h"
#include "otherhost.h"
#include "processmemory.h"
#include "run/datagramreceiver.h"
#include "shell/mainwindow.h"
#include "udpflood.h"
#include "widgets/clickablelabel.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <memory>
#include <unistd.h>

using vx::test::makeOtherHost;
using vx::test::thisMachine;

namespace {

// Datagrams this namespace's UDP layer has received, as /proc/net/snmp counts them.
qint64 udpDatagramsReceived()
{
    QFile snmp(QStringLiteral("/proc/self/net/snmp"));
    if (!snmp.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> lines = snmp.readAll().split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith("Udp:") && lines[i + 1].startsWith("Udp:"))
            return lines[i + 1].split(' ').value(lines[i].split(' ').indexOf("InDatagrams")).toLongLong();
    return -1;
}

} // namespace

class TestForeignSender : public QObject
{
    Q_OBJECT

private:
    int otherHost_ = -1;
    QTemporaryDir folder_;
    vx::RecordingMessageSink messages_;
    vx::AppContext context_;
    std::unique_ptr<Tfrmmainai> main_;

    QString answer() { return main_->Memo1->toPlainText(); }

private slots:
    void initTestCase()
    {
        QString why;
        otherHost_ = makeOtherHost(why);
        if (otherHost_ < 0) QSKIP(qPrintable(QStringLiteral("no other host: ") + why));
        // In a namespace of its own the window takes the real port, next to nobody.
        context_.programPath = folder_.filePath(QStringLiteral("voxmira"));
        context_.programFolder = folder_.path() + '/';
        context_.messages = &messages_;
        main_ = vx::createWindows(context_);
        QVERIFY(!context_.terminateRequested);
        QCOMPARE(main_->IdUDPServer1->localPort(), quint16(8848));
    }

    void cleanupTestCase()
    {
        main_.reset();
        if (otherHost_ >= 0) ::close(otherHost_);
    }

    // A flood from another host reaches the socket but never the queue: memory stays
    // as it was and the channel goes on working for this machine.
    void floodFromAnotherHostIsNeverQueued()
    {
        auto* receiver = main_->IdUDPServer1->findChild<vx::DatagramReceiver*>();
        QVERIFY(receiver);
        const qint64 receivedBefore = udpDatagramsReceived();
        const double before = vx::test::residentMegabytes();
        double peak = before;
        qsizetype mostQueued = 0;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            mostQueued = std::max(mostQueued, receiver->queued());
            peak = std::max(peak, vx::test::residentMegabytes());
        });
        watcher.start(5);
        {
            vx::test::UdpFlood flood(otherHost_, thisMachine, 8848, 8000, 20000, std::chrono::seconds(2));
            while (!flood.finished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        QTest::qWait(200);
        watcher.stop();

        const qint64 arrived = udpDatagramsReceived() - receivedBefore;
        QVERIFY2(arrived > 5000,
                 qPrintable(QStringLiteral("only %1 datagrams reached the socket").arg(arrived)));
        QCOMPARE(mostQueued, qsizetype(0));
        if (vx::test::memoryFiguresMeaningful)
            QVERIFY2(peak - before < 16,
                     qPrintable(QStringLiteral("%1 MB more during the flood").arg(peak - before)));
        QCOMPARE(answer(), QString());

        QUdpSocket core;
        core.writeDatagram(QByteArray("F本机。"), QHostAddress::LocalHost, 8848);
        QTRY_COMPARE(answer(), QStringLiteral("本机。\n"));
    }

    // What this machine sends from one of its own addresses counts as local; the other
    // host's datagram does not.
    void ownAddressIsLocalTheOtherHostIsNot()
    {
        main_->Memo1->clear();
        const QHostAddress own(QString::fromLatin1(thisMachine));
        QUdpSocket fromOwnAddress;
        QVERIFY(fromOwnAddress.bind(own, 0));
        fromOwnAddress.writeDatagram(QByteArray("F自己的地址。"), own, 8848);
        QTRY_COMPARE(answer(), QStringLiteral("自己的地址。\n"));
        { // one partial text from the other host, which would fill the empty last line
            vx::test::UdpFlood single(otherHost_, thisMachine, 8848, 20, 1, std::chrono::milliseconds(1));
        }
        QTest::qWait(200);
        QCOMPARE(answer(), QStringLiteral("自己的地址。\n"));
    }
};

QTEST_MAIN(TestForeignSender)
#include "test_foreignsender.moc"
