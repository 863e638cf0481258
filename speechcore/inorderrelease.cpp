/*
 * Workers fill a map keyed by sentence number while the releasing thread drains it from next_
 * upwards. mutex_ guards the map, next_ and sentOfNext_; both sending methods let takeReady move
 * strings out under the lock and call send_ after unlocking. A sentence's posts must come before
 * its close, because its entry is erased once released.
 */
#include "inorderrelease.h"

namespace vx::speechcore {

InOrderRelease::InOrderRelease(Send send) : send_(std::move(send)) {}

void InOrderRelease::post(int sentence, std::string message)
{
    const std::lock_guard lock(mutex_);
    held_[sentence].messages.push_back(std::move(message));
    changed_.notify_all();
}

void InOrderRelease::close(int sentence)
{
    const std::lock_guard lock(mutex_);
    held_[sentence].closed = true;
    changed_.notify_all();
}

std::vector<std::string> InOrderRelease::takeReady()
{
    std::vector<std::string> ready;
    // If sentence 1 closes while 0 has no entry, nothing is taken; once 0 closes too, one call
    // takes both.
    for (auto it = held_.find(next_); it != held_.end(); it = held_.find(next_)) {
        std::vector<std::string>& messages = it->second.messages;
        // Strings already moved out keep their slots until the erase, so this index stays valid
        // while workers append.
        for (; sentOfNext_ < messages.size(); ++sentOfNext_)
            ready.push_back(std::move(messages[sentOfNext_]));
        if (!it->second.closed) break;
        held_.erase(it);
        ++next_;
        sentOfNext_ = 0;
    }
    return ready;
}

void InOrderRelease::sendReady()
{
    std::unique_lock lock(mutex_);
    const std::vector<std::string> ready = takeReady();
    lock.unlock(); // sending must not hold up the workers
    for (const std::string& message : ready)
        send_(message);
}

void InOrderRelease::sendAll(int count)
{
    while (true) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            if (next_ >= count) return true;
            const auto it = held_.find(next_);
            // Comparing with sentOfNext_ keeps messages already sent from waking the loop again
            // and again.
            return it != held_.end() && (it->second.closed || it->second.messages.size() > sentOfNext_);
        });
        const bool done = next_ >= count;
        const std::vector<std::string> ready = takeReady();
        lock.unlock();
        for (const std::string& message : ready)
            send_(message);
        if (done) return;
    }
}

} // namespace vx::speechcore
