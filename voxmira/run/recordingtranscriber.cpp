#include "recordingtranscriber.h"

#include "localsender.h"
#include "recognitiontext.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "transcriptfile.h"
#include "transcriptionfailure.h"
#include "transcriptionsteps.h"
#include "wordtimesfile.h"

#include <QUdpSocket>

#include <thread>

namespace vx {
namespace {

constexpr const char* coreFileName = "nimbrelspeechcore.exe";

// vxscore's side of a transcription: the converter hidden, and the core's datagrams
// read from a loopback socket of this transcription's own into its lines.
class SocketDriver : public TranscriptionDriver
{
public:
    SocketDriver(QUdpSocket& socket, QStringList& lines, const std::atomic<bool>* stop)
        : socket_(socket), lines_(lines), stop_(stop)
    {}

    void waitingForConverter() override { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
    void waitingForCore() override
    {
        socket_.waitForReadyRead(20);
        readDatagrams();
    }
    bool abandoned() const override { return stop_ && stop_->load(); }

    void readDatagrams()
    {
        while (socket_.hasPendingDatagrams()) {
            const qint64 size = socket_.pendingDatagramSize();
            if (size < 0 || size > maxRecognitionDatagramBytes) {
                socket_.readDatagram(nullptr, 0);
                continue;
            }
            QByteArray bytes(size, Qt::Uninitialized);
            QHostAddress sender;
            if (socket_.readDatagram(bytes.data(), size, &sender) < 0) break;
            if (isLocalSender(sender)) applyRecognitionText(lines_, QString::fromUtf8(bytes));
        }
    }

private:
    QUdpSocket& socket_;
    QStringList& lines_;
    const std::atomic<bool>* stop_;
};

} // namespace

TranscriptionResult transcribeRecording(const TranscriptionRequest& request)
{
    TranscriptionResult result;
    const RecordingOutputs outputs(request.recording);
    const Recognition recognition{request.language.code, request.expected.digest()};
    if (!request.ignoreCache) {
        TranscriptFile file;
        const CacheLookup cached = lookUpCachedTranscript(outputs, recognition, file);
        if (cached.hasText) {
            result.lines = *cached.lines;
            result.words = cached.words;
            result.damage = cached.damage;
            result.fromCache = true;
            return result;
        }
        if (!cached.problems.isEmpty()) result.note = cached.problems.last();
    }
    // A FIFO or a device would hold the converter or the core until its time limit.
    if (const InputProblem kind = inputFileKind(request.recording); kind != InputProblem::None) {
        result.failure =
            QStringLiteral("无法识别录音“%1”：%2。").arg(request.recording, inputProblemText(kind));
        return result;
    }
    if (request.cacheOnly) {
        result.failure = QStringLiteral("没有保存的识别结果：") + cachedTranscriptPath(request.recording);
        return result;
    }

    QUdpSocket socket;
    SocketDriver driver(socket, result.lines, request.stop);
    const WavCopy wav = makeWavCopy(outputs, request.recording, request.language, request.programFolder,
                                    request.limits, driver, {}, 0);
    if (!wav.displaced.isEmpty()) result.displaced << wav.displaced;
    result.damage = wav.damage;
    result.stopped = wav.failure.abandoned;
    if (wav.failure.failed()) {
        result.failure = wav.failure.text;
        return result;
    }

    // The core reports to this transcription's own port, on loopback only.
    if (!socket.bind(QHostAddress::LocalHost, 0)) {
        result.failure =
            transcriptionFailureText(TranscriptionStep::Recognition, -1, request.recording, request.language);
        return result;
    }
    // Both files are removed when this transcription ends.
    const ExpectedLinesFile expectedFile(request.expected);
    const WordTimesFile wordsFile(request.wordTimes);
    const FileTranscription job{.wavPath = wav.path,
                                .languageCode = request.language.code,
                                .port = socket.localPort(),
                                .expectedTextPath = expectedFile.path(),
                                .wordTimesPath = wordsFile.path(),
                                .recognizers = request.coreThreads};
    // An expected text that could not be handed over was not recognised against.
    const Recognition made{recognition.language,
                           job.expectedTextPath.isEmpty() ? QByteArray() : recognition.expected};
    const CoreRun core = runCore(request.programFolder, QLatin1String(coreFileName), request.access, job,
                                 false, request.recording, request.language, request.limits, driver, {});
    driver.readDatagrams(); // what the core sent just before it ended
    result.timedOut = core.timedOut;
    result.damage += core.damage;
    result.stopped = core.failure.abandoned;
    if (core.failure.failed()) {
        result.failure = core.failure.text;
        result.lines.clear();
        return result;
    }
    if (result.timedOut) return result; // a transcript cut short is used but not kept, and has no times

    result.words = wordsFile.read();
    const SavedCache cache =
        saveCachedTranscript(outputs, result.lines, made, nullptr, result.words, result.damage);
    result.displaced << cache.displaced;
    if (!cache.saved)
        result.warning = QStringLiteral("无法保存识别结果：") +
                         (cache.path.isEmpty() ? cachedTranscriptPath(request.recording) : cache.path);
    return result;
}

} // namespace vx
