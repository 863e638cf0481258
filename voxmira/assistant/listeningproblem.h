#pragma once
// What the assistant tells the teacher when the speech core of live listening has
// ended by itself, so it never stands by deaf while it says it is listening.

#include <QString>

namespace vx::assistant {

// Exit code of the core that could not be started at all.
constexpr int coreNotStarted = -1;

// The message for a live core that ended with exitCode (0-255, 128 + signal, or
// coreNotStarted): no model for "zh-CN" (3), no sound input (5), or any other failure.
// Empty when the core was ended on purpose (status 0 after SIGTERM or SIGINT, or
// killed by SIGKILL as the assistant, a scoring run or closing the program end it).
QString listeningProblem(int exitCode);

} // namespace vx::assistant
