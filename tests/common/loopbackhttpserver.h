#pragma once
// A real HTTP server on loopback for the record upload: it answers each POST with a
// fixed body after reading the whole request (or as `answer` does, when set), or, when
// `silent`, accepts the connection and never answers. It keeps the last request's line,
// headers and body, and counts the requests.

#include <QHash>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

namespace vx::test {

class LoopbackHttpServer : public QTcpServer
{
public:
    explicit LoopbackHttpServer(bool silent = false) : silent_(silent)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
        });
    }

    QUrl endpoint() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/records/").arg(serverPort())); }

    QByteArray response =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Connection: close\r\nContent-Length: 9\r\n\r\n\xE5\xB7\xB2\xE8\xAE\xB0\xE5\xBD\x95";
    QByteArray requestLine, body;
    QMap<QByteArray, QByteArray> headers;
    int requests = 0; // complete requests received
    // Answers a complete request in place of `response`: writes to the connection as it likes.
    std::function<void(QTcpSocket*)> answer;

private:
    void onData(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            headers[name] = lines[i].mid(colon + 1).trimmed();
        }
        length = headers.value("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length) return;
        requestLine = lines.first().trimmed();
        body = buffer.mid(headerEnd + 4, length);
        buffer.clear();
        ++requests;
        if (silent_) return;
        if (answer)
            answer(socket);
        else
            socket->write(response);
    }

    bool silent_;
    QHash<QTcpSocket*, QByteArray> buffers_; // each connection's request so far
};

} // namespace vx::test
