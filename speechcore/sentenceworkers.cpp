/*
 * Decodes queued sentences on a pool of threads that grows with demand. submit queues a sentence
 * and may start a thread, and work takes sentences from the front until finish has been called and
 * the queue is empty. The mutex guards queue_, idle_ and finished_, while threads_ is touched by
 * the owning thread alone.
 */
#include "sentenceworkers.h"

namespace vx::speechcore {

SentenceWorkers::SentenceWorkers(int count, std::unique_ptr<Recognizer> first, MakeRecognizer make,
                                 Decode decode)
    : count_(std::max(1, count)), first_(std::move(first)), make_(std::move(make)), decode_(std::move(decode))
{}

SentenceWorkers::~SentenceWorkers()
{
    finish();
}

void SentenceWorkers::submit(SentenceAudio&& sentence)
{
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(sentence));
    changed_.notify_one();
    // Two sentences submitted before either is taken make the queue 2 against idle_ 1, so a second
    // thread starts if count_ allows.
    if (std::size_t(idle_) >= queue_.size() || int(threads_.size()) >= count_) return;
    ++idle_; // counts as free while it loads, so one waiting sentence starts one worker
    lock.unlock();
    if (threads_.empty())
        threads_.emplace_back([this] { work(first_.get()); });
    else
        threads_.emplace_back([this] {
            std::unique_ptr<Recognizer> own;
            try {
                own = make_();
            } catch (const RecognizerError&) {
                // The workers already started decode every sentence.
            }
            work(own.get());
        });
}

int SentenceWorkers::waiting()
{
    const std::lock_guard lock(mutex_);
    return int(queue_.size());
}

void SentenceWorkers::finish()
{
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void SentenceWorkers::work(Recognizer* recognizer)
{
    std::unique_lock lock(mutex_);
    if (!recognizer) {
        // Takes back the count submit made, or later sentences would wait for a worker that has
        // gone.
        --idle_;
        return;
    }
    while (true) {
        changed_.wait(lock, [&] { return !queue_.empty() || finished_; });
        if (queue_.empty()) return;
        const SentenceAudio sentence = std::move(queue_.front());
        queue_.pop_front();
        --idle_;
        // Decoding runs unlocked so that submit and the other workers can go on.
        lock.unlock();
        decode_(*recognizer, sentence);
        lock.lock();
        ++idle_;
    }
}

} // namespace vx::speechcore
