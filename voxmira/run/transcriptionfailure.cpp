#include "transcriptionfailure.h"

#include "recordingfiles.h"

#include <csignal>

namespace vx {

namespace {

QString failurePrefix(const QString& recording, const RunLanguage& language)
{
    // One arg() call with three values fills all markers in a single pass, so a recording name
    // containing "%2" stays as it is.
    return QStringLiteral("无法识别录音“%1”（%2，%3）：").arg(recording, language.name, language.code);
}

} // namespace

bool endedFromOutside(int exitCode)
{
    // On Linux SIGKILL is 9 and SIGTERM 15, so 137 and 143 match; a segmentation fault gives 139
    // and does not.
    for (const int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP})
        if (exitCode == 128 + signal) return true;
    return false;
}

QString referenceProblemText(const QString& reference, InputProblem problem)
{
    if (reference.isEmpty())
        return QStringLiteral("没有选择标准答卷，无法判分。请在“标准音频”一栏选择原稿的录音或文本文件。");
    const QString what = QStringLiteral("标准答卷“%1”").arg(reference);
    if (problem == InputProblem::None) return what + QStringLiteral("是空的，没有可以比较的文本，无法判分。");
    return what + QStringLiteral("无法使用：%1。无法判分。").arg(inputProblemText(problem));
}

QString unusableCacheText(const QString& cache, InputProblem problem)
{
    return QStringLiteral("录音旁的识别结果“%1”无法使用：%2。改为重新识别录音。")
        .arg(cache, inputProblemText(problem));
}

QString conversionTimeoutText(const QString& recording, const RunLanguage& language)
{
    return failurePrefix(recording, language) +
           QStringLiteral("转换程序 %1 超时未完成，已被结束。").arg(QLatin1String(converterFileName));
}

QString transcriptionFailureText(TranscriptionStep step, int exitCode, const QString& recording,
                                 const RunLanguage& language)
{
    const QString what = failurePrefix(recording, language);
    if (endedFromOutside(exitCode))
        return what + QStringLiteral("%1在运行中被外部结束（退出码 %2），不是录音的问题，请再试一次。")
                          .arg(step == TranscriptionStep::Conversion
                                   ? QStringLiteral("转换程序 %1 ").arg(QLatin1String(converterFileName))
                                   : QStringLiteral("语音核心"))
                          .arg(exitCode);
    if (step == TranscriptionStep::Conversion) {
        if (exitCode < 0)
            return what +
                   QStringLiteral("找不到或无法启动转换程序 %1。").arg(QLatin1String(converterFileName));
        if (exitCode == converterDiskFull)
            return what +
                   QStringLiteral("磁盘已满，转换程序 %1 无法写入录音的 WAV 副本。请腾出磁盘空间后再试。")
                       .arg(QLatin1String(converterFileName));
        return what +
               QStringLiteral(
                   "转换程序 %1 无法把它转换为 WAV 文件（退出码 %2），文件可能已损坏或不是 MP3/WAV 录音。")
                   .arg(QLatin1String(converterFileName))
                   .arg(exitCode);
    }
    switch (exitCode) {
    case -1:
        return what + QStringLiteral("无法启动语音核心。");
    case corestatus::noModel:
        return what +
               QStringLiteral(
                   "语音核心没有%1（%2）的识别模型。请在程序文件夹的 speechcore.ini 中为 %2 配置模型。")
                   .arg(language.name, language.code);
    case corestatus::soundFile:
        return what + QStringLiteral("语音核心无法读取声音文件。");
    default:
        return what + QStringLiteral("语音核心异常结束（退出码 %1）。").arg(exitCode);
    }
}

} // namespace vx
