#include "recordingdamage.h"

#include "nativepath.h"

#include <QRegularExpression>

namespace vx {
namespace {

// One finding in the teacher's words; a sentence this version does not know, as it is.
QString inWords(const QString& finding)
{
    static const QRegularExpression skipped(QStringLiteral("^skipped (\\d+) damaged bytes? at (\\S+)$"));
    static const QRegularExpression ended(
        QStringLiteral("^the recording ends early, at (\\S+?)(?: of (\\S+))?$"));
    if (const QRegularExpressionMatch m = skipped.match(finding); m.hasMatch())
        return QStringLiteral("在 %1 处跳过了 %2 字节损坏的数据").arg(m.captured(2), m.captured(1));
    if (const QRegularExpressionMatch m = ended.match(finding); m.hasMatch())
        return m.captured(2).isEmpty()
                   ? QStringLiteral("录音在 %1 处提前结束").arg(m.captured(1))
                   : QStringLiteral("录音在 %1 处提前结束（全长应为 %2）").arg(m.captured(1), m.captured(2));
    return finding;
}

} // namespace

QStringList damageFindings(const QByteArray& errors, const QString& program, const QString& file)
{
    const QByteArray lead = nativeFromPath(program) + ": \"" + nativeFromPath(file) + "\": ";
    QStringList findings;
    for (qsizetype at = errors.indexOf(lead); at >= 0; at = errors.indexOf(lead, at + 1)) {
        if (at > 0 && errors[at - 1] != '\n') continue; // only at the start of a line
        const qsizetype start = at + lead.size();
        const qsizetype end = errors.indexOf('\n', start);
        if (end < 0) break; // cut off where the capture ends
        findings.append(QString::fromUtf8(errors.mid(start, end - start)));
    }
    return findings;
}

QString recordingDamageText(const QString& recording, const QStringList& findings)
{
    if (findings.isEmpty()) return {};
    QStringList told;
    for (qsizetype i = 0; i < findings.size() && i < 3; ++i)
        told.append(inWords(findings[i]));
    QString text = told.join(QStringLiteral("；"));
    if (findings.size() > 3) text += QStringLiteral("，共 %1 处损坏").arg(findings.size());
    return QStringLiteral("录音“%1”已损坏：%2。识别结果只有能读出的部分，得分可能偏低。")
        .arg(shownPath(recording), text);
}

} // namespace vx
