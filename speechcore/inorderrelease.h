#pragma once
// Puts the messages of sentences decoded side by side back into the recording's order.
//
// Workers post each sentence's messages ("P"..., "F") as they make them and close the
// sentence when it is done. One thread, the releasing thread, sends them: all of the
// earliest sentence not yet closed as they arrive, then, once it is closed, those of the
// next. So partial texts go out only for the earliest open sentence, and the messages
// leave in exactly the order one recogniser decoding the sentences one after the
// other would send them; a later sentence's are held until its turn.
//
// post and close: any thread. sendReady and sendAll: the releasing thread only.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vx::speechcore {

class InOrderRelease
{
public:
    using Send = std::function<void(std::string_view)>;

    explicit InOrderRelease(Send send);

    void post(int sentence, std::string message);
    void close(int sentence);

    // Sends what may go now, without waiting.
    void sendReady();
    // Sends everything of sentences 0 to count - 1, waiting for each to close.
    void sendAll(int count);

private:
    struct Sentence
    {
        std::vector<std::string> messages;
        bool closed = false;
    };

    // Takes what may go now off the held messages; lock held.
    std::vector<std::string> takeReady();

    Send send_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, Sentence> held_;
    int next_ = 0;               // the earliest sentence not yet closed and sent
    std::size_t sentOfNext_ = 0; // how many of its messages went out
};

} // namespace vx::speechcore
