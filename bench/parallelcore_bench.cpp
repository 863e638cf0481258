// The speech core decoding a recording's sentences on two recognisers against the same
// core on one (/threads:1, the one-recogniser transcription), whole processes side by
// side, interleaved, best of several rounds: wall time (what the teacher waits for),
// CPU time (rusage), peak memory, and the word error rate of both.
//
// Recordings, made now with sox from the LibriVox sentences of pocketsphinx-testdata:
//   - one of 60 s: the five sentences twice, each followed by 1.1 s of pause (10 sentences);
//   - a 5-second answer of one sentence (0890, 5.3 s).
//
// usage: bench_parallelcore [rounds]      (default 5)

#include "corerunner.h"
#include "worderrorrate.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>

using namespace vx::speechcore;
using namespace vx::bench;

namespace {

const QString dataFolder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");
const QString prefix = QStringLiteral("sense_and_sensibility_01_austen_64kb-");
const QString core = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe");
const QStringList longOrder = {"0870", "0880", "0890", "0920", "0930",
                               "0880", "0870", "0930", "0890", "0920"};

std::map<QString, QString> references()
{
    std::map<QString, QString> texts;
    QFile transcription(dataFolder + "transcription");
    if (!transcription.open(QIODevice::ReadOnly)) return texts;
    const QRegularExpression line(QStringLiteral("^(.*)\\(") + prefix + QStringLiteral("([^)]+)\\)\\s*$"));
    for (const QString& text : QString::fromUtf8(transcription.readAll()).split('\n')) {
        const auto match = line.match(text);
        if (match.hasMatch())
            texts[match.captured(2)] = QString(match.captured(1)).remove("<s>").remove("</s>").simplified();
    }
    return texts;
}

struct Way
{
    double wall = std::numeric_limits<double>::max(), cpu = wall, peak = 0;
    QString text; // the final sentences of the last round
    int sentences = 0;
};

void runCore(const QString& wav, int threads, Way& way)
{
    FinalsListener listener;
    const Timed t = runTimed({core, "/runid:6", "/key:", "/region:", "/filename:" + wav, "/lang:en-US",
                              QStringLiteral("/port:%1").arg(listener.port()),
                              QStringLiteral("/threads:%1").arg(threads)});
    if (t.status != 0) std::fprintf(stderr, "the core failed on %s\n", qPrintable(wav));
    const QStringList finals = listener.drainLines();
    way.text = finals.join(' ');
    way.sentences = int(finals.size());
    way.wall = std::min(way.wall, t.wallSeconds);
    way.cpu = std::min(way.cpu, t.cpuSeconds);
    way.peak = std::max(way.peak, t.peakMegabytes);
}

double wer(const QString& reference, const QString& text)
{
    return 100.0 * wordErrorRate(normalisedWords(reference), normalisedWords(text));
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::map<QString, QString> texts = references();
    QTemporaryDir dir;
    QStringList parts;
    for (const QString& id : longOrder) {
        parts << dir.filePath(id + ".wav");
        if (!QFile::exists(parts.back()))
            QProcess::execute("sox", {dataFolder + prefix + id + ".wav", parts.back(), "pad", "0", "1.1"});
    }
    const QString longWav = dir.filePath("sixty-seconds.wav");
    const QString answer = dataFolder + prefix + "0890.wav";
    if (texts.size() != 5 || !QFile::exists(core) ||
        QProcess::execute("sox", parts + QStringList{longWav}) != 0) {
        std::fprintf(stderr, "needs pocketsphinx-testdata, sox and the built core\n");
        return 2;
    }
    QStringList longReference;
    for (const QString& id : longOrder)
        longReference << texts.at(id);

    Way long1, long2, short1, short2;
    for (int round = 0; round < rounds; ++round) {
        // Alternate who goes first, so neither always finds the files cached.
        if (round % 2 == 0) {
            runCore(longWav, 1, long1), runCore(longWav, 2, long2);
            runCore(answer, 1, short1), runCore(answer, 2, short2);
        } else {
            runCore(longWav, 2, long2), runCore(longWav, 1, long1);
            runCore(answer, 2, short2), runCore(answer, 1, short1);
        }
    }
    // Each sentence alone, for the word error rate.
    int aloneWords = 0;
    double aloneErrors1 = 0, aloneErrors2 = 0;
    for (const auto& [id, reference] : texts) {
        Way one, two;
        runCore(dataFolder + prefix + id + ".wav", 1, one);
        runCore(dataFolder + prefix + id + ".wav", 2, two);
        const QStringList words = normalisedWords(reference);
        aloneWords += int(words.size());
        aloneErrors1 += wordErrors(words, normalisedWords(one.text));
        aloneErrors2 += wordErrors(words, normalisedWords(two.text));
    }

    std::printf("Speech core, 1 recogniser (/threads:1) vs 2 (/threads:2), %d processor cores, best of %d "
                "rounds (peak memory: the largest)\n\n",
                QThread::idealThreadCount(), rounds);
    std::printf("%-44s %14s %14s %8s\n", "", "1 recogniser", "2 recognisers", "ratio");
    const auto row = [](const char* what, double one, double two, const char* unit) {
        std::printf("%-44s %11.2f %-2s %11.2f %-2s %8.2f\n", what, one, unit, two, unit, two / one);
    };
    row("60 s, 10 sentences: wall", long1.wall, long2.wall, "s");
    row("60 s, 10 sentences: cpu", long1.cpu, long2.cpu, "s");
    row("60 s, 10 sentences: peak memory", long1.peak, long2.peak, "MB");
    row("5.3 s, one sentence: wall", short1.wall, short2.wall, "s");
    row("5.3 s, one sentence: cpu", short1.cpu, short2.cpu, "s");
    row("5.3 s, one sentence: peak memory", short1.peak, short2.peak, "MB");
    std::printf("%-44s %11d    %11d\n", "60 s: final sentences", long1.sentences, long2.sentences);
    std::printf("%-44s %10.1f %%    %10.1f %%\n", "word error rate, 60 s recording",
                wer(longReference.join(' '), long1.text), wer(longReference.join(' '), long2.text));
    std::printf("%-44s %10.1f %%    %10.1f %%\n", "word error rate, the five sentences alone",
                100.0 * aloneErrors1 / aloneWords, 100.0 * aloneErrors2 / aloneWords);
    const bool within =
        long2.wall / long1.wall <= 0.6 && short2.wall / short1.wall <= 1.05 && long2.peak / long1.peak <= 1.5;
    std::printf("\nlimits: 60 s wall <= 0.60, one sentence wall <= 1.05, peak memory <= 1.50: %s\n",
                within ? "within" : "OUTSIDE");
    return 0; // the verdict is printed; timing noise on a shared machine should not fail a build
}
