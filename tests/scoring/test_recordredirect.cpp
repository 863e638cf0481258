// A record service that redirects the upload: followed only to an address the endpoint
// itself could have (HTTPS, or plain HTTP to this machine). The other host is real, a
// network namespace behind a veth pair (otherhost.h), listening for plain HTTP; it
// must never receive the record. Skipped where namespaces cannot be made (not root).

#include "loopbackhttpserver.h"
#include "otherhost.h"
#include "recorduploader.h"

#include <QTcpServer>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace vx;
using vx::test::LoopbackHttpServer;

namespace {

QByteArray redirectTo(const QUrl& target)
{
    return "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + target.toEncoded() +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace

class TestRecordRedirect : public QObject
{
    Q_OBJECT

private:
    QTcpServer otherHost_; // plain HTTP on the other machine, port 8080
    int connections_ = 0;
    QByteArray received_;

private slots:
    void initTestCase()
    {
        QString why;
        const int fd = vx::test::makeOtherHost(why, SOCK_STREAM);
        if (fd < 0) QSKIP(qPrintable(QStringLiteral("no other host: ") + why));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(8080);
        inet_pton(AF_INET, vx::test::otherMachine, &address.sin_addr);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(fd, 8) == 0);
        QVERIFY(otherHost_.setSocketDescriptor(fd));
        connect(&otherHost_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = otherHost_.nextPendingConnection()) {
                ++connections_;
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket] { received_ += socket->readAll(); });
            }
        });
    }

    // The endpoint on this machine sends the record on to the other host in the clear:
    // refused before anything is sent there, and said so.
    void noRecordGoesInTheClearToAnotherHost()
    {
        LoopbackHttpServer service;
        const QUrl foreign(QStringLiteral("http://%1:8080/records/nimbrelsaveailog.ashx")
                               .arg(QLatin1String(vx::test::otherMachine)));
        service.response = redirectTo(foreign);
        RecordUploader uploader(RecordServiceSettings{service.endpoint(), QStringLiteral("school 42")},
                                QStringLiteral("Ver:1"));
        const RecordUploader::Outcome outcome =
            uploader.upload(QStringLiteral("VoxMira"), QStringLiteral("note"));
        QTest::qWait(500); // what would have followed has had its time
        QCOMPARE(outcome.status, RecordUploader::Outcome::Status::Failed);
        QVERIFY2(outcome.problem.contains(QStringLiteral("不安全的地址 http://10.77.0.2:8080")),
                 qPrintable(outcome.problem));
        QVERIFY(!outcome.problem.contains(QStringLiteral("school")));
        QCOMPARE(service.requests, 1);
        QCOMPARE(connections_, 0);
        QVERIFY(received_.isEmpty());
    }

    // Within this machine a redirect is followed as before.
    void aRedirectOnThisMachineIsFollowed()
    {
        LoopbackHttpServer moved;
        LoopbackHttpServer service;
        service.response =
            redirectTo(moved.endpoint().resolved(QUrl(QStringLiteral("nimbrelsaveailog.ashx"))));
        RecordUploader uploader(RecordServiceSettings{service.endpoint(), QStringLiteral("school 42")},
                                QStringLiteral("Ver:1"));
        const RecordUploader::Outcome outcome =
            uploader.upload(QStringLiteral("VoxMira"), QStringLiteral("note"));
        QCOMPARE(outcome.status, RecordUploader::Outcome::Status::Accepted);
        QCOMPARE(moved.requests, 1);
        QVERIFY(moved.body.startsWith("productid=school%2042&"));
        QCOMPARE(connections_, 0);
    }
};

QTEST_GUILESS_MAIN(TestRecordRedirect)
#include "test_recordredirect.moc"
