#include "recordingtranscriber.h"

#include "nativepath.h"
#include "processcontrol.h"
#include "recognitiontext.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "speechcorelaunch.h"
#include "transcriptfile.h"
#include "transcriptionfailure.h"

#include <QFileInfo>
#include <QUdpSocket>

#include <thread>

namespace vx {
namespace {

constexpr const char* coreFileName = "nimbrelspeechcore.exe";
constexpr qint64 maxDatagramBytes = 8192;

void readDatagrams(QUdpSocket& socket, QStringList& lines)
{
    while (socket.hasPendingDatagrams()) {
        const qint64 size = socket.pendingDatagramSize();
        if (size < 0 || size > maxDatagramBytes) {
            socket.readDatagram(nullptr, 0);
            continue;
        }
        QByteArray bytes(size, Qt::Uninitialized);
        QHostAddress sender;
        if (socket.readDatagram(bytes.data(), size, &sender) < 0) break;
        // The socket listens on loopback only; the check keeps it that way.
        if (sender.isLoopback()) applyRecognitionText(lines, QString::fromUtf8(bytes));
    }
}

std::optional<QStringList> cachedTranscript(const QString& path, InputProblem& problem)
{
    TranscriptFile file;
    std::optional<QStringList> lines = file.read(path, &problem);
    if (!lines || !hasTranscriptText(*lines)) return std::nullopt;
    return lines;
}

bool saveTranscript(const QString& path, const QStringList& lines)
{
    TranscriptFile file;
    if (nativeFileSize(path) > 0) file.read(path); // an earlier cache keeps its encoding
    return file.write(path, lines);
}

// The converter from the recording to `wav`; empty on success, else the failure text.
QString convert(const TranscriptionRequest& request, const QString& wav)
{
    auto pace = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    const pid_t converter =
        startProgram(converterCommandLine(request.recording, wav), ShowMode::Hidden, request.programFolder);
    if (converter < 0)
        return transcriptionFailureText(TranscriptionStep::Conversion, -1, request.recording,
                                        request.language);
    const ProgramEnd end = waitForProgram(
        converter, request.limits.converterLimit(nativeFileSize(request.recording)),
        [converter] { return startedProgramRunning(converter); }, pace);
    if (end.timedOut) return conversionTimeoutText(request.recording, request.language);
    if (end.exitCode.value_or(-1) != 0)
        return transcriptionFailureText(TranscriptionStep::Conversion, end.exitCode.value_or(-1),
                                        request.recording, request.language);
    return {};
}

} // namespace

TranscriptionResult transcribeRecording(const TranscriptionRequest& request)
{
    TranscriptionResult result;
    const RecordingOutputs outputs(request.recording);
    const Recognition recognition{request.language.code, request.expected.digest()};
    if (!request.ignoreCache) {
        for (const QString& cache : outputs.usableTranscripts(recognition)) {
            InputProblem problem = InputProblem::None;
            if (std::optional<QStringList> lines = cachedTranscript(cache, problem)) {
                result.lines = std::move(*lines);
                result.fromCache = true;
                return result;
            }
            if (problem != InputProblem::None && problem != InputProblem::Missing)
                result.note = unusableCacheText(cache, problem);
        }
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

    QString wav = request.recording;
    if (!isWavPath(request.recording)) {
        const OutputPlace copy = outputs.placeWavCopy();
        if (copy.path.isEmpty()) {
            result.failure = noPlaceForOutputText(request.recording);
            return result;
        }
        if (!copy.displaced.isEmpty()) result.displaced << copy.displaced;
        result.failure = convert(request, copy.path);
        if (!result.failure.isEmpty()) {
            RecordingOutputs::release(copy);
            return result;
        }
        outputs.recordWavCopy(copy);
        wav = copy.path;
    }

    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0)) {
        result.failure =
            transcriptionFailureText(TranscriptionStep::Recognition, -1, request.recording, request.language);
        return result;
    }
    const ExpectedTextFile expectedFile(request.expected); // removed when this transcription ends
    const FileTranscription job{wav, request.language.code, socket.localPort(), expectedFile.path(),
                                request.coreThreads};
    // An expected text that could not be handed over was not recognised against.
    const Recognition made{recognition.language,
                           job.expectedTextPath.isEmpty() ? QByteArray() : recognition.expected};
    const QString commandLine = speechCoreCommandLine(request.programFolder + QLatin1String(coreFileName),
                                                      fileTranscriptionSwitches(request.access, job));
    const pid_t core = startFileTranscription(commandLine, false, request.programFolder);
    if (core < 0) {
        result.failure =
            transcriptionFailureText(TranscriptionStep::Recognition, -1, request.recording, request.language);
        return result;
    }
    const ProgramEnd end = waitForProgram(
        core, request.limits.coreLimit(soundFileSeconds(wav)), [core] { return startedProgramRunning(core); },
        [&] {
            socket.waitForReadyRead(20);
            readDatagrams(socket, result.lines);
        });
    readDatagrams(socket, result.lines); // what the core sent just before it ended
    result.timedOut = end.timedOut;
    if (!end.timedOut && end.exitCode.value_or(-1) != corestatus::done) {
        result.failure = transcriptionFailureText(TranscriptionStep::Recognition, end.exitCode.value_or(-1),
                                                  request.recording, request.language);
        result.lines.clear();
        return result;
    }
    if (result.timedOut) return result; // a transcript cut short is used but not kept

    const OutputPlace cache = outputs.placeTranscript();
    if (!cache.displaced.isEmpty()) result.displaced << cache.displaced;
    if (cache.path.isEmpty() || !saveTranscript(cache.path, result.lines) ||
        !outputs.recordTranscript(cache, made)) {
        RecordingOutputs::release(cache);
        result.warning = QStringLiteral("无法保存识别结果：") +
                         (cache.path.isEmpty() ? cachedTranscriptPath(request.recording) : cache.path);
    }
    return result;
}

} // namespace vx
