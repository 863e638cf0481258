// Expected-text recognition against plain recognition, side by side in one run, on the
// LibriVox recordings of Debian's pocketsphinx-testdata: the speech core with /expect and
// without it, each reference compared with the core's final sentences by the project's
// own aligned comparison (transcriptalignment), as a teacher's answer would be.
//
// The references are the book's sentences as a teacher types them (capitals, "Mr.",
// hyphens, punctuation). Each case marks the reference words the reader did not say:
//   - the reader's own sentence, and two recordings joined (every word was said);
//   - the sentence with one word replaced by another ([tower] for "power"), either a
//     distinct word or one that sounds almost alike (near);
//   - a sentence added that the reader skipped;
//   - a passage the reader did not read at all (its score, not its flags).
// Figures: correctly read words flagged as missed or wrong (false alarms), words not
// said that were flagged, the score of passages not read, the whole core process's CPU
// time (best of the rounds, rusage) and peak memory for the same recordings.
//
// usage: bench_expectedtext [--with "KEY=VALUE ..."]... [--rounds N]
//   --with     also run the expected-text cases with these settings of section [en-US]
//              (ExpectedTextWeight=0.1 ExpectedTextDiscount=0.2), on a copy of the core
//              beside a speechcore.ini of its own: how the defaults were chosen
//   --rounds   timing rounds (default 3)

#include "comparetranscripts.h"
#include "corerunner.h"
#include "transcriptalignment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

using namespace vx::bench;

namespace {

const QString core = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe");
const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");

// The book's sentences, by recording.
const std::map<QString, QString> sentences = {
    {"0870",
     "And Mr. John Dashwood had then leisure to consider how much there might be prudently in his power "
     "to do for them."},
    {"0880", "He was not an ill-disposed young man."},
    {"0890", "Unless to be rather cold-hearted and rather selfish is to be ill-disposed."},
    {"0920",
     "Had he married a more amiable woman, he might have been made still more respectable than he was."},
    {"0930", "He might even have been made amiable himself."},
};

enum class Kind
{
    Read,     // every word read
    Distinct, // one word replaced by a distinct one
    Near,     // one word replaced by one that sounds almost alike
    Skipped,  // a sentence added that was not read
    Passage,  // another passage altogether
};

struct Case
{
    QString recording; // "0880", or two joined: "0880+0890"
    QString reference; // words not said in [brackets], each word bracketed alone
    Kind kind;
};

QString replaced(const QString& recording, const char* word, const char* by)
{
    QString text = sentences.at(recording);
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word)));
    return text.replace(at, qsizetype(strlen(word)), QStringLiteral("[%1]").arg(by));
}

// Every word of the text marked as not said.
QString bracketed(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("([^\\s.,;!?-]+)")), QStringLiteral("[\\1]"));
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const auto& [recording, text] : sentences)
        all.push_back({recording, text, Kind::Read});
    all.push_back({"0880+0890",
                   "He was not an ill-disposed young man, unless to be rather cold-hearted and rather "
                   "selfish is to be ill-disposed.",
                   Kind::Read});
    all.push_back({"0920+0930", sentences.at("0920") + '\n' + sentences.at("0930"), Kind::Read});

    const struct
    {
        const char* recording;
        const char* word;
        const char* by;
        Kind kind;
    } edits[] = {
        {"0870", "consider", "remember", Kind::Distinct},
        {"0870", "John", "James", Kind::Distinct},
        {"0870", "power", "tower", Kind::Near},
        {"0870", "leisure", "pleasure", Kind::Near},
        {"0880", "young", "old", Kind::Distinct},
        {"0880", "man", "men", Kind::Near},
        {"0880", "not", "now", Kind::Near},
        {"0890", "selfish", "foolish", Kind::Distinct},
        {"0890", "rather", "very", Kind::Distinct},
        {"0890", "cold", "bold", Kind::Near},
        {"0920", "woman", "lady", Kind::Distinct},
        {"0920", "respectable", "respected", Kind::Near},
        {"0920", "married", "carried", Kind::Near},
        {"0930", "amiable", "agreeable", Kind::Distinct},
        {"0930", "himself", "herself", Kind::Near},
        {"0930", "made", "may", Kind::Near},
    };
    for (const auto& e : edits)
        all.push_back({e.recording, replaced(e.recording, e.word, e.by), e.kind});

    all.push_back(
        {"0880", sentences.at("0880") + '\n' + bracketed("She was sorry to leave her home."), Kind::Skipped});
    all.push_back(
        {"0870",
         bracketed("The family of Dashwood had long been settled in Sussex.") + '\n' + sentences.at("0870"),
         Kind::Skipped});
    all.push_back({"0930", sentences.at("0930") + '\n' + bracketed(sentences.at("0880")), Kind::Skipped});
    all.push_back(
        {"0920+0930",
         sentences.at("0920") + '\n' + bracketed(sentences.at("0890")) + '\n' + sentences.at("0930"),
         Kind::Skipped});

    const char* others[][2] = {
        {"0870", "0920"}, {"0880", "0890"}, {"0890", "0930"}, {"0920", "0870"}, {"0930", "0880"}};
    for (const auto& [recording, text] : others)
        all.push_back({recording, sentences.at(text), Kind::Passage});
    all.push_back({"0880",
                   "The quick brown fox jumps over the lazy dog. My school has a big library with many "
                   "books, and I read there every day.",
                   Kind::Passage});
    return all;
}

// The reference's lines without brackets, and for each of its units whether it was said.
struct Reference
{
    QStringList lines;
    std::vector<bool> said;
};

Reference reference(const QString& marked)
{
    Reference r;
    for (const QString& line : marked.split('\n')) {
        // Brackets are no separators: "[bold]-hearted" is the units "[bold]" and "hearted".
        for (const QString& unit : vx::comparedUnits({line}, true))
            r.said.push_back(!unit.startsWith('['));
        r.lines << QString(line).remove('[').remove(']');
    }
    return r;
}

struct Tally
{
    int read = 0, readFlagged = 0;
    int notSaid[2] = {}, notSaidFlagged[2] = {}; // distinct or skipped; near
    std::vector<int> passageScores;

    void add(const Case& c, const QStringList& answer)
    {
        const Reference ref = reference(c.reference);
        if (c.kind == Kind::Passage) {
            passageScores.push_back(vx::comparetranscripts(ref.lines, answer, true).score);
            return;
        }
        const vx::UnitAlignment alignment = vx::alignTranscripts(ref.lines, answer, true);
        for (const vx::AlignmentStep& step : alignment.steps) {
            if (step.reference < 0) continue;
            const bool flagged = step.op != vx::AlignmentOp::Match;
            if (ref.said[size_t(step.reference)]) {
                ++read;
                readFlagged += flagged;
            } else {
                const int near = c.kind == Kind::Near;
                ++notSaid[near];
                notSaidFlagged[near] += flagged;
            }
        }
    }
};

QString audioFor(const QString& recording, const QTemporaryDir& dir)
{
    if (!recording.contains('+')) return librivox + recording + ".wav";
    const QString joined = dir.filePath(recording + ".wav");
    if (!QFile::exists(joined)) {
        QStringList parts;
        for (const QString& id : recording.split('+'))
            parts << librivox + id + ".wav";
        QProcess::execute("sox", parts << joined);
    }
    return joined;
}

struct CoreResult
{
    QStringList finals;
    Timed timed;
};

CoreResult runCore(const QString& program, const QString& audio, const QString& expectedFile)
{
    FinalsListener listener;
    QStringList command = {program,
                           "/runid:6",
                           "/key:",
                           "/region:",
                           "/filename:" + audio,
                           "/lang:en-US",
                           QStringLiteral("/port:%1").arg(listener.port())};
    if (!expectedFile.isEmpty()) command << "/expect:" + expectedFile;
    CoreResult result;
    result.timed = runTimed(command);
    if (result.timed.status != 0) std::fprintf(stderr, "the core failed on %s\n", qPrintable(audio));
    result.finals = listener.drainLines();
    return result;
}

// A copy of the core beside a speechcore.ini with these settings.
QString coreWith(const QString& settings, const QTemporaryDir& dir)
{
    static int copies = 0;
    const QString folder = dir.filePath(QStringLiteral("settings-%1").arg(++copies));
    QDir().mkpath(folder);
    const QString copy = folder + "/nimbrelspeechcore.exe";
    QFile::copy(core, copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile ini(folder + "/speechcore.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[en-US]\n" + settings.split(' ', Qt::SkipEmptyParts).join('\n').toUtf8() + '\n');
    return copy;
}

double percent(int part, int whole)
{
    return whole ? 100.0 * part / whole : 0;
}

void printTally(const char* label, const Tally& t)
{
    if (strlen(label) > 26) {
        std::printf("%s\n", label);
        label = "";
    }
    const int notSaid = t.notSaid[0] + t.notSaid[1],
              notSaidFlagged = t.notSaidFlagged[0] + t.notSaidFlagged[1];
    const int highest =
        t.passageScores.empty() ? 0 : *std::max_element(t.passageScores.begin(), t.passageScores.end());
    double mean = 0;
    for (int s : t.passageScores)
        mean += s;
    mean /= std::max<size_t>(1, t.passageScores.size());
    std::printf("%-26s %5.1f%% (%d/%d) %7.1f%% (%d/%d) %7.1f%% (%d/%d) %6.1f%% (%d/%d) %6.0f%% / %d%%\n",
                label, percent(t.readFlagged, t.read), t.readFlagged, t.read,
                percent(notSaidFlagged, notSaid), notSaidFlagged, notSaid,
                percent(t.notSaidFlagged[0], t.notSaid[0]), t.notSaidFlagged[0], t.notSaid[0],
                percent(t.notSaidFlagged[1], t.notSaid[1]), t.notSaidFlagged[1], t.notSaid[1], mean, highest);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList variants;
    int rounds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QString(argv[i]) == "--with") variants << argv[i + 1];
        if (QString(argv[i]) == "--rounds") rounds = std::max(1, atoi(argv[i + 1]));
    }
    if (!QFile::exists(core) || !QFile::exists(librivox + "0880.wav")) {
        std::fprintf(stderr, "needs pocketsphinx-testdata and the built core\n");
        return 2;
    }
    QTemporaryDir dir;
    const std::vector<Case> all = cases();

    // Plain recognition does not depend on the reference: once per recording.
    std::map<QString, QStringList> plainFinals;
    Tally plain;
    for (const Case& c : all) {
        if (!plainFinals.count(c.recording))
            plainFinals[c.recording] = runCore(core, audioFor(c.recording, dir), QString()).finals;
        plain.add(c, plainFinals[c.recording]);
    }

    const auto expectedTally = [&](const QString& program, bool show) {
        Tally tally;
        int file = 0;
        for (const Case& c : all) {
            const QString path = dir.filePath(QStringLiteral("expected-%1.txt").arg(++file));
            QFile text(path);
            text.open(QIODevice::WriteOnly);
            text.write(reference(c.reference).lines.join('\n').toUtf8());
            text.close();
            const QStringList finals = runCore(program, audioFor(c.recording, dir), path).finals;
            tally.add(c, finals);
            if (show && c.kind != Kind::Read)
                std::printf("  %s vs \"%s\":\n    %s\n", qPrintable(c.recording), qPrintable(c.reference),
                            qPrintable(finals.join(" / ")));
            if (show && c.kind == Kind::Passage) {
                const QStringList lines = reference(c.reference).lines;
                std::printf("    scores %d%%, plain %d%%", vx::comparetranscripts(lines, finals, true).score,
                            vx::comparetranscripts(lines, plainFinals[c.recording], true).score);
                if (sentences.count(c.recording))
                    std::printf(", a perfect transcript %d%%",
                                vx::comparetranscripts(lines, {sentences.at(c.recording)}, true).score);
                std::printf("\n");
            }
        }
        return tally;
    };

    std::printf(
        "Reference words of %zu cases on the LibriVox recordings, aligned with the core's sentences\n\n",
        all.size());
    std::printf("Answers heard against the expected texts (shipped settings):\n");
    const Tally shipped = expectedTally(core, true);
    std::vector<std::pair<QString, Tally>> sweep;
    for (const QString& variant : variants)
        sweep.push_back({variant, expectedTally(coreWith(variant, dir), false)});

    std::printf("\n%-26s %-16s %-18s %-18s %-16s %s\n", "", "false alarms", "not said flagged",
                "  distinct/skip", "  near", "passage not read (mean/max)");
    printTally("plain recognition", plain);
    printTally("with the expected text", shipped);
    for (const auto& [variant, tally] : sweep)
        printTally(qPrintable("  " + variant), tally);

    // Time and memory: every recording read against its own text, rounds interleaved.
    std::map<QString, double> plainCpu, expectedCpu;
    double plainPeak = 0, expectedPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        int file = 0;
        for (const Case& c : all) {
            if (c.kind != Kind::Read) continue;
            const QString path = dir.filePath(QStringLiteral("timed-%1.txt").arg(++file));
            QFile text(path);
            text.open(QIODevice::WriteOnly);
            text.write(c.reference.toUtf8());
            text.close();
            const QString audio = audioFor(c.recording, dir);
            const auto note = [&](const CoreResult& r, std::map<QString, double>& cpu, double& peak) {
                cpu[c.recording] = cpu.count(c.recording) ? std::min(cpu[c.recording], r.timed.cpuSeconds)
                                                          : r.timed.cpuSeconds;
                peak = std::max(peak, r.timed.peakMegabytes);
            };
            if (round % 2 == 0) {
                note(runCore(core, audio, QString()), plainCpu, plainPeak);
                note(runCore(core, audio, path), expectedCpu, expectedPeak);
            } else {
                note(runCore(core, audio, path), expectedCpu, expectedPeak);
                note(runCore(core, audio, QString()), plainCpu, plainPeak);
            }
        }
    }
    double plainTotal = 0, expectedTotal = 0;
    for (const auto& [recording, seconds] : plainCpu) {
        plainTotal += seconds;
        expectedTotal += expectedCpu[recording];
        std::printf("%s  cpu %.2f s plain, %.2f s with the expected text\n", qPrintable(recording), seconds,
                    expectedCpu[recording]);
    }
    std::printf("\n%-26s %12s %24s\n", "", "plain", "with the expected text");
    std::printf("%-26s %10.2f s %22.2f s   ratio %.2f (limit 1.20)\n", "cpu time, whole core", plainTotal,
                expectedTotal, expectedTotal / plainTotal);
    std::printf("%-26s %9.1f MB %21.1f MB   difference %+.1f MB (limit +50)\n", "peak memory", plainPeak,
                expectedPeak, expectedPeak - plainPeak);
    // The passages share a few words with what was read ("he", "ill-disposed"): their
    // score for a perfect transcript of the reading is the floor of any recogniser.
    double deservedMean = 0;
    int deservedMax = 0, passages = 0;
    for (const Case& c : all)
        if (c.kind == Kind::Passage && sentences.count(c.recording)) {
            const int score =
                vx::comparetranscripts(reference(c.reference).lines, {sentences.at(c.recording)}, true).score;
            deservedMean += score;
            deservedMax = std::max(deservedMax, score);
            ++passages;
        }
    std::printf("\nPassages not read, scored against a perfect transcript of what was read: %.0f%% / %d%%\n",
                deservedMean / std::max(1, passages), deservedMax);
    std::printf("\nLimits: false alarms <= 3%%, not said flagged >= 80%%, passage not read <= 20%%\n");
    return 0; // the figures are printed; timing noise on a shared machine should not fail a build
}
