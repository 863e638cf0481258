// nimbrelspeechcore.exe: the speech core. Transcribes a sound file, or listens to the
// default input device, and sends what it recognises to the application as UDP
// datagrams on 127.0.0.1 ("P" partial text, "F" final sentence).
//
// Exit status: 0 done, 2 bad command line, 3 no usable model for the language,
// 4 unreadable sound file, 5 no audio input. On failure nothing is sent. A damaged
// sound file is transcribed as far as it decodes, with what was lost said on standard
// error; it counts as unreadable only when nothing of it could be read. An expected
// text (/expect) that is empty or cannot be read is said on standard error and the
// recording is recognised without it. The word record (/words) is written when the
// transcription is done; one that cannot be written is said on standard error.

#include "apppaths.h"
#include "audiofilesource.h"
#include "capturesource.h"
#include "corecommandline.h"
#include "datagramsender.h"
#include "endwithstarter.h"
#include "expectedtext.h"
#include "expectedtextfile.h"
#include "modelsettings.h"
#include "nativepath.h"
#include "recognizer.h"
#include "sidebysidetranscription.h"
#include "textfile.h"
#include "transcriber.h"
#include "wordrecord.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace vx::speechcore;

namespace {

enum ExitStatus
{
    Done = 0,
    BadCommandLine = 2,
    NoModel = 3,
    BadSoundFile = 4,
    NoAudioInput = 5
};

std::atomic<bool> stopRequested{false};

void warn(const QString& message)
{
    std::fprintf(stderr, "nimbrelspeechcore.exe: %s\n", message.toLocal8Bit().constData());
}

int fail(int status, const QString& message)
{
    warn(message);
    return status;
}

ExpectedSearch expectedSearch(const ExpectedText& expected, const QString& language,
                              const ModelSettings& settings)
{
    ExpectedSearch search;
    search.sentences = expected.spokenSentences();
    search.tuning = settings.expectedTextFor(language);
    // The letter-to-sound rules are English ones.
    if (language.startsWith(QLatin1String("en"), Qt::CaseInsensitive)) search.guess = guessPronunciation;
    return search;
}

void transcribeFile(AudioFileSource& source, Transcriber& transcriber)
{
    std::vector<std::int16_t> samples;
    while (source.read(samples)) {
        transcriber.feed(samples.data(), samples.size());
        samples.clear();
    }
    transcriber.finish();
}

// Several recognisers, each made as the first was; one decodes as a Transcriber.
void transcribeFile(AudioFileSource& source, std::unique_ptr<Recognizer> recognizer, const SideBySide& how,
                    const Transcriber::Send& send)
{
    if (how.recognizers <= 1) {
        Transcriber transcriber(*recognizer, how.language, send, how.expected, how.words);
        transcribeFile(source, transcriber);
        return;
    }
    transcribeSideBySide([&](std::vector<std::int16_t>& samples) { return source.read(samples); },
                         std::move(recognizer), how, send);
}

// Live listening stops on SIGTERM and SIGINT. Asked for before the audio device opens:
// SDL's own handlers would otherwise take these signals while the model loads.
void stopListeningOnSignals()
{
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    std::signal(SIGINT, [](int) { stopRequested = true; });
}

void listen(CaptureSource& capture, Transcriber& transcriber)
{
    std::vector<std::int16_t> samples;
    while (!stopRequested) {
        capture.read(samples, 100);
        transcriber.feed(samples.data(), samples.size());
        samples.clear();
    }
    transcriber.finish();
}

} // namespace

int main(int argc, char* argv[])
{
    vx::endWithStarter();
    QCoreApplication app(argc, argv);
    // The file name as given, byte for byte, also where it is not UTF-8.
    const CommandLineParse parsed = parseCoreCommandLine(vx::nativeArguments(argc, argv).mid(1));
    if (!parsed.commandLine) return fail(BadCommandLine, parsed.error + '\n' + coreUsage());
    const CoreCommandLine& line = *parsed.commandLine;

    const ModelSettings settings(vx::programFolder() + ModelSettings::fileName);
    for (const QString& problem : settings.settingProblems(line.language))
        warn(problem);
    if (const QString problem = vx::speechModelProblem(settings.settingsPath(), line.language);
        !problem.isEmpty())
        return fail(NoModel, problem);
    const ModelPaths model = *settings.modelFor(line.language);

    // Open the audio before loading the model, so a bad file fails at once.
    std::string error;
    AudioFileSource file;
    CaptureSource capture;
    if (line.mode == CoreMode::FileTranscription) {
        if (!file.open(vx::nativeFromPath(line.fileName).toStdString(), error))
            return fail(BadSoundFile, vx::pathFromNative(error.c_str()));
    } else {
        stopListeningOnSignals();
        if (!capture.open(error)) return fail(NoAudioInput, QString::fromLocal8Bit(error.c_str()));
    }

    ExpectedText expected;
    if (line.expectedTextFile) {
        const ExpectedTextFile text = readExpectedTextFile(*line.expectedTextFile);
        if (!text.problem.isEmpty()) warn(text.problem + QStringLiteral("; recognising without it"));
        expected = parseExpectedText(text.text, line.language);
    }

    std::optional<ExpectedSearch> search;
    std::unique_ptr<Recognizer> recognizer;
    try {
        if (!expected.isEmpty()) {
            // The expected text only helps: where it cannot be listened for, the
            // recording is still heard.
            try {
                search = expectedSearch(expected, line.language, settings);
                recognizer = std::make_unique<Recognizer>(model, *search,
                                                          settings.decoderOptionsFor(line.language, true));
            } catch (const ExpectedSearchError& e) {
                warn(QString::fromLocal8Bit(e.what()) + QStringLiteral("; recognising without it"));
                expected = ExpectedText();
                search.reset();
            }
        }
        if (!recognizer)
            recognizer = std::make_unique<Recognizer>(model, settings.decoderOptionsFor(line.language));
    } catch (const RecognizerError& e) {
        return fail(NoModel, QString::fromLocal8Bit(e.what()));
    }

    DatagramSender sender(line.port);
    const Transcriber::Send send = [&](std::string_view message) { sender.send(message); };
    const ExpectedText* const heardFor = expected.isEmpty() ? nullptr : &expected;
    if (line.mode == CoreMode::LiveListening) {
        Transcriber transcriber(*recognizer, line.language, send, heardFor);
        listen(capture, transcriber);
        return Done;
    }
    SideBySide how;
    how.recognizers = line.threads.value_or(settings.threads().value_or(ModelSettings::defaultThreads()));
    how.language = line.language;
    how.expected = heardFor;
    WordRecord words;
    if (line.wordsFile) how.words = &words;
    // The workers keep the first recogniser until the last has ended.
    how.makeRecognizer = [first = recognizer.get()] { return first->sibling(); };
    transcribeFile(file, std::move(recognizer), how, send);
    QString damage;
    for (const std::string& sentence : file.damage())
        damage += QStringLiteral("; ") + QString::fromStdString(sentence);
    if (file.framesRead() == 0 && !damage.isEmpty())
        return fail(
            BadSoundFile,
            QStringLiteral("nothing of the sound file %1 could be read%2").arg(line.fileName, damage));
    for (const std::string& sentence : file.damage())
        std::fprintf(stderr, "nimbrelspeechcore.exe: \"%s\": %s\n",
                     vx::nativeFromPath(line.fileName).constData(), sentence.c_str());
    if (line.wordsFile && !vx::writeFileWhole(*line.wordsFile, vx::formatWordTimes(words.inOrder())))
        warn(QStringLiteral("cannot write the word record %1").arg(*line.wordsFile));
    return Done;
}
