// The converter's output file: whole or not at all, also when a signal ends the program.

#include "removeonsignal.h"
#include "wavfilewriter.h"

#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using vx::converter::WavFileWriter;

namespace {

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct Folder
{
    std::string path;
    Folder()
    {
        char pattern[] = "/tmp/vxwriterXXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

} // namespace

class WriterEndedBySignal : public testing::TestWithParam<int>
{
};

// A signal that ends the program midway takes the temporary file with it, and the
// program still ends as that signal ends it.
TEST_P(WriterEndedBySignal, LeavesNoTemporaryFile)
{
    const int signal = GetParam();
#ifdef VX_SANITIZED
    if (signal == SIGSEGV) GTEST_SKIP() << "under the sanitizers a fault is theirs to report";
#endif
    Folder folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        WavFileWriter writer(folder.path + "/out.wav", {16000, 1});
        const std::vector<std::int16_t> samples(16000, 1000);
        writer.write(samples.data(), samples.size());
        if (filesIn(folder.path).size() != 1) _exit(3);
        if (signal == SIGSEGV) *static_cast<volatile int*>(nullptr) = 1;
        raise(signal);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(filesIn(folder.path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, WriterEndedBySignal,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Once in place the output is the user's: a later signal leaves it alone.
TEST(WavFileWriter, CommittedOutputOutlivesASignal)
{
    Folder folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WavFileWriter writer(folder.path + "/out.wav", {16000, 1});
        writer.commit();
        raise(SIGTERM);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(filesIn(folder.path), std::vector<std::string>{"out.wav"});
}
