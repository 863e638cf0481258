// The check of an answer in the word-by-word view, offscreen on the real windows:
//   - how long after the key press the first sound of a played word is heard: Space on
//     the selected word, against the player's own play button and a bare
//     BASS_ChannelPlay at the same place, side by side; the audio output is the file
//     output's null clock driven in real time by a thread of its own, with a device
//     buffer of 1024 frames (23 ms, as SDL's), so "heard" is when the listener hears it;
//   - how long the view takes to open on a 300-word answer with times (the menu
//     command until the window is painted), against filling the same window's text
//     with the aligned view's HTML (alignmentHtml), as the view did before it could be
//     checked, side by side.
// The answer is a 130-second MP3 (pink noise, so every stretch starts with sound),
// 300 words of 400 ms each with their times; rounds are interleaved and every figure
// is the median of its rounds.
//
// usage: bench_answercheck [rounds]      (default 20)

#include "app/startup.h"
#include "player/playerwindow.h"
#include "scoring/alignmentview.h"
#include "scoring/alignmentwindow.h"
#include "shell/mainwindow.h"

#include "bass.h"
#include "fileoutput.h"
#include "scoredrecordings.h"
#include "transcriptalignment.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The file output's clock, advanced in real time; notes when sound is first heard
// after it is armed.
class RealTimeOutput : public vx::audio::FileOutput
{
public:
    explicit RealTimeOutput(const std::string& path) : FileOutput(path, 1024) {}

    void run()
    {
        thread_ = std::thread([this] {
            auto last = Clock::now();
            std::int64_t due = 0;
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const auto now = Clock::now();
                due += std::chrono::duration_cast<std::chrono::microseconds>(now - last).count() * rate() /
                       1000000;
                last = now;
                if (due <= 0) continue;
                advance(due);
                due = 0;
            }
        });
    }
    void halt()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void arm()
    {
        heardAt_ = Clock::time_point{};
        armed_ = true;
    }
    // When the first sound after arm() was heard; the epoch while none was.
    Clock::time_point heardAt() const { return heardAt_.load(); }

protected:
    void hear(const float* frames, std::int64_t count) override
    {
        FileOutput::hear(frames, count);
        if (!armed_) return;
        for (std::int64_t i = 0; i < count; ++i)
            if (frames[2 * i] != 0.0f) {
                // Frame i of this period: it is heard that long after the period's start.
                heardAt_ = Clock::now() + std::chrono::microseconds(i * 1000000 / rate());
                armed_ = false;
                return;
            }
    }

private:
    std::thread thread_;
    std::atomic<bool> stop_ = false, armed_ = false;
    std::atomic<Clock::time_point> heardAt_{};
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double maximum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Milliseconds from `act` until the output hears sound; events are handled meanwhile.
double firstSoundMs(RealTimeOutput& output, const std::function<void()>& act)
{
    output.arm();
    const auto pressed = Clock::now();
    act();
    while (output.heardAt() == Clock::time_point{} && Clock::now() - pressed < std::chrono::seconds(2))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return std::chrono::duration<double, std::milli>(output.heardAt() - pressed).count();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    QDir::setCurrent(dir.path());
    const QString answer = folder + "answer.mp3", wav = folder + "answer.wav";
    if (QProcess::execute(
            "sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "130", "pinknoise", "gain", "-6"}) != 0 ||
        QProcess::execute("lame", {"--quiet", "-b", "64", wav, answer}) != 0) {
        std::fprintf(stderr, "needs sox and lame\n");
        return 2;
    }

    // 300 reference words; the answer says every tenth one otherwise.
    QStringList reference, said;
    vx::WordTimes words;
    for (int i = 0; i < 300; ++i) {
        const QString word = QStringLiteral("word%1").arg(i % 37);
        reference << word;
        said << (i % 10 == 3 ? QStringLiteral("other%1").arg(i) : word);
        words.append({1 + i / 15, said.last(), 1000 + i * 400, 1000 + i * 400 + 300, i % 7 ? 0.9 : 0.05});
    }
    const QStringList referenceLines = {reference.join(' ')}, answerLines = {said.join(' ')};

    auto output = std::make_unique<RealTimeOutput>((folder + "heard.wav").toStdString());
    RealTimeOutput& heard = *output;
    vx::audio::installOutput(std::move(output));
    vx::RecordingMessageSink messages;
    vx::AppContext context;
    context.programFolder = folder;
    context.programPath = folder + "voxmira";
    context.messages = &messages;
    context.udpPort = 0;
    std::unique_ptr<Tfrmmainai> main = vx::createWindows(context);
    main->show();
    (void)QTest::qWaitForWindowExposed(main.get());
    heard.run();
    Tfrmcutplayer& player = *main->playerWindow();
    player.requestedFile = answer;
    player.cmdopenClick(Tfrmcutplayer::Sender::None);
    player.cmdpauseClick();
    vx::ScoredRecordings recordings{
        .languageCode = "en-US", .recordLabel = "英文判分(&E)", .answerRecording = answer};
    recordings.answerWords = words;
    main->processword(referenceLines, answerLines, true, recordings);

    std::vector<double> word, button, bare, openView, openHtml;
    vx::AlignmentWindow* view = nullptr;
    for (int round = 0; round < rounds; ++round) {
        // The view: opened from the menu until painted, against the HTML of the same text.
        if (view) view->close();
        QCoreApplication::processEvents();
        auto start = Clock::now();
        main->mnualign->trigger();
        view = main->findChild<vx::AlignmentWindow*>();
        view->repaint();
        openView.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        view->txtalign->setHtml(
            vx::alignmentHtml(vx::alignTranscripts(referenceLines, answerLines, true, std::optional(words))));
        view->repaint();
        openHtml.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        main->mnualign->trigger(); // the view's own document again

        // The word under the key, the play button and a bare play at the same place,
        // each after a second of silence.
        const auto pause = [&] {
            player.cmdpauseClick();
            const auto until = Clock::now() + std::chrono::milliseconds(300);
            while (Clock::now() < until)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        };
        pause();
        word.push_back(firstSoundMs(heard, [&] { QTest::keyClick(view->txtalign, Qt::Key_Space); }));
        pause();
        BASS_ChannelSetPosition(player.recording.stream, 44100 * 2 * 20, BASS_POS_BYTE);
        button.push_back(firstSoundMs(heard, [&] { QTest::mouseClick(player.cmdplay, Qt::LeftButton); }));
        pause();
        BASS_ChannelSetPosition(player.recording.stream, 44100 * 2 * 40, BASS_POS_BYTE);
        bare.push_back(firstSoundMs(heard, [&] { BASS_ChannelPlay(player.recording.stream, FALSE); }));
        pause();
    }
    heard.halt();

    std::printf("%d rounds, a 130 s MP3 answer of 300 words; the output's buffer 1024 frames (23.2 ms)\n\n",
                rounds);
    std::printf("%-52s %9s %9s\n", "", "median", "slowest");
    std::printf("%-52s %7.1f ms %7.1f ms   (limit 150 ms)\n", "first sound: Space on the selected word",
                median(word), maximum(word));
    std::printf("%-52s %7.1f ms %7.1f ms\n", "first sound: the player's play button", median(button),
                maximum(button));
    std::printf("%-52s %7.1f ms %7.1f ms\n", "first sound: BASS_ChannelPlay alone", median(bare),
                maximum(bare));
    std::printf("%-52s %7.1f ms %7.1f ms   (limit 300 ms)\n", "the view opened on 300 words, painted",
                median(openView), maximum(openView));
    std::printf("%-52s %7.1f ms %7.1f ms\n", "the same text as the aligned HTML, painted", median(openHtml),
                maximum(openHtml));
    main.reset();
    return 0;
}
