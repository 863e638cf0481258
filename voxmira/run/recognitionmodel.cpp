#include "recognitionmodel.h"

#include "apppaths.h"
#include "speechmodels.h"

#include <QFileInfo>

namespace vx {

QString coreModelSettingsPath(const QString& programFolder, const QString& coreFileName)
{
    // The core finds its settings beside the file it was started from, links followed.
    const QString core = QFileInfo(programFolder + coreFileName).canonicalFilePath();
    return (core.isEmpty() ? programFolder : extractFilePath(core)) + speechModelSettingsName;
}

QString missingModelText(const QString& programFolder, const QString& coreFileName,
                         const RunLanguage& language)
{
    if (speechModelProblem(coreModelSettingsPath(programFolder, coreFileName), language.code).isEmpty())
        return QString();
    return QStringLiteral("语音核心没有可用的%1（%2）识别模型，录音无法识别；请在程序文件夹的 "
                          "speechcore.ini 中为 %2 配置模型。")
        .arg(language.name, language.code);
}

} // namespace vx
