#include "outputcheck.h"

#include "nativepath.h"
#include "scorereport.h"
#include "sharefile.h"

#include <sys/stat.h>

namespace vx {
namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

QString outputProblem(const QString& output, const QStringList& inputs)
{
    struct stat target = {};
    if (stat(nativeFromPath(output).constData(), &target) != 0) return {};
    for (const QString& input : inputs) {
        struct stat other = {};
        if (stat(nativeFromPath(input).constData(), &other) == 0 && sameFile(target, other))
            return QStringLiteral("不写入 %1：它是本次判分的输入文件（原卷、答卷或答卷名单），"
                                  "输出文件的名字可能漏写了。")
                .arg(ScoreReport::terminalText(output));
    }
    return {};
}

QString shareOutputProblem(const QString& output, const QStringList& inputs)
{
    if (const QString problem = outputProblem(output, inputs); !problem.isEmpty()) return problem;
    struct stat target = {};
    if (lstat(nativeFromPath(output).constData(), &target) != 0) return {};
    if (S_ISREG(target.st_mode) && isShareFile(output)) return {};
    return QStringLiteral("不写入 %1：那里已有文件，而不是 vxscore 的分份结果文件。"
                          "--json 后面应是本份结果文件的名字。")
        .arg(ScoreReport::terminalText(output));
}

QString classOutputsProblem(const ClassOutputs& outputs, const QStringList& inputs)
{
    for (const QString& output : {outputs.csvPath, outputs.htmlPath})
        if (!output.isEmpty())
            if (const QString problem = outputProblem(output, inputs); !problem.isEmpty()) return problem;
    return {};
}

} // namespace vx
