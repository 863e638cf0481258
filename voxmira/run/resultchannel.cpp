#include "resultchannel.h"

#include "localsender.h"
#include "selectdialog.h"
#include "shell/mainwindow.h"
#include "transcriptlines.h"
#include "widgets/clickablelabel.h"

#include <QPlainTextEdit>

namespace vx {

void handleRecognitionDatagram(AppContext& context, const QByteArray& datagram, const QHostAddress& sender)
{
    if (!isLocalSender(sender)) return;
    Tfrmmainai& main = *context.frmmainai;
    QPlainTextEdit& target = main.AIst ? *context.frmselectfile->Memo1 : *main.Memo1;
    const QString label = main.AIst ? QStringLiteral("原稿") : QStringLiteral("答卷");

    const QString text = QString::fromUtf8(datagram);
    const QString rest = text.mid(1);
    if (text.startsWith(QChar('P'))) {
        replaceLastLine(target, rest);
        if (!main.lblinfoHeld) main.lblinfo->setText(label + QStringLiteral("识别中: ") + rest);
        main.processstring(text);
    } else if (text.startsWith(QChar('F'))) {
        replaceLastLine(target, rest);
        appendEmptyLine(target);
        if (!main.lblinfoHeld) main.lblinfo->setText(label + QStringLiteral("此句完成: ") + rest);
        main.processstring(text);
    }
}

} // namespace vx
