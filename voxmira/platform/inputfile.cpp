/*
 * Sorts a path by what stat reports, and turns each problem into the sentence shown to the user,
 * empty for None.
 */
#include "inputfile.h"

#include "nativepath.h"

#include <sys/stat.h>

namespace vx {

InputProblem inputFileKind(const QString& path)
{
    struct stat status = {};
    // Every stat failure counts as Missing, a folder that may not be searched included.
    if (path.isEmpty() || stat(nativeFromPath(path).constData(), &status) != 0) return InputProblem::Missing;
    return S_ISREG(status.st_mode) ? InputProblem::None : InputProblem::NotAFile;
}

QString inputProblemText(InputProblem problem)
{
    switch (problem) {
    case InputProblem::None:
        return {};
    case InputProblem::Missing:
        return QStringLiteral("文件不存在");
    case InputProblem::NotAFile:
        return QStringLiteral("不是普通文件，而是文件夹、管道或设备");
    case InputProblem::TooLarge:
        // Shifting by 20 turns bytes into whole megabytes: 1048576 gives 1.
        return QStringLiteral("文件过大，超过 %1 MB").arg(maxTextFileBytes >> 20);
    case InputProblem::NotText:
        return QStringLiteral("不是文本文件，含有二进制数据");
    case InputProblem::Unreadable:
        return QStringLiteral("无法读取，没有权限或读取出错");
    }
    return {};
}

} // namespace vx
