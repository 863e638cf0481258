#include "resultchannel.h"

#include "datagramreceiver.h"
#include "localsender.h"
#include "recognitiontext.h"

#include <QUdpSocket>

namespace vx {

ResultChannel::ResultChannel(QUdpSocket& socket, TranscriptSink& answer, RecognitionTarget& target,
                             QObject* parent)
    : QObject(parent), socket_(socket), answer_(answer), target_(target)
{
    auto deliver = [this](const QByteArray& data, const QHostAddress& sender) { handle(data, sender); };
    receiver_ = new DatagramReceiver(socket, isLocalSender, deliver, {}, &socket);
}

quint16 ResultChannel::port() const
{
    return socket_.localPort();
}

void ResultChannel::deliverPending()
{
    receiver_->deliverAll();
}

void ResultChannel::handle(const QByteArray& datagram, const QHostAddress& sender)
{
    if (!isLocalSender(sender)) return;
    const QString text = QString::fromUtf8(datagram);
    const RecognitionKind kind = recognitionKind(text);
    if (kind == RecognitionKind::None) return;

    const bool reference = referenceActive_;
    TranscriptSink& transcript = reference && reference_ ? *reference_ : answer_;
    const QString label = reference ? QStringLiteral("原稿") : QStringLiteral("答卷");
    const QString rest = text.mid(1);
    transcript.replaceLastLine(rest);
    if (kind == RecognitionKind::Final) transcript.appendEmptyLine();
    target_.showProgress(
        label + (kind == RecognitionKind::Final ? QStringLiteral("此句完成: ") : QStringLiteral("识别中: ")) +
        rest);
    target_.passOn(text);
}

} // namespace vx
