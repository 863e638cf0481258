/*
 * Sends one form POST and turns whatever happens into an Outcome. upload() checks the settings,
 * posts the body from formBody(), and waits in a local event loop that ends when the reply
 * finishes; a single timer aborts the reply when it takes too long. The body of a good answer
 * passes through decodeBody(), while failures carry failurePrefix() and a reason.
 */
#include "recorduploader.h"

#include "percentencoding.h"
#include "textcodec.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

namespace vx {
namespace {

// The body in the charset its Content-Type names, else UTF-8.
QString decodeBody(const QByteArray& body, const QString& contentType)
{
    const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // The 8 is the length of "charset=". From charset="GBK"; x=1 this keeps what stands before
        // the semicolon, drops the quotes and leaves GBK.
        const QString charset =
            contentType.mid(at + 8).section(QChar(';'), 0, 0).remove(QChar('"')).trimmed();
        if (charset.startsWith(QLatin1String("gb"), Qt::CaseInsensitive))
            return decodeGb18030(body); // GB2312 and GBK are subsets
        // An unknown charset name gives an invalid decoder, and the body then falls through to
        // UTF-8.
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid()) return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

} // namespace

RecordUploader::RecordUploader(RecordServiceSettings settings, QString versionText, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), versionText_(std::move(versionText)),
      http_(new QNetworkAccessManager(this))
{}

QString RecordUploader::failurePrefix()
{
    return QStringLiteral(
        "失败，可能的原因是本机不能访问外网，请您检查网络连接，可以访问外网后再试。详细错误：\r\n\r\n");
}

// Title and note are encoded twice: a space becomes "%20" in the first pass and "%2520" in the
// second, so the receiver still holds "%20" after the usual form decoding. The product identifier
// and version get the second pass alone.
QByteArray RecordUploader::formBody(const QString& title, const QString& note) const
{
    const std::pair<const char*, QString> fields[] = {
        {"productid", settings_.productId},
        {"version", versionText_},
        {"title", percentEncodeRecordText(title)},
        {"note", percentEncodeRecordText(note)},
    };
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += name;
        body += '=';
        body += value.toUtf8().toPercentEncoding();
    }
    return body;
}

RecordUploader::Outcome RecordUploader::upload(const QString& title, const QString& note)
{
    const auto failed = [](Outcome::Status status, const QString& problem) {
        return Outcome{status, failurePrefix() + problem, problem};
    };
    // Tested on the raw endpoint, so that a missing setting is told apart from one that
    // uploadAddress() rejects.
    if (settings_.endpoint.isEmpty())
        return failed(Outcome::Status::NotConfigured, QStringLiteral("没有配置记录服务地址。"));
    const QUrl address = settings_.uploadAddress();
    if (address.isEmpty())
        return failed(Outcome::Status::Failed,
                      QStringLiteral("记录服务地址无效或没有使用 HTTPS：") + settings_.endpoint.toString());

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    QNetworkReply* reply = http_->post(request, formBody(title, note));

    // One clock: first for getting the request out, then for silence in the answer.
    bool sent = false;
    QString timeoutMessage;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    // The handlers capture locals by reference. That holds because they run while this function
    // waits in the loop, and the timer is stopped before the result is built.
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timeoutMessage = sent ? QStringLiteral("Read timed out.") : QStringLiteral("Connect timed out.");
        // abort() makes the reply emit finished, which is what ends the loop below.
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, &deadline, [&] {
        sent = true;
        deadline.start(readTimeoutMs);
    });
    // Each piece of progress restarts the full wait, so a long answer may take more than 6000 ms
    // in total. Progress before the request is out must not extend the connect limit.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &deadline, [&] {
        if (sent) deadline.start(readTimeoutMs);
    });
    deadline.start(connectTimeoutMs);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so entering the loop then
    // would wait for a signal that never comes.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    if (!reply->isFinished()) // the application is quitting under us
        reply->abort();

    Outcome result;
    if (reply->error() == QNetworkReply::NoError)
        result = {Outcome::Status::Accepted,
                  decodeBody(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString()),
                  {}};
    else
        result =
            failed(Outcome::Status::Failed, timeoutMessage.isEmpty() ? reply->errorString() : timeoutMessage);
    reply->deleteLater();
    return result;
}

} // namespace vx
