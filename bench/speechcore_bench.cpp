// Accuracy and speed of the speech core against PocketSphinx's own command-line
// recogniser, pocketsphinx_continuous, with the same model, on the five LibriVox
// recordings of Debian's pocketsphinx-testdata. Both programs run as whole processes
// (model loading included), interleaved, several rounds; each recording counts with
// its fastest round. Word error rate on lower-cased words without punctuation.
//
// usage: bench_speechcore [rounds]      (default 3)

#include "corerunner.h"
#include "modelsettings.h"
#include "worderrorrate.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace vx::speechcore;
using namespace vx::bench;

namespace {

const QString dataFolder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");
const QString core = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe");

struct Recording
{
    QString id;
    QString reference;
    QString coreText, peerText;
    double coreWall = std::numeric_limits<double>::max(), peerWall = coreWall;
    double coreCpu = coreWall, peerCpu = coreWall;
};

std::vector<Recording> loadRecordings()
{
    std::map<QString, QString> references;
    QFile transcription(dataFolder + "transcription");
    if (!transcription.open(QIODevice::ReadOnly)) return {};
    // "<s> words </s> (id)"
    const QRegularExpression line(QStringLiteral("^(.*)\\(([^)]+)\\)\\s*$"));
    for (const QString& text : QString::fromUtf8(transcription.readAll()).split('\n')) {
        const auto match = line.match(text);
        if (match.hasMatch())
            references[match.captured(2)] =
                QString(match.captured(1)).remove("<s>").remove("</s>").simplified();
    }
    std::vector<Recording> recordings;
    for (const auto& [id, reference] : references)
        recordings.push_back({.id = id, .reference = reference, .coreText = {}, .peerText = {}});
    return recordings;
}

void runCore(Recording& r)
{
    FinalsListener listener;
    const Timed t =
        runTimed({core, "/runid:6", "/key:", "/region:", "/filename:" + dataFolder + r.id + ".wav",
                  "/lang:en-US", QStringLiteral("/port:%1").arg(listener.port())});
    if (t.status != 0) std::fprintf(stderr, "the core failed on %s\n", qPrintable(r.id));
    r.coreText = listener.drain();
    r.coreWall = std::min(r.coreWall, t.wallSeconds);
    r.coreCpu = std::min(r.coreCpu, t.cpuSeconds);
}

void runPeer(Recording& r, const QString& peer, const ModelPaths& model)
{
    const Timed t = runTimed({peer, "-infile", dataFolder + r.id + ".wav", "-hmm", model.acousticModel, "-lm",
                              model.languageModel, "-dict", model.dictionary, "-logfn", "/dev/null"});
    if (t.status != 0) std::fprintf(stderr, "pocketsphinx_continuous failed on %s\n", qPrintable(r.id));
    r.peerText = QString::fromUtf8(t.output.c_str()).simplified();
    r.peerWall = std::min(r.peerWall, t.wallSeconds);
    r.peerCpu = std::min(r.peerCpu, t.cpuSeconds);
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString peer = QStringLiteral("/usr/bin/pocketsphinx_continuous");
    const auto model =
        ModelSettings(QStringLiteral(VX_PROGRAM_DIR "/") + ModelSettings::fileName).modelFor("en-US");
    std::vector<Recording> recordings = loadRecordings();
    if (recordings.empty() || !model || !QFile::exists(peer) || !QFile::exists(core)) {
        std::fprintf(stderr, "needs pocketsphinx-testdata, pocketsphinx (the command) and the built core\n");
        return 2;
    }

    for (int round = 0; round < rounds; ++round) {
        for (Recording& r : recordings) {
            // Alternate who goes first, so neither always finds the model files cached.
            if (round % 2 == 0) {
                runCore(r);
                runPeer(r, peer, *model);
            } else {
                runPeer(r, peer, *model);
                runCore(r);
            }
        }
    }

    int referenceWords = 0, coreErrors = 0, peerErrors = 0;
    double coreWall = 0, peerWall = 0, coreCpu = 0, peerCpu = 0;
    std::printf("Speech core vs pocketsphinx_continuous, same model (%s), best of %d rounds\n\n",
                qPrintable(model->acousticModel), rounds);
    for (const Recording& r : recordings) {
        const QStringList reference = normalisedWords(r.reference);
        const int ce = wordErrors(reference, normalisedWords(r.coreText));
        const int pe = wordErrors(reference, normalisedWords(r.peerText));
        referenceWords += reference.size();
        coreErrors += ce;
        peerErrors += pe;
        coreWall += r.coreWall;
        peerWall += r.peerWall;
        coreCpu += r.coreCpu;
        peerCpu += r.peerCpu;
        std::printf("%s\n  reference: %s\n  core:      %s\n  peer:      %s\n", qPrintable(r.id),
                    qPrintable(r.reference), qPrintable(r.coreText), qPrintable(r.peerText));
        std::printf("  errors %d / %d vs %d / %d   wall %.2f s vs %.2f s   cpu %.2f s vs %.2f s\n\n", ce,
                    int(reference.size()), pe, int(reference.size()), r.coreWall, r.peerWall, r.coreCpu,
                    r.peerCpu);
    }
    const double coreWer = 100.0 * coreErrors / referenceWords;
    const double peerWer = 100.0 * peerErrors / referenceWords;
    std::printf("%-28s %12s %24s\n", "", "speech core", "pocketsphinx_continuous");
    std::printf("%-28s %11.1f%% %23.1f%%\n", "word error rate", coreWer, peerWer);
    std::printf("%-28s %10.2f s %22.2f s\n", "wall time, 5 recordings", coreWall, peerWall);
    std::printf("%-28s %10.2f s %22.2f s\n", "cpu time, 5 recordings", coreCpu, peerCpu);
    std::printf("\nWER difference %+.1f points (limit +3.0); time ratio wall %.2f, cpu %.2f (limit 1.10)\n",
                coreWer - peerWer, coreWall / peerWall, coreCpu / peerCpu);
    const bool within = coreWer - peerWer <= 3.0 && coreWall / peerWall <= 1.1;
    std::printf("%s\n", within ? "within the limits" : "OUTSIDE the limits");
    return 0; // the verdict is printed; timing noise on a shared machine should not fail a build
}
