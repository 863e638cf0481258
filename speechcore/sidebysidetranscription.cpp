#include "sidebysidetranscription.h"

#include "inorderrelease.h"
#include "sentencemessages.h"
#include "voiceactivity.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vx::speechcore {
namespace {

// One sentence on one recogniser, fed as the Transcriber feeds it.
void decodeSentence(Recognizer& recognizer, const SentenceAudio& sentence, SentenceMessages messages,
                    InOrderRelease& release, WordRecord* words)
{
    recognizer.beginRecording(sentence.startMean, sentence.before);
    const std::int64_t total = std::int64_t(sentence.samples.size());
    auto partial = sentence.partialsAfter.begin();
    for (std::int64_t at = 0; at < total;) {
        const std::int64_t count = std::min(Transcriber::pieceSamples, total - at);
        recognizer.process(sentence.samples.data() + at, std::size_t(count));
        at += count;
        if (partial != sentence.partialsAfter.end() && *partial == at) {
            ++partial;
            if (std::optional<std::string> p = messages.partial(recognizer.partialText()))
                release.post(sentence.index, std::move(*p));
        }
    }
    const RecognizedSentence heard = recognizer.endSentence(words != nullptr);
    FinalSentence final = messages.final(heard.text);
    // The recogniser's stream began with this sentence's audio.
    if (words) words->add(sentence.index, sentence.startSample, final.words, heard.words);
    for (std::string& message : final.messages)
        release.post(sentence.index, std::move(message));
    release.close(sentence.index);
}

} // namespace

int transcribeSideBySide(const ReadAudio& read, std::unique_ptr<Recognizer> first, const SideBySide& how,
                         const Transcriber::Send& send)
{
    std::unique_ptr<VoiceActivity> detector;
    try {
        detector = std::make_unique<VoiceActivity>(*first);
    } catch (const std::runtime_error&) {
        // Without a detector of its own the recording is still heard, on one recogniser.
        Transcriber transcriber(*first, how.language, send, how.expected, how.words);
        std::vector<std::int16_t> samples;
        while (read(samples)) {
            transcriber.feed(samples.data(), samples.size());
            samples.clear();
        }
        transcriber.finish();
        return 0;
    }
    InOrderRelease release(send);
    SentenceWorkers workers(how.recognizers, std::move(first), how.makeRecognizer,
                            [&](Recognizer& recognizer, const SentenceAudio& sentence) {
                                decodeSentence(recognizer, sentence,
                                               SentenceMessages(how.language, how.expected), release,
                                               how.words);
                            });
    SentenceCutter cutter(*detector, [&](SentenceAudio&& sentence) { workers.submit(std::move(sentence)); });
    std::vector<std::int16_t> samples;
    while (read(samples)) {
        cutter.feed(samples.data(), samples.size());
        samples.clear();
        release.sendReady();
        // A long recording is read no further ahead of the workers than a few sentences
        // (30 s at most each), so what waits for them stays small.
        while (workers.waiting() >= 2 * how.recognizers) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release.sendReady();
        }
    }
    cutter.finish();
    release.sendAll(cutter.sentences());
    workers.finish();
    return cutter.sentences();
}

} // namespace vx::speechcore
