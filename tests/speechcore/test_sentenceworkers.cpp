// Worker threads decoding sentences from one queue.

#include "modelsettings.h"
#include "sentenceworkers.h"

#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

using namespace vx::speechcore;

// A further recogniser that cannot be loaded leaves its sentences to the workers that
// have one; none is lost or decoded twice.
TEST(SentenceWorkers, ARecogniserThatCannotLoadLeavesItsShareToTheOthers)
{
    std::mutex mutex;
    std::multiset<int> decoded;
    std::set<std::thread::id> threads;
    int made = 0;
    {
        SentenceWorkers workers(
            3, std::make_unique<Recognizer>(ModelSettings::debianEnglishModel()),
            [&]() -> std::unique_ptr<Recognizer> {
                const std::lock_guard lock(mutex);
                ++made;
                throw RecognizerError("no model");
            },
            [&](Recognizer&, const SentenceAudio& sentence) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20)); // still busy as more arrive
                const std::lock_guard lock(mutex);
                decoded.insert(sentence.index);
                threads.insert(std::this_thread::get_id());
            });
        for (int i = 0; i < 8; ++i) {
            SentenceAudio sentence;
            sentence.index = i;
            workers.submit(std::move(sentence));
        }
        workers.finish();
        EXPECT_EQ(workers.started(), 3) << "sentences waited while the first worker was busy";
    }
    EXPECT_EQ(decoded, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(made, 2);
}
