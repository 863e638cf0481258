// The recognition result channel on the selection dialog and a transcript area as the
// main window readies it, its status line and command matcher a fake's, fed by a test
// socket.

#include "fakerecognitiontarget.h"
#include "processmemory.h"
#include "udpflood.h"

#include "datagramreceiver.h"
#include "localsender.h"
#include "resultchannel.h"
#include "selectdialog.h"
#include "textareatranscript.h"
#include "transcriptlines.h"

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
    std::unique_ptr<Tfrmselectfile> dialog_;
    std::unique_ptr<QPlainTextEdit> answerArea_;
    vx::TranscriptFile answerFile_;
    std::unique_ptr<vx::TextAreaTranscript> answerTranscript_;
    vx::test::FakeRecognitionTarget target_;
    std::unique_ptr<QUdpSocket> server_;
    vx::ResultChannel* channel_ = nullptr; // the server's child
    QUdpSocket core_;                      // stands in for the speech core

    QPlainTextEdit& answer() { return *answerArea_; }
    QPlainTextEdit& reference() { return *dialog_->Memo1; }
    QString status() { return target_.status; }
    void handle(const QByteArray& datagram,
                const QHostAddress& sender = QHostAddress(QHostAddress::LocalHost))
    {
        channel_->handle(datagram, sender);
    }

    void send(const QByteArray& datagram)
    {
        core_.writeDatagram(datagram, QHostAddress::LocalHost, channel_->port());
    }
    void send(const QString& text) { send(text.toUtf8()); }

private slots:
    void init()
    {
        context_ = {};
        context_.programPath = folder_.filePath(QStringLiteral("voxmira"));
        context_.programFolder = folder_.path() + '/';
        context_.messages = &messages_;
        dialog_ = std::make_unique<Tfrmselectfile>(context_, nullptr);
        answerArea_ = std::make_unique<QPlainTextEdit>();
        vx::makeTranscriptArea(*answerArea_); // as the main window readies its Memo1
        answerTranscript_ = std::make_unique<vx::TextAreaTranscript>(*answerArea_, answerFile_);
        target_ = {};
        server_ = std::make_unique<QUdpSocket>();
        channel_ = new vx::ResultChannel(*server_, *answerTranscript_, target_, server_.get());
        channel_->setReferenceTranscript(dialog_->referenceTranscript());
        QVERIFY(server_->bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
        QVERIFY(channel_->port() != 0);
    }

    void cleanup()
    {
        server_.reset();
        answerTranscript_.reset();
        answerArea_.reset();
        dialog_.reset();
    }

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
        // Each text reaches the command matcher whole, its letter included.
        QCOMPARE(target_.passedOn, (QStringList{"P你", "P你好", "F你好。", "PHello", "FHello world."}));
    }

    // The handler itself, for the cases whose effect is that nothing happens: then
    // nothing reaches the command matcher either.
    void datagramsOtherThanPAndFChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("statusText");
        const QString before = QStringLiteral("第一句\n半句");
        // A lone letter is still a valid text, an empty one: "F" replaces "半句" with nothing and
        // opens a new line, while "P" only empties the last line.
        QTest::newRow("lone F") << QByteArray("F") << QStringLiteral("第一句\n\n")
                                << QStringLiteral("答卷此句完成: ");
        QTest::newRow("lone P") << QByteArray("P") << QStringLiteral("第一句\n")
                                << QStringLiteral("答卷识别中: ");
        // In this row and those below, the "-" is the mark the test puts on the status line
        // beforehand; finding it again proves that the status was left alone as well.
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
        target_.status = QStringLiteral("-");
        handle(datagram);
        QCOMPARE(answer().toPlainText(), transcript);
        QCOMPARE(status(), statusText);
        QCOMPARE(target_.passedOn, statusText == QStringLiteral("-") ? QStringList() : QStringList{datagram});
    }

    void referenceTranscriptionWritesToTheDialog()
    {
        channel_->setReferenceActive(true);
        send(QStringLiteral("P原"));
        send(QStringLiteral("F原稿第一句。"));
        QTRY_COMPARE(status(), QStringLiteral("原稿此句完成: 原稿第一句。"));
        QCOMPARE(reference().toPlainText(), QStringLiteral("原稿第一句。\n"));
        QCOMPARE(answer().toPlainText(), QString());

        channel_->setReferenceActive(false); // the target follows the flag datagram by datagram
        send(QStringLiteral("F答卷。"));
        QTRY_COMPARE(status(), QStringLiteral("答卷此句完成: 答卷。"));
        QCOMPARE(answer().toPlainText(), QStringLiteral("答卷。\n"));
        QCOMPARE(reference().toPlainText(), QStringLiteral("原稿第一句。\n"));
    }

    void datagramsFromOtherMachinesAreIgnored()
    {
        for (const char* address : {"192.0.2.7", "203.0.113.9", "2001:db8::1"}) {
            handle("F外来的句子。", QHostAddress(QString::fromLatin1(address)));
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
        handle("F本机。", own);
        QCOMPARE(answer().toPlainText(), QStringLiteral("本机。\n"));
    }

    void largestDatagramIsHandledAndLargerOnesDropped()
    {
        // With its letter this is 8192 bytes, the most that is taken; the one sent first has 8193.
        // If that one were accepted, its text would stand as a line of its own before this one and
        // the comparison would fail.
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
            channel_->setReferenceActive(reference);
            QPlainTextEdit& area = reference ? this->reference() : answer();
            const double before = vx::test::residentMegabytes();
            for (int i = 0; i < 400; ++i)
                handle('P' + QByteArray(7999, char('a' + i % 26)));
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
            handle(('F' + line(i)).toUtf8());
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

    // A flood of the largest partial texts, far faster than they can be shown: memory
    // stays within the receiver's queue bound (8 MB) and a margin, the window keeps
    // answering, and the text sent last is shown in the end.
    void floodOfPartialTextsStaysBoundedAndTheWindowAnswers()
    {
        auto* receiver = server_->findChild<vx::DatagramReceiver*>();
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
            vx::test::UdpFlood flood(fd, "127.0.0.1", channel_->port(), 8000, 4000, std::chrono::seconds(3));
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
        if (vx::test::memoryFiguresMeaningful)
            QVERIFY2(peak - before < 32,
                     qPrintable(QStringLiteral("%1 MB more during the flood").arg(peak - before)));
        QVERIFY2(longestGapMs < 1000,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(longestGapMs)));
        QVERIFY(receiver->overflowed() > 0);
    }
};

// Supplies main() with an application object and runs the private slots. The generated file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestResultChannel)
#include "test_resultchannel.moc"
