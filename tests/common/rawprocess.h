#pragma once
// Runs a program with its arguments given as bytes, as a shell passes them (QProcess
// passes text, which cannot carry a file name that is not UTF-8), and collects its
// exit status and what it wrote.

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vx::test {

struct RawRun
{
    int status = -1; // the exit status; -1 when the program did not run or ended by a signal
    std::string output;
    std::string errors;
};

inline RawRun runRaw(const std::vector<std::string>& arguments)
{
    char outputPattern[] = "/tmp/vxrawoutXXXXXX";
    char errorsPattern[] = "/tmp/vxrawerrXXXXXX";
    const int outputFd = mkstemp(outputPattern);
    const int errorsFd = mkstemp(errorsPattern);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorsFd, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    RawRun run;
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
    close(outputFd);
    close(errorsFd);
    auto slurp = [](const char* path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    run.output = slurp(outputPattern);
    run.errors = slurp(errorsPattern);
    unlink(outputPattern);
    unlink(errorsPattern);
    return run;
}

} // namespace vx::test
