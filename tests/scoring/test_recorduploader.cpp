// The record upload against a real HTTP server on loopback, and its failures.

#include "loopbackhttpserver.h"
#include "processmemory.h"
#include "recorduploader.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vx;
using vx::test::LoopbackHttpServer;

namespace {

// The product identifier holds a blank, an ampersand and an equals sign, which would break the
// form body apart if they were sent unescaped.
RecordServiceSettings settingsFor(const QUrl& endpoint)
{
    return RecordServiceSettings{endpoint, QStringLiteral("school 42&=")};
}

} // namespace

class TestRecordUploader : public QObject
{
    Q_OBJECT

private slots:
    void postsTheFourFieldsInOrderAndReturnsTheBody()
    {
        LoopbackHttpServer server;
        RecordUploader uploader(settingsFor(server.endpoint()), QStringLiteral("Ver:1.0.18.22"));
        // The note mixes characters that separate form fields, a non-ASCII character and "%41",
        // which is already a complete escape and must not be encoded once more.
        const QString result = uploader.saveailog(QStringLiteral("VoxMira"), QStringLiteral("a b&c=d 课%41"));

        QCOMPARE(result, QStringLiteral("已记录"));
        QCOMPARE(server.requestLine, QByteArray("POST /records/nimbrelsaveailog.ashx HTTP/1.1"));
        QCOMPARE(server.headers.value("accept"),
                 QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        QCOMPARE(server.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));

        // The service's form decoding leaves title and note percent-encoded.
        const QList<QByteArray> pairs = server.body.split('&');
        // Splitting comes before decoding. Exactly four pairs prove that the ampersands inside the
        // identifier and the note were escaped.
        QCOMPARE(pairs.size(), 4);
        QStringList names, values;
        for (const QByteArray& pair : pairs) {
            const QList<QByteArray> nameValue = pair.split('=');
            QCOMPARE(nameValue.size(), 2);
            names.append(QString::fromUtf8(nameValue[0]));
            // Plus signs become blanks before the percent decoding; the other way round, an
            // escaped plus would end up as a blank as well.
            values.append(QString::fromUtf8(
                QByteArray::fromPercentEncoding(QByteArray(nameValue[1]).replace('+', ' '))));
        }
        QCOMPARE(names, (QStringList{"productid", "version", "title", "note"}));
        QCOMPARE(values,
                 (QStringList{"school 42&=", "Ver:1.0.18.22", "VoxMira", "a%20b&c=d%20%E8%AF%BE%41"}));
    }

    void aSilentServerGivesTheFailureTextWithinTheTimeouts()
    {
        // With true the server takes the request but gives no answer, so the read timeout is the
        // one that ends the call.
        LoopbackHttpServer server(true);
        RecordUploader uploader(settingsFor(server.endpoint()), QStringLiteral("Ver:1"));
        QElapsedTimer clock;
        clock.start();
        const QString result = uploader.saveailog(QStringLiteral("VoxMira"), QStringLiteral("note"));
        const qint64 elapsed = clock.elapsed();

        QCOMPARE(result, RecordUploader::failurePrefix() + QStringLiteral("Read timed out."));
        QVERIFY(!server.body.isEmpty()); // the request did arrive
        // A tolerance of 100 ms for timers that fire slightly early.
        QVERIFY2(elapsed >= RecordUploader::readTimeoutMs - 100, QByteArray::number(elapsed));
        // The connection is made at once, so the whole call must stay below the sum of both
        // timeouts.
        QVERIFY2(elapsed < RecordUploader::connectTimeoutMs + RecordUploader::readTimeoutMs,
                 QByteArray::number(elapsed));
    }

    void aPortThatNeverAcceptsGivesTheConnectTimeout()
    {
        // A listening socket whose accept queue is full: further handshakes hang.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port is still zero here, so the system picks a free one, and getsockname reads it
        // back. Nothing ever calls accept on this socket.
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd, 0) == 0);
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0);
        const quint16 port = ntohs(address.sin_port);
        // Takes the place in the queue. It has to stay connected until the upload has returned, or
        // a handshake could succeed again.
        QTcpSocket filler;
        filler.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(filler.waitForConnected(1000));

        RecordUploader uploader(settingsFor(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))),
                                QStringLiteral("Ver:1"));
        QElapsedTimer clock;
        clock.start();
        const QString result = uploader.saveailog(QStringLiteral("VoxMira"), QStringLiteral("note"));
        const qint64 elapsed = clock.elapsed();
        ::close(fd);
        QCOMPARE(result, RecordUploader::failurePrefix() + QStringLiteral("Connect timed out."));
        // The upper bound leaves two seconds of slack for a busy machine.
        QVERIFY2(elapsed >= RecordUploader::connectTimeoutMs - 100 &&
                     elapsed < RecordUploader::connectTimeoutMs + 2000,
                 QByteArray::number(elapsed));
    }

    // An answer longer than a record service needs is given up, not taken whole: before,
    // a reply of 2 GB took Voxmira to 6.6 GB. Streamed without a stated length, and
    // stated beforehand.
    void anAnswerTooLongFailsTheUploadAndIsNotKept()
    {
        LoopbackHttpServer server;
        constexpr qint64 streamed = qint64(512) << 20;
        qint64 sent = 0;
        const QByteArray chunk(1 << 20, 'x');
        server.answer = [&](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            auto more = [&, socket] {
                while (sent < streamed && socket->bytesToWrite() < chunk.size()) {
                    socket->write(chunk);
                    sent += chunk.size();
                }
                if (sent >= streamed) socket->disconnectFromHost();
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        };
        RecordUploader uploader(settingsFor(server.endpoint()), QStringLiteral("Ver:1"));
        const double before = vx::test::residentMegabytes();
        const RecordUploader::Outcome outcome =
            uploader.upload(QStringLiteral("VoxMira"), QStringLiteral("note"));
        const double grown = vx::test::residentMegabytes() - before;
        QCOMPARE(outcome.status, RecordUploader::Outcome::Status::Failed);
        QVERIFY2(outcome.problem.contains(QStringLiteral("超过 64 KB")), qPrintable(outcome.problem));
        if (vx::test::memoryFiguresMeaningful) QVERIFY2(grown < 100, QByteArray::number(grown) + " MB more");

        server.answer = [](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\nConnection: close\r\n\r\nxxxx");
        };
        QElapsedTimer clock;
        clock.start();
        const RecordUploader::Outcome stated =
            uploader.upload(QStringLiteral("VoxMira"), QStringLiteral("note"));
        QVERIFY2(stated.problem.contains(QStringLiteral("超过 64 KB")), qPrintable(stated.problem));
        QVERIFY(clock.elapsed() < 3000);
    }

    // A service that answers a byte at a time, each within the read time-out, is given
    // up at the whole upload's limit: before, the window waited as long as it trickled.
    void aTricklingServiceIsGivenUpAtTheOverallLimit()
    {
        LoopbackHttpServer server;
        QTimer trickle;
        int left = 20; // one byte every two seconds: forty seconds in all
        server.answer = [&](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n");
            connect(&trickle, &QTimer::timeout, socket, [&, socket] {
                if (left-- > 0) socket->write("x");
            });
            trickle.start(2000);
        };
        RecordUploader uploader(settingsFor(server.endpoint()), QStringLiteral("Ver:1"));
        QElapsedTimer clock;
        clock.start();
        const RecordUploader::Outcome outcome =
            uploader.upload(QStringLiteral("VoxMira"), QStringLiteral("note"));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(outcome.status, RecordUploader::Outcome::Status::Failed);
        QCOMPARE(outcome.problem, QStringLiteral("Upload timed out."));
        QVERIFY2(elapsed >= RecordUploader::totalTimeoutMs - 100 &&
                     elapsed < RecordUploader::totalTimeoutMs + 2000,
                 QByteArray::number(elapsed));
    }

    void failuresComeBackAsText_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("detail");
        // Listening for a moment yields a port that was free; once the server is closed, a
        // connection to it is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 closedPort = closed.serverPort();
        closed.close();
        QTest::newRow("connection refused")
            << QStringLiteral("http://127.0.0.1:%1/").arg(closedPort) << QStringLiteral("Connection refused");
        QTest::newRow("no endpoint") << QString() << QStringLiteral("没有配置记录服务地址。");
        // Plain HTTP is turned down for a host outside this machine, while the loopback addresses
        // in the other tests are accepted.
        QTest::newRow("identifier in the clear")
            << QStringLiteral("http://records.example.org/") << QStringLiteral("没有使用 HTTPS");
    }

    void failuresComeBackAsText()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, detail);
        RecordUploader uploader(settingsFor(QUrl(endpoint)), QStringLiteral("Ver:1"));
        QElapsedTimer clock;
        clock.start();
        const QString result = uploader.saveailog(QStringLiteral("VoxMira"), QStringLiteral("note"));
        QVERIFY2(result.startsWith(RecordUploader::failurePrefix()), qPrintable(result));
        // Only a part of the text is compared, since the wording around the reason isn't fixed
        // here.
        QVERIFY2(result.contains(detail), qPrintable(result));
        // These failures are known at once, so none of them may wait for a timeout.
        QVERIFY(clock.elapsed() < 3000);
    }

    void anHttpErrorIsAFailure()
    {
        LoopbackHttpServer server;
        // The length fits the four bytes of the body, so the response is complete and only its
        // status can make the upload fail.
        server.response =
            "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\nConnection: close\r\n\r\noops";
        RecordUploader uploader(settingsFor(server.endpoint()), QStringLiteral("Ver:1"));
        const QString result = uploader.saveailog(QStringLiteral("VoxMira"), QStringLiteral("note"));
        QVERIFY2(result.startsWith(RecordUploader::failurePrefix()), qPrintable(result));
    }

    void settingsComeFromTheFileBesideTheProgramOrTheEnvironment()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("recordservice.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[recordservice]\r\nendpoint=https://records.example.org/vx\r\nproductid=abc\r\n");
        // Closed before loading, so that the content has left the write buffer.
        file.close();
        const QString folder = dir.path() + QChar('/');

        RecordServiceSettings settings = RecordServiceSettings::load(folder);
        QCOMPARE(settings.productId, QStringLiteral("abc"));
        // The page name is appended to the endpoint's path, with a slash put between them when the
        // endpoint has none at its end.
        QCOMPARE(settings.uploadAddress(),
                 QUrl(QStringLiteral("https://records.example.org/vx/nimbrelsaveailog.ashx")));

        // Both variables are set while the file is still there, which shows that the environment
        // wins.
        qputenv("VOXMIRA_RECORD_ENDPOINT", "https://other.example.org");
        qputenv("VOXMIRA_RECORD_PRODUCTID", "from-env");
        settings = RecordServiceSettings::load(folder);
        // Removed before the comparisons: a failing QCOMPARE leaves the test at once, and the
        // variables would then reach the tests that follow.
        qunsetenv("VOXMIRA_RECORD_ENDPOINT");
        qunsetenv("VOXMIRA_RECORD_PRODUCTID");
        QCOMPARE(settings.productId, QStringLiteral("from-env"));
        QCOMPARE(settings.uploadAddress(),
                 QUrl(QStringLiteral("https://other.example.org/nimbrelsaveailog.ashx")));

        // Neither a file nor variables: the endpoint stays empty, which the uploader reports as a
        // missing address.
        QVERIFY(RecordServiceSettings::load(dir.filePath(QStringLiteral("none/"))).endpoint.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecordUploader)
#include "test_recorduploader.moc"
