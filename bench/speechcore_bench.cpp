// Accuracy and cost of the speech core against PocketSphinx's own command-line
// recogniser, pocketsphinx_continuous, with the same model, whole processes side by side
// in one run (model loading included), interleaved, several rounds; each recording counts
// with its fastest round (processor time, user + system), peak memory with its largest.
//
// Three sets of speech:
//   - the five LibriVox recordings of Debian's pocketsphinx-testdata (35 s), on which
//     PocketSphinx's settings have been tuned before;
//   - held out, never tuned on: the other real speech Debian ships (pocketsphinx-testdata's
//     cards, "go forward", "go somewhere", a digit string, and the channel names
//     alsa-utils speaks), each followed by 1 s of pause, once in order and once
//     backwards: one recording of 90 s, made now with sox (without dither: the same
//     samples every run);
//   - start-up: 0.3 s of silence (its expected text "ten of clubs"), what loading the
//     model and making the search cost.
//
// Rows: the command with its defaults (the ratios' base) and with further options
// (--peer), the core plainly and with the reference as its expected text (a correct
// reading), and the same for an earlier build of the core (--before). Word error rate on
// lower-cased words without punctuation.
//
// usage: bench_speechcore [--rounds N] [--before CORE] [--peer "OPTIONS"]...
//   --before  another nimbrelspeechcore.exe (beside its own speechcore.ini)
//   --peer    pocketsphinx_continuous options, e.g. "-maxhmmpf 3000 -fwdflat no -ds 2"

#include "corerunner.h"
#include "modelsettings.h"
#include "worderrorrate.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace vx::speechcore;
using namespace vx::bench;

namespace {

const QString testData = QStringLiteral("/usr/share/pocketsphinx/test/data/");
const QString peerProgram = QStringLiteral("/usr/bin/pocketsphinx_continuous");

struct Recording
{
    QString wav;
    QString reference; // one sentence a line
    QString expectedFile;
};

struct Set
{
    const char* name;
    std::vector<Recording> recordings;
};

std::vector<Recording> libriVox()
{
    QFile transcription(testData + "librivox/transcription");
    if (!transcription.open(QIODevice::ReadOnly)) return {};
    std::vector<Recording> recordings;
    // "<s> words </s> (id)"
    const QRegularExpression line(QStringLiteral("^(.*)\\(([^)]+)\\)\\s*$"));
    for (const QString& text : QString::fromUtf8(transcription.readAll()).split('\n'))
        if (const auto match = line.match(text); match.hasMatch())
            recordings.push_back({testData + "librivox/" + match.captured(2) + ".wav",
                                  QString(match.captured(1)).remove("<s>").remove("</s>").simplified(),
                                  {}});
    return recordings;
}

// The held-out recording, made in `dir`; empty when sox fails.
std::vector<Recording> heldOut(const QTemporaryDir& dir)
{
    const QString alsa = QStringLiteral("/usr/share/sounds/alsa/");
    const struct
    {
        QString file;
        const char* text;
    } parts[] = {
        {testData + "cards/001.wav", "ten of clubs"},
        {testData + "cards/002.wav", "four queen of clubs"},
        {testData + "cards/003.wav", "seven of clubs"},
        {testData + "cards/004.wav", "five five"},
        {testData + "cards/005.wav", "eight of spades four of clubs seven of hearts"},
        {testData + "goforward.raw", "go forward ten meters"},
        {testData + "something.raw", "go somewhere and do something"},
        {testData + "tidigits/dhd.2934z.raw", "two nine three four zero"},
        {alsa + "Front_Left.wav", "front left"},
        {alsa + "Front_Right.wav", "front right"},
        {alsa + "Front_Center.wav", "front center"},
        {alsa + "Rear_Left.wav", "rear left"},
        {alsa + "Rear_Right.wav", "rear right"},
        {alsa + "Rear_Center.wav", "rear center"},
        {alsa + "Side_Left.wav", "side left"},
        {alsa + "Side_Right.wav", "side right"},
    };
    QStringList padded, texts;
    for (const auto& part : parts) {
        const QString out = dir.filePath(QStringLiteral("part%1.wav").arg(padded.size()));
        QStringList in{part.file};
        if (part.file.endsWith(".raw"))
            in = QStringList{"-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "1", part.file};
        if (QProcess::execute(
                "sox", QStringList{"-D"} + in +
                           QStringList{"-r", "16000", "-c", "1", "-b", "16", out, "pad", "0", "1"}) != 0)
            return {};
        padded << out;
        texts << part.text;
    }
    QStringList order = padded, reference = texts;
    std::reverse(padded.begin(), padded.end());
    std::reverse(texts.begin(), texts.end());
    order += padded;
    reference += texts;
    const QString joined = dir.filePath("held-out.wav");
    if (QProcess::execute("sox", order + QStringList{joined}) != 0) return {};
    return {{joined, reference.join(QLatin1Char(10)), {}}};
}

struct Runner
{
    QString label;
    QStringList command; // before the recording's own words
    bool core = false, expected = false;
};

struct Figures
{
    std::map<QString, double> cpu; // per recording, the best round
    double peak = 0;
    int errors = 0, words = 0;
};

QString finalsOf(const Runner& runner, const Recording& recording, Timed& timed)
{
    if (!runner.core) {
        timed = runTimed(runner.command + QStringList{"-infile", recording.wav});
        return QString::fromUtf8(timed.output.c_str());
    }
    FinalsListener listener;
    QStringList command = runner.command + QStringList{"/filename:" + recording.wav,
                                                       QStringLiteral("/port:%1").arg(listener.port())};
    if (runner.expected) command << "/expect:" + recording.expectedFile;
    timed = runTimed(command);
    return listener.drain();
}

} // namespace

int main(int argc, char* argv[])
{
    int rounds = 3;
    QString before;
    QStringList peerOptions;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = argv[i];
        if (option == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--before") before = argv[i + 1];
        if (option == "--peer") peerOptions << argv[i + 1];
    }
    const QString core = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe");
    const ModelPaths model = ModelSettings::debianEnglishModel();
    QTemporaryDir dir;
    std::vector<Set> sets = {{"LibriVox", libriVox()}, {"held out", heldOut(dir)}};
    const QString silence = dir.filePath("silence.wav");
    QProcess::execute("sox", {"-n", "-r", "16000", "-c", "1", "-b", "16", silence, "trim", "0", "0.3"});
    if (sets[0].recordings.size() != 5 || sets[1].recordings.empty() || !QFile::exists(peerProgram) ||
        !QFile::exists(core) || !QFile::exists(silence)) {
        std::fprintf(stderr,
                     "needs pocketsphinx-testdata, alsa-utils, sox, pocketsphinx (the command) and the "
                     "built core\n");
        return 2;
    }
    sets.push_back({"start-up", {{silence, QStringLiteral("ten of clubs"), {}}}});
    int files = 0;
    for (Set& set : sets)
        for (Recording& r : set.recordings) {
            r.expectedFile = dir.filePath(QStringLiteral("expected-%1.txt").arg(files++));
            QFile text(r.expectedFile);
            if (text.open(QIODevice::WriteOnly)) text.write(r.reference.toUtf8());
        }

    const QStringList peer = {peerProgram,         "-hmm",  model.acousticModel, "-lm",
                              model.languageModel, "-dict", model.dictionary,    "-logfn",
                              "/dev/null"};
    std::vector<Runner> runners = {{"pocketsphinx_continuous", peer, false, false}};
    for (const QString& options : peerOptions)
        runners.push_back({"  " + options, peer + options.split(' ', Qt::SkipEmptyParts), false, false});
    const auto addCore = [&](const QString& label, const QString& program) {
        const QStringList command = {program, "/runid:6", "/key:", "/region:", "/lang:en-US"};
        runners.push_back({label, command, true, false});
        runners.push_back({label + ", expected text", command, true, true});
    };
    addCore("speech core", core);
    if (!before.isEmpty()) addCore("speech core before", before);

    std::vector<std::vector<Figures>> figures(runners.size(), std::vector<Figures>(sets.size()));
    for (int round = 0; round < rounds; ++round)
        for (std::size_t s = 0; s < sets.size(); ++s)
            for (const Recording& r : sets[s].recordings)
                for (std::size_t n = 0; n < runners.size(); ++n) {
                    // Each round another runner goes first, so none always finds the files cached.
                    const std::size_t k = (n + std::size_t(round)) % runners.size();
                    Timed timed;
                    const QString text = finalsOf(runners[k], r, timed);
                    if (timed.status != 0)
                        std::fprintf(stderr, "%s failed on %s\n", qPrintable(runners[k].label),
                                     qPrintable(r.wav));
                    Figures& f = figures[k][s];
                    const auto best = f.cpu.find(r.wav);
                    f.cpu[r.wav] =
                        best == f.cpu.end() ? timed.cpuSeconds : std::min(best->second, timed.cpuSeconds);
                    f.peak = std::max(f.peak, timed.peakMegabytes);
                    if (round == 0 && s + 1 < sets.size()) {
                        const QStringList words = normalisedWords(r.reference);
                        f.errors += wordErrors(words, normalisedWords(text));
                        f.words += int(words.size());
                        if (s == 1)
                            std::printf("%s on %s:\n  %s\n", qPrintable(runners[k].label),
                                        qPrintable(sets[s].name), qPrintable(text.simplified()));
                    }
                }

    const auto total = [](const Figures& f) {
        double sum = 0;
        for (const auto& [wav, seconds] : f.cpu)
            sum += seconds;
        return sum;
    };
    std::printf("\nSame model (%s), whole processes, best of %d rounds; ratio: cpu against "
                "pocketsphinx_continuous's defaults\n\n",
                qPrintable(model.acousticModel), rounds);
    std::printf("%-44s", "");
    for (std::size_t s = 0; s + 1 < sets.size(); ++s)
        std::printf(" | %-8s %5s %6s %7s", sets[s].name, "ratio", "WER", "peak");
    std::printf(" | %s\n", "start-up");
    for (std::size_t k = 0; k < runners.size(); ++k) {
        std::printf("%-44s", qPrintable(runners[k].label));
        for (std::size_t s = 0; s + 1 < sets.size(); ++s) {
            const Figures& f = figures[k][s];
            std::printf(" | %6.2f s %5.2f %5.1f%% %4.0f MB", total(f), total(f) / total(figures[0][s]),
                        100.0 * f.errors / std::max(1, f.words), f.peak);
        }
        std::printf(" | %5.2f s\n", total(figures[k].back()));
    }
    return 0; // the figures are printed; timing noise on a shared machine should not fail a build
}
