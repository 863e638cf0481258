// The recognition result channel in the real windows, fed by a test socket.

#include "processmemory.h"
#include "udpflood.h"

#include "app/startup.h"
#include "run/datagramreceiver.h"
#include "run/localsender.h"
#include "run/selectdialog.h"
#include "run/transcriptlines.h"
#include "shell/mainwindow.h"
#include "widgets/clickablelabel.h"
#include "widgets/statusline.h"

#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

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
    QPlainTextEdit& reference() { return *main_->selectFileDialog()->Memo1; }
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
        main_->setAIst(true);
        send(QStringLiteral("P原"));
        send(QStringLiteral("F原稿第一句。"));
        QTRY_COMPARE(status(), QStringLiteral("原稿此句完成: 原稿第一句。"));
        QCOMPARE(reference().toPlainText(), QStringLiteral("原稿第一句。\n"));
        QCOMPARE(answer().toPlainText(), QString());

        main_->setAIst(false); // the target follows the flag datagram by datagram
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
    // Each partial text replaces the last line; neither transcript area keeps the
    // lines it replaced (an undo history held every one of them, and grew without end).
    void replacedTextsAreNotKept()
    {
        for (const bool reference : {false, true}) {
            main_->setAIst(reference);
            QPlainTextEdit& area = reference ? this->reference() : answer();
            const double before = vx::test::residentMegabytes();
            for (int i = 0; i < 400; ++i)
                main_->IdUDPServer1UDPRead('P' + QByteArray(7999, char('a' + i % 26)),
                                           QHostAddress(QHostAddress::LocalHost));
            const double grown = vx::test::residentMegabytes() - before;
            if (vx::test::memoryFiguresMeaningful)
                QVERIFY2(grown < 3, qPrintable(QStringLiteral("%1 MB for 400 replaced lines").arg(grown)));
            QCOMPARE(area.toPlainText(), QString(7999, QChar('a' + 399 % 26)));
            QVERIFY(!area.isUndoRedoEnabled());
        }
    }

    // Past its limit a transcript area lets its oldest lines go, whole, and keeps
    // showing the newest.
    void transcriptKeepsItsNewestLinesPastTheLimit()
    {
        const int lineLength = 8000; // with its line break
        const int lines = int(vx::maxTranscriptCharacters / lineLength) + 10;
        auto line = [&](int i) { return QString::number(i).leftJustified(lineLength - 1, QChar(u'句')); };
        for (int i = 0; i < lines; ++i)
            main_->IdUDPServer1UDPRead(('F' + line(i)).toUtf8(), QHostAddress(QHostAddress::LocalHost));
        const QStringList kept = answer().toPlainText().split('\n');
        QCOMPARE(kept.constLast(), QString());
        QCOMPARE(kept.at(kept.size() - 2), line(lines - 1));
        QVERIFY(answer().document()->characterCount() - 1 <= vx::maxTranscriptCharacters);
        const int firstKept = lines - (kept.size() - 1);
        QVERIFY2(firstKept > 0 && firstKept <= 11, qPrintable(QString::number(firstKept)));
        QCOMPARE(kept.constFirst(), line(firstKept));

        // The last line stays whatever it holds.
        vx::replaceLastLine(answer(), QString(vx::maxTranscriptCharacters + 5, QChar('x')));
        QCOMPARE(answer().blockCount(), 1);
        QCOMPARE(answer().toPlainText().size(), vx::maxTranscriptCharacters + 5);
    }

    // A stream of the longest partial texts, 450 a second, on a window that is shown:
    // the status line never widens the window (whose backing store would grow with it,
    // and stay), memory stays within 50 MB, and the newest words are what shows.
    void streamOfLongPartialTextsKeepsTheWindowAndShowsTheNewestWords()
    {
        main_->resize(1000, 700);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
        const int width = main_->width();
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        const double before = vx::test::residentMegabytes();
        double peak = before;
        {
            vx::test::UdpFlood stream(fd, "127.0.0.1", main_->IdUDPServer1->localPort(), 8000, 450,
                                      std::chrono::seconds(6));
            while (!stream.finished()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                peak = std::max(peak, vx::test::residentMegabytes());
                QCOMPARE(main_->width(), width);
            }
        }
        ::close(fd);
        const QString newest = QString(7990, QChar('q')) + QStringLiteral("最新的字");
        send(QChar('P') + newest);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("答卷识别中: ") + newest,
                                  60000); // the backlog first
        QTest::qWait(200);                // painted
        QCOMPARE(main_->width(), width);
        QVERIFY2(peak - before < 50,
                 qPrintable(QStringLiteral("%1 MB more during the stream").arg(peak - before)));
        auto* line = qobject_cast<vx::StatusLine*>(main_->lblinfo);
        QVERIFY(line);
        QVERIFY2(line->shownText().endsWith(QStringLiteral("qq最新的字")) && line->shownText().size() < 1000,
                 qPrintable(line->shownText()));
        QCOMPARE(answer().toPlainText(), newest);
    }

    // A flood of the largest partial texts, far faster than they can be shown: memory
    // stays within the receiver's queue bound (8 MB) and a margin, the window keeps
    // answering, and the text sent last is shown in the end.
    void floodOfPartialTextsStaysBoundedAndTheWindowAnswers()
    {
        auto* receiver = main_->IdUDPServer1->findChild<vx::DatagramReceiver*>();
        QVERIFY(receiver);
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        const double before = vx::test::residentMegabytes();
        double peak = before;
        qint64 longestGapMs = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            longestGapMs = std::max(longestGapMs, sinceTick.restart());
            peak = std::max(peak, vx::test::residentMegabytes());
        });
        {
            vx::test::UdpFlood flood(fd, "127.0.0.1", main_->IdUDPServer1->localPort(), 8000, 4000,
                                     std::chrono::seconds(3));
            sinceTick.start();
            ticker.start(10);
            while (!flood.finished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QVERIFY2(flood.sent() > 6000, qPrintable(QString::number(flood.sent())));
        }
        ::close(fd);
        QTest::qWait(100);
        send(QStringLiteral("P最后的一句"));
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("答卷识别中: 最后的一句"), 30000);
        ticker.stop();
        QCOMPARE(answer().toPlainText(), QStringLiteral("最后的一句"));
        QVERIFY2(peak - before < 32,
                 qPrintable(QStringLiteral("%1 MB more during the flood").arg(peak - before)));
        QVERIFY2(longestGapMs < 1000,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(longestGapMs)));
        QVERIFY(receiver->overflowed() > 0);
    }
};

QTEST_MAIN(TestResultChannel)
#include "test_resultchannel.moc"
