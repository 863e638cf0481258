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
    // Redirects wait for the check below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = http_->post(request, formBody(title, note));
    reply->setReadBufferSize(maxResponseBytes + 1);

    // Why the upload was given up, when it was; the reply's own error otherwise.
    QString stopped;
    const auto stop = [&](const QString& why) {
        if (stopped.isEmpty()) stopped = why;
        reply->abort();
    };
    // One clock first for getting the request out, then for silence in the answer; a
    // second for the whole upload.
    bool sent = false;
    QTimer silence, whole;
    for (QTimer* timer : {&silence, &whole}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    QObject::connect(&silence, &QTimer::timeout, reply, [&] {
        stop(sent ? QStringLiteral("Read timed out.") : QStringLiteral("Connect timed out."));
    });
    QObject::connect(&whole, &QTimer::timeout, reply, [&] { stop(QStringLiteral("Upload timed out.")); });
    QObject::connect(reply, &QNetworkReply::requestSent, &silence, [&] {
        sent = true;
        silence.start(readTimeoutMs);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &silence, [&] {
        if (sent) silence.start(readTimeoutMs);
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& target) {
        if (safeRecordAddress(target))
            emit reply->redirectAllowed();
        else
            stop(QStringLiteral("记录服务要把记录转到不安全的地址 %1，没有转过去。")
                     .arg(target
                              .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                        QUrl::RemoveFragment)
                              .toString()));
    });
    // The answer is taken as it comes, and no further than the bound.
    QByteArray body;
    const QString tooLong = QStringLiteral("记录服务的回答超过 %1 KB，已中止。").arg(maxResponseBytes / 1024);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxResponseBytes)
            stop(tooLong);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->read(maxResponseBytes + 1 - body.size());
        if (body.size() > maxResponseBytes) stop(tooLong);
    });
    silence.start(connectTimeoutMs);
    whole.start(totalTimeoutMs);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    silence.stop();
    whole.stop();
    if (!reply->isFinished()) // the application is quitting under us
        reply->abort();

    Outcome result;
    if (stopped.isEmpty() && reply->error() == QNetworkReply::NoError)
        body += reply->read(maxResponseBytes + 1 - body.size());
    if (body.size() > maxResponseBytes && stopped.isEmpty()) stopped = tooLong;
    if (stopped.isEmpty() && reply->error() == QNetworkReply::NoError) {
        result = {Outcome::Status::Accepted,
                  decodeBody(body, reply->header(QNetworkRequest::ContentTypeHeader).toString()),
                  {}};
    } else {
        result = failed(Outcome::Status::Failed, stopped.isEmpty() ? reply->errorString() : stopped);
    }
    reply->deleteLater();
    return result;
}

} // namespace vx
