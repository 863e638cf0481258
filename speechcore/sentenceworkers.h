#pragma once
// Worker threads that decode sentences, each on a recogniser of its own, taking them
// from one plain queue in the order they were handed in.
//
// A worker and its recogniser start only when a sentence waits and no started worker
// is free, up to `count`: a recording of one sentence loads one model. The first
// worker uses the recogniser it is given; each further one makes its own (loading the
// model, in its own thread) and, where that fails, ends without taking any sentence.
// The first recogniser lives until every worker has ended, so `make` may read it.
//
// submit and finish: the owning thread. decode runs on the workers.

#include "recognizer.h"
#include "sentencecutter.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vx::speechcore {

class SentenceWorkers
{
public:
    using MakeRecognizer = std::function<std::unique_ptr<Recognizer>()>;
    using Decode = std::function<void(Recognizer&, const SentenceAudio&)>;

    SentenceWorkers(int count, std::unique_ptr<Recognizer> first, MakeRecognizer make, Decode decode);
    // Finishes the sentences handed in.
    ~SentenceWorkers();
    SentenceWorkers(const SentenceWorkers&) = delete;
    SentenceWorkers& operator=(const SentenceWorkers&) = delete;

    void submit(SentenceAudio&& sentence);
    // No more sentences: waits until the workers have decoded every one.
    void finish();

    // Workers started so far.
    int started() const { return int(threads_.size()); }
    // Sentences handed in that no worker has taken yet.
    int waiting();

private:
    void work(Recognizer* recognizer);

    int count_;
    std::unique_ptr<Recognizer> first_;
    MakeRecognizer make_;
    Decode decode_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SentenceAudio> queue_;
    int idle_ = 0; // started workers waiting for a sentence (or still loading)
    bool finished_ = false;
    std::vector<std::thread> threads_;
};

} // namespace vx::speechcore
