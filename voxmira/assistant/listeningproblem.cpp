/*
 * Maps the exit code of a speech core to the sentence shown to the teacher, where an empty result
 * means there is nothing to report.
 */
#include "listeningproblem.h"

#include <csignal>

namespace vx::assistant {

QString listeningProblem(int exitCode)
{
    switch (exitCode) {
    case 0:
    // 128 + 9 = 137, the shell's way of writing death by SIGKILL.
    case 128 + SIGKILL:
        return {};
    case coreNotStarted:
        return QStringLiteral("小岚同学听不见：语音核心无法启动。");
    case 3:
        return QStringLiteral("小岚同学听不见：没有中文（zh-CN）语音模型，请在 speechcore.ini 中配置。");
    case 5:
        return QStringLiteral("小岚同学听不见：没有找到录音设备，请连接麦克风后重新启动。");
    default:
        return QStringLiteral("小岚同学听不见：语音核心意外退出（状态 %1）。").arg(exitCode);
    }
}

} // namespace vx::assistant
