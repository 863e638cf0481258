/*
 * Filters a datagram by sender and then by kind, and only then updates the transcript, the status
 * line and the command matcher, in that order.
 */
#include "resultchannel.h"

#include "localsender.h"
#include "recognitiontext.h"

namespace vx {

void handleRecognitionDatagram(RecognitionTarget& target, const QByteArray& datagram,
                               const QHostAddress& sender)
{
    if (!isLocalSender(sender)) return;
    const QString text = QString::fromUtf8(datagram);
    const RecognitionKind kind = recognitionKind(text);
    if (kind == RecognitionKind::None) return;

    // Asked once, so the transcript and the label shown for it agree.
    const bool reference = target.referenceActive();
    TranscriptSink& transcript = target.transcript(reference);
    const QString label = reference ? QStringLiteral("原稿") : QStringLiteral("答卷");
    const QString rest = text.mid(1);
    // The final text must fill the open line before the new empty one follows it.
    transcript.replaceLastLine(rest);
    if (kind == RecognitionKind::Final) transcript.appendEmptyLine();
    target.showProgress(
        label + (kind == RecognitionKind::Final ? QStringLiteral("此句完成: ") : QStringLiteral("识别中: ")) +
        rest);
    target.passOn(text);
}

} // namespace vx
