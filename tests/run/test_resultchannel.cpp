// The recognition result channel in the real windows, fed by a test socket.

#include "run/localsender.h"
#include "run/selectdialog.h"
#include "widgets/clickablelabel.h"
#include "shell/mainwindow.h"
#include "app/startup.h"

#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

class TestResultChannel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder_;
    vx::RecordingMessageSink messages_;
    vx::AppContext context_;
    std::unique_ptr<Tfrmmainai> main_;
    QUdpSocket core_; // stands in for the speech core

    QPlainTextEdit& answer() { return *main_->Memo1; }
    QPlainTextEdit& reference() { return *context_.frmselectfile->Memo1; }
    QString status() { return main_->lblinfo->text(); }

    void send(const QByteArray& datagram)
    {
        core_.writeDatagram(datagram, QHostAddress::LocalHost, main_->IdUDPServer1->localPort());
    }
    void send(const QString& text) { send(text.toUtf8()); }

private slots:
    void init()
    {
        context_ = {};
        context_.programPath = folder_.filePath(QStringLiteral("voxmira"));
        context_.programFolder = folder_.path() + '/';
        context_.messages = &messages_;
        context_.udpPort = 0;
        main_ = vx::createWindows(context_);
        QVERIFY(!context_.terminateRequested);
        QVERIFY(main_->IdUDPServer1->localPort() != 0);
    }

    void cleanup() { main_.reset(); }

    void partialTextsGrowOneLineAndTheFinalTextSettlesIt()
    {
        send(QStringLiteral("P你"));
        QTRY_COMPARE(status(), QStringLiteral("答卷识别中: 你"));
        QCOMPARE(answer().toPlainText(), QStringLiteral("你"));
        send(QStringLiteral("P你好"));
        QTRY_COMPARE(status(), QStringLiteral("答卷识别中: 你好"));
        QCOMPARE(answer().toPlainText(), QStringLiteral("你好"));
        send(QStringLiteral("F你好。"));
        QTRY_COMPARE(status(), QStringLiteral("答卷此句完成: 你好。"));
        QCOMPARE(answer().toPlainText(), QStringLiteral("你好。\n"));
        QCOMPARE(answer().blockCount(), 2);

        send(QStringLiteral("PHello"));
        send(QStringLiteral("FHello world."));
        QTRY_COMPARE(answer().toPlainText(), QStringLiteral("你好。\nHello world.\n"));
        QCOMPARE(reference().toPlainText(), QString());
    }

    // The handler itself, for the cases whose effect is that nothing happens.
    void datagramsOtherThanPAndFChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("statusText");
        const QString before = QStringLiteral("第一句\n半句");
        QTest::newRow("lone F") << QByteArray("F") << QStringLiteral("第一句\n\n")
                                << QStringLiteral("答卷此句完成: ");
        QTest::newRow("lone P") << QByteArray("P") << QStringLiteral("第一句\n")
                                << QStringLiteral("答卷识别中: ");
        QTest::newRow("lower-case p") << QByteArray("p你好") << before << QStringLiteral("-");
        QTest::newRow("lower-case f") << QByteArray("f你好") << before << QStringLiteral("-");
        QTest::newRow("empty") << QByteArray() << before << QStringLiteral("-");
        QTest::newRow("other letter") << QByteArray("X你好") << before << QStringLiteral("-");
        QTest::newRow("leading blank") << QByteArray(" F你好") << before << QStringLiteral("-");
    }

    void datagramsOtherThanPAndFChangeNothing()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, transcript);
        QFETCH(QString, statusText);
        answer().setPlainText(QStringLiteral("第一句\n半句"));
        main_->lblinfo->setText(QStringLiteral("-"));
        main_->IdUDPServer1UDPRead(datagram, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(answer().toPlainText(), transcript);
        QCOMPARE(status(), statusText);
    }

    void referenceTranscriptionWritesToTheDialog()
    {
        main_->AIst = true;
        send(QStringLiteral("P原"));
        send(QStringLiteral("F原稿第一句。"));
        QTRY_COMPARE(status(), QStringLiteral("原稿此句完成: 原稿第一句。"));
        QCOMPARE(reference().toPlainText(), QStringLiteral("原稿第一句。\n"));
        QCOMPARE(answer().toPlainText(), QString());

        main_->AIst = false; // the target follows the flag datagram by datagram
        send(QStringLiteral("F答卷。"));
        QTRY_COMPARE(status(), QStringLiteral("答卷此句完成: 答卷。"));
        QCOMPARE(answer().toPlainText(), QStringLiteral("答卷。\n"));
        QCOMPARE(reference().toPlainText(), QStringLiteral("原稿第一句。\n"));
    }

    void datagramsFromOtherMachinesAreIgnored()
    {
        for (const char* address : {"192.0.2.7", "203.0.113.9", "2001:db8::1"}) {
            main_->IdUDPServer1UDPRead("F外来的句子。", QHostAddress(QString::fromLatin1(address)));
            QVERIFY2(answer().toPlainText().isEmpty(), address);
            QVERIFY(!status().contains(QStringLiteral("外来")));
            QVERIFY(!vx::isLocalSender(QHostAddress(QString::fromLatin1(address))));
        }
        QVERIFY(!vx::isLocalSender(QHostAddress()));

        QList<QHostAddress> local{
            QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("127.8.9.1")),
            QHostAddress(QStringLiteral("::1")), QHostAddress(QStringLiteral("::ffff:127.0.0.1"))};
        local += QNetworkInterface::allAddresses();
        for (const QHostAddress& address : local)
            QVERIFY2(vx::isLocalSender(address), qPrintable(address.toString()));

        const QHostAddress own = QNetworkInterface::allAddresses().constLast();
        main_->IdUDPServer1UDPRead("F本机。", own);
        QCOMPARE(answer().toPlainText(), QStringLiteral("本机。\n"));
    }

    void largestDatagramIsHandledAndLargerOnesDropped()
    {
        const QString largest = 'F' + QString(8191, QChar('a'));
        send(QByteArray("F") + QByteArray(8192, 'b'));
        send(largest);
        QTRY_COMPARE(answer().toPlainText(), largest.mid(1) + '\n');
    }

    // Thousands of sentences, sent as fast as the socket takes them in blocks that
    // fit the system's receive buffer, arrive complete and in order.
    void burstOfThousandsArrivesInOrder()
    {
        const int sentences = 1500;
        const int perBlock = 100; // two datagrams each
        QStringList expected;
        for (int block = 0; block < sentences / perBlock; ++block) {
            for (int i = block * perBlock; i < (block + 1) * perBlock; ++i) {
                send(QStringLiteral("P第%1").arg(i));
                send(QStringLiteral("F第%1句。").arg(i));
                expected.append(QStringLiteral("第%1句。").arg(i));
            }
            QTRY_COMPARE_WITH_TIMEOUT(answer().blockCount(), (block + 1) * perBlock + 1, 20000);
        }
        expected.append(QString());
        QCOMPARE(answer().toPlainText(), expected.join('\n'));
        QCOMPARE(status(), QStringLiteral("答卷此句完成: 第%1句。").arg(sentences - 1));
    }
};

QTEST_MAIN(TestResultChannel)
#include "test_resultchannel.moc"
