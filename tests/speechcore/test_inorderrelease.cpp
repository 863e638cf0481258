// Messages of sentences decoded side by side, sent in the recording's order.

#include "inorderrelease.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace vx::speechcore;

// Messages are posted under a sentence number, and sendReady passes on what the order allows. The
// earliest sentence not yet closed may send as it goes; later ones wait, even when closed like
// sentence 1 here.
TEST(InOrderRelease, SendsOnlyTheEarliestOpenSentenceAndHoldsTheRest)
{
    std::vector<std::string> sent;
    InOrderRelease release([&](std::string_view m) { sent.emplace_back(m); });
    release.post(1, "Pb");
    release.post(1, "Fb.");
    release.close(1);
    release.post(0, "Pa");
    release.sendReady();
    EXPECT_EQ(sent, (std::vector<std::string>{"Pa"})) << "sentence 1 waits for sentence 0";
    release.post(2, "Pc");
    release.post(0, "Pa a");
    release.post(0, "Fa a.");
    release.sendReady();
    EXPECT_EQ(sent, (std::vector<std::string>{"Pa", "Pa a", "Fa a."})) << "sentence 0 is not closed yet";
    // Closing sentence 0 frees sentence 1 as a whole, and since that is closed too, sentence 2
    // becomes the earliest open one and sends its "Pc" without being closed.
    release.close(0);
    release.sendReady();
    EXPECT_EQ(sent, (std::vector<std::string>{"Pa", "Pa a", "Fa a.", "Pb", "Fb.", "Pc"}));
}

TEST(InOrderRelease, WaitsForEverySentenceFromWorkersOnOtherThreads)
{
    std::vector<std::string> sent;
    InOrderRelease release([&](std::string_view m) { sent.emplace_back(m); });
    // Sentences 0-19, in reverse order on one thread and, for the even ones, with no words.
    std::thread worker([&] {
        // Counting down means sentence 0 closes last, so sentence 1 has to wait for it although
        // its messages came earlier. Closing a sentence without messages must still let the next
        // one through.
        for (int s = 19; s >= 0; --s) {
            if (s % 2) {
                release.post(s, "P" + std::to_string(s));
                release.post(s, "F" + std::to_string(s));
            }
            release.close(s);
        }
    });
    release.sendAll(20);
    // The thread must be joined before it is destroyed, or the program would be terminated.
    worker.join();
    std::vector<std::string> expected;
    for (int s = 1; s < 20; s += 2)
        expected.insert(expected.end(), {"P" + std::to_string(s), "F" + std::to_string(s)});
    EXPECT_EQ(sent, expected);
}
