// The teacher console program, in a network namespace of its own: what it prints for
// the datagrams it receives on port 7788, a taken port, and the whole road from a
// recognised sentence through Voxmira to the console.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "headlessvoxmira.h"

namespace {

// Runs the built programs as child processes and judges them by their output and exit codes. Where
// datagrams are involved, startConsole first waits until the console is ready, the test then sends
// over loopback, and lines collects what was printed. Ports 7788 and 8848 are fixed, so each test
// that starts a long-running program kills it and waits for its end, which frees the port for the
// next test.
const QString kConsole = QStringLiteral(VX_PROGRAM_DIR "/teacherconsole");

// Returns once the console has announced its port, because a UDP datagram sent before the socket
// is bound would be lost.
void startConsole(QProcess& console, const QStringList& arguments = {})
{
    console.start(kConsole, arguments);
    QVERIFY(console.waitForStarted());
    QByteArray said;
    // waitForReadyRead watches standard output while the message comes on standard error, so a
    // wait may run its full 100 ms; 50 of them give about 5 s. The text is accumulated because it
    // may arrive in pieces.
    for (int tries = 0; tries < 50 && !said.contains("listening on UDP port"); ++tries) {
        console.waitForReadyRead(100);
        said += console.readAllStandardError();
    }
    QVERIFY2(said.contains("listening on UDP port"), said.constData());
}

// The next n lines the console prints, each without its line break.
QStringList lines(QProcess& console, int n)
{
    QStringList out;
    // Gives up after about 10 s, so the result may be shorter than n; it may also be longer, since
    // the inner loop drains every complete line. Callers therefore check the size.
    for (int tries = 0; tries < 100 && out.size() < n; ++tries) {
        if (!console.canReadLine()) console.waitForReadyRead(100);
        while (console.canReadLine())
            out << QString::fromUtf8(console.readLine()).chopped(1);
    }
    return out;
}

} // namespace

class TestTeacherConsole : public QObject
{
    Q_OBJECT

private slots:
    void printsEachIdentifierWithTimeAndSender()
    {
        QProcess console;
        startConsole(console);
        QUdpSocket sender;
        // Port 0 lets the system pick a free port, which localPort() then reports for the expected
        // sender text.
        QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
        for (const QByteArray& datagram :
             {QByteArray("ID_XIAOLAN_BOOT"), QByteArray(), QByteArray("广播\x1b[2J\xff")})
            QCOMPARE(sender.writeDatagram(datagram, QHostAddress::LocalHost, 7788), datagram.size());

        const QStringList printed = lines(console, 3);
        QCOMPARE(printed.size(), 3);
        // Splitting at the sender with its surrounding spaces leaves the time as section 0 and the
        // text from section 1 on.
        const QString from = QStringLiteral("  127.0.0.1:%1  ").arg(sender.localPort());
        const QRegularExpression time(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)");
        // Valid UTF-8 stays readable, while the escape byte 0x1B and the byte 0xFF, which is
        // invalid in UTF-8, appear as \x1B and \xFF.
        const QStringList expected{QStringLiteral("ID_XIAOLAN_BOOT"), QStringLiteral("(empty)"),
                                   QStringLiteral("广播\\x1B[2J\\xFF")};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(time.match(printed[i].section(from, 0, 0)).hasMatch(), qPrintable(printed[i]));
            QCOMPARE(printed[i].section(from, 1), expected[i]);
        }
        console.kill();
        console.waitForFinished();
    }

    void aTakenPortIsSaidClearly()
    {
        QUdpSocket taken;
        // The socket stays open and unshared while the console runs, so its bind must fail.
        QVERIFY(taken.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
        QProcess console;
        console.start(kConsole, {QStringLiteral("--port"), QString::number(taken.localPort())});
        QVERIFY(console.waitForFinished());
        QCOMPARE(console.exitCode(), 1);
        const QString error = QString::fromUtf8(console.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("UDP port %1 is already in use").arg(taken.localPort())),
                 qPrintable(error));
    }

    void aWrongCommandLineShowsTheUsage()
    {
        for (const QStringList& arguments : {QStringList{"--port"}, QStringList{"--port", "0"},
                                             QStringList{"--port", "7788x"}, QStringList{"7788"}}) {
            QProcess console;
            console.start(kConsole, arguments);
            QVERIFY(console.waitForFinished());
            QCOMPARE(console.exitCode(), 2);
            QVERIFY(console.readAllStandardError().startsWith("usage: teacherconsole"));
        }
    }

    // Voxmira as the assistant ("/xiaolan") is awake for the first 20 s after its start:
    // a recognised command goes to the console four times.
    void aRecognisedCommandReachesTheConsoleThroughVoxmira()
    {
        QProcess console;
        startConsole(console);
        QTemporaryDir cwd;
        QProcess voxmira;
        vx::test::prepareHeadlessVoxmira(voxmira, cwd.path());
        voxmira.start(QStringLiteral(VX_PROGRAM_DIR "/voxmira"), {QStringLiteral("/xiaolan")});
        QVERIFY(voxmira.waitForStarted());
        QUdpSocket core;
        // An exclusive bind that fails means the port is held; one that succeeds is released at
        // once with the temporary socket.
        auto listening = [] {
            return !QUdpSocket().bind(QHostAddress::AnyIPv4, 8848, QAbstractSocket::DontShareAddress);
        };
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 10000);
        core.writeDatagram(QByteArray("F请开始广播"), QHostAddress::LocalHost, 8848);

        const QStringList printed = lines(console, 4);
        QCOMPARE(printed.size(), 4);
        for (const QString& line : printed)
            QVERIFY2(line.endsWith(QStringLiteral("  ID_XIAOLAN_BROADSCREENON")), qPrintable(line));
        voxmira.kill();
        voxmira.waitForFinished();
        console.kill();
        console.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestTeacherConsole)
#include "test_teacherconsole.moc"
