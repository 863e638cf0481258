// Expected-text recognition against plain recognition, side by side in one run, on real
// speech of four speakers: the LibriVox reader and the card names of Debian's
// pocketsphinx-testdata, its "go forward" speaker, and the channel names alsa-utils
// speaks (/usr/share/sounds/alsa). Each reference is compared with the core's final
// sentences by the project's own aligned comparison (transcriptalignment), as a
// teacher's answer would be, and the core's word record says which words it holds
// doubtful.
//
// The references are typed as a teacher types them (capitals, "Mr.", hyphens,
// punctuation). Each case marks the reference words the reader did not say:
//   - the reader's own text, and two recordings joined (every word was said);
//   - the text with one word replaced by a distinct one ([James] for "John");
//   - the text with one word replaced by one a sound away from what was said, the
//     near misses a language class drills: another consonant or vowel, a sound more or
//     less ([tower] for "power", [steel] for "still", [fronts] for "front");
//   - a sentence added that the reader skipped;
//   - a passage the reader did not read at all (its score, not its flags).
// Each recording also as MP3 at 128, 48 and 24 kbps (lame, made at run time; 24 is
// lame's default for 16 kHz mono).
//
// Figures for plain recognition, the expected text without near-sounding words (the
// core before it listened for them) and as shipped: correctly read words flagged as
// missed or wrong (false alarms) and held doubtful, near misses caught (not matched, or
// doubtful), distinct and skipped words caught, the score of passages not read; then the
// whole core process's CPU time (best of the rounds, rusage) and peak memory.
//
// usage: bench_expectedtext [--with "KEY=VALUE ..."]... [--before CORE] [--rounds N] [--jobs N]
//   --with     also run the expected-text cases with these settings of section [en-US]
//              (ExpectedTextNearShare=0.05 ExpectedTextDoubtful=0.3, or with blanks in a
//              value: ExpectedTextDecoder=-maxhmmpf 4000 -fwdflat no), on a copy of the
//              core beside a speechcore.ini of its own: how the defaults were chosen
//   --before   also an earlier build of the core (beside its own speechcore.ini), in the
//              figures and the timing
//   --rounds   timing rounds (default 3)
//   --jobs     cores run at once for the accuracy figures (default 6)

#include "comparetranscripts.h"
#include "corerunner.h"
#include "transcriptalignment.h"
#include "wordtimes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>

using namespace vx::bench;

namespace {

const QString core = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe");
const QString testData = QStringLiteral("/usr/share/pocketsphinx/test/data/");
const QString librivox = testData + "librivox/sense_and_sensibility_01_austen_64kb-";
const QString alsaVoices = QStringLiteral("/usr/share/sounds/alsa/");

enum class Speaker
{
    LibriVox,
    Cards,
    Alsa,
    GoForward,
};
const char* const speakerNames[] = {"LibriVox", "cards", "ALSA voices", "go forward"};

struct Recording
{
    QString text;
    Speaker speaker;
};

// What each recording says, as a teacher would type it.
const std::map<QString, Recording> recordings = {
    {"0870",
     {"And Mr. John Dashwood had then leisure to consider how much there might be prudently in his power "
      "to do for them.",
      Speaker::LibriVox}},
    {"0880", {"He was not an ill-disposed young man.", Speaker::LibriVox}},
    {"0890",
     {"Unless to be rather cold-hearted and rather selfish is to be ill-disposed.", Speaker::LibriVox}},
    {"0920",
     {"Had he married a more amiable woman, he might have been made still more respectable than he was.",
      Speaker::LibriVox}},
    {"0930", {"He might even have been made amiable himself.", Speaker::LibriVox}},
    {"card001", {"Ten of clubs.", Speaker::Cards}},
    {"card002", {"Four queen of clubs.", Speaker::Cards}},
    {"card003", {"Seven of clubs.", Speaker::Cards}},
    {"card004", {"Five five.", Speaker::Cards}},
    {"card005", {"Eight of spades, four of clubs, seven of hearts.", Speaker::Cards}},
    {"Front_Left", {"Front left", Speaker::Alsa}},
    {"Front_Right", {"Front right", Speaker::Alsa}},
    {"Front_Center", {"Front center", Speaker::Alsa}},
    {"Rear_Left", {"Rear left", Speaker::Alsa}},
    {"Rear_Right", {"Rear right", Speaker::Alsa}},
    {"Rear_Center", {"Rear center", Speaker::Alsa}},
    {"Side_Left", {"Side left", Speaker::Alsa}},
    {"Side_Right", {"Side right", Speaker::Alsa}},
    {"goforward", {"Go forward ten meters.", Speaker::GoForward}},
    {"something", {"Go somewhere and do something.", Speaker::GoForward}},
};

const QString& textOf(const QString& recording)
{
    return recordings.at(recording).text;
}

enum class Kind
{
    Read,     // every word read
    Distinct, // one word replaced by a distinct one
    Near,     // one word replaced by one a sound away from what was said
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
    QString text = textOf(recording);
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
    for (const auto& [recording, said] : recordings)
        all.push_back({recording, said.text, Kind::Read});
    all.push_back({"0880+0890",
                   "He was not an ill-disposed young man, unless to be rather cold-hearted and rather "
                   "selfish is to be ill-disposed.",
                   Kind::Read});
    all.push_back({"0920+0930", textOf("0920") + '\n' + textOf("0930"), Kind::Read});

    const struct
    {
        const char* recording;
        const char* word;
        const char* by;
        Kind kind;
    } edits[] = {
        {"0870", "consider", "remember", Kind::Distinct},
        {"0870", "John", "James", Kind::Distinct},
        {"0880", "young", "old", Kind::Distinct},
        {"0890", "selfish", "foolish", Kind::Distinct},
        {"0890", "rather", "very", Kind::Distinct},
        {"0920", "woman", "lady", Kind::Distinct},
        {"0930", "amiable", "agreeable", Kind::Distinct},
        {"card002", "queen", "king", Kind::Distinct},
        {"card005", "spades", "diamonds", Kind::Distinct},
        {"Front_Right", "right", "window", Kind::Distinct},
        {"Rear_Center", "Rear", "Middle", Kind::Distinct},
        {"goforward", "forward", "backward", Kind::Distinct},
        // Near misses: the recording says the first word, the text the second.
        {"0870", "power", "tower", Kind::Near},
        {"0870", "leisure", "pleasure", Kind::Near},
        {"0870", "much", "match", Kind::Near},
        {"0870", "had", "hid", Kind::Near},
        {"0870", "them", "then", Kind::Near},
        {"0870", "John", "Joan", Kind::Near},
        {"0870", "might", "mate", Kind::Near},
        {"0880", "man", "men", Kind::Near},
        {"0880", "not", "now", Kind::Near},
        {"0880", "young", "tongue", Kind::Near},
        {"0880", "ill", "eel", Kind::Near},
        {"0890", "cold", "bold", Kind::Near},
        {"0890", "cold", "gold", Kind::Near},
        {"0890", "rather", "lather", Kind::Near},
        {"0890", "is", "as", Kind::Near},
        {"0890", "hearted", "parted", Kind::Near},
        {"0920", "respectable", "respected", Kind::Near},
        {"0920", "married", "carried", Kind::Near},
        {"0920", "still", "steel", Kind::Near},
        {"0920", "woman", "women", Kind::Near},
        {"0920", "been", "bean", Kind::Near},
        {"0920", "more", "mare", Kind::Near},
        {"0930", "himself", "herself", Kind::Near},
        {"0930", "made", "may", Kind::Near},
        {"0930", "made", "mad", Kind::Near},
        {"0930", "even", "oven", Kind::Near},
        {"0930", "have", "half", Kind::Near},
        {"card001", "Ten", "Tin", Kind::Near},
        {"card001", "clubs", "cubs", Kind::Near},
        {"card002", "queen", "keen", Kind::Near},
        {"card002", "Four", "Fort", Kind::Near},
        {"card003", "Seven", "Heaven", Kind::Near},
        {"card004", "Five", "Hive", Kind::Near},
        {"card005", "spades", "spade", Kind::Near},
        {"card005", "hearts", "carts", Kind::Near},
        {"card005", "Eight", "Bait", Kind::Near},
        {"Front_Left", "Front", "Fronts", Kind::Near},
        {"Front_Left", "left", "lift", Kind::Near},
        {"Front_Right", "Front", "Print", Kind::Near},
        {"Front_Right", "right", "light", Kind::Near},
        {"Front_Center", "Front", "Blunt", Kind::Near},
        {"Front_Center", "center", "sender", Kind::Near},
        {"Rear_Left", "Rear", "Fear", Kind::Near},
        {"Rear_Right", "right", "bright", Kind::Near},
        {"Rear_Center", "Rear", "Ear", Kind::Near},
        {"Side_Left", "Side", "Tide", Kind::Near},
        {"Side_Right", "Side", "Ride", Kind::Near},
        {"goforward", "ten", "tan", Kind::Near},
        {"goforward", "meters", "heaters", Kind::Near},
        {"something", "do", "two", Kind::Near},
    };
    for (const auto& e : edits)
        all.push_back({e.recording, replaced(e.recording, e.word, e.by), e.kind});

    all.push_back(
        {"0880", textOf("0880") + '\n' + bracketed("She was sorry to leave her home."), Kind::Skipped});
    all.push_back(
        {"0870", bracketed("The family of Dashwood had long been settled in Sussex.") + '\n' + textOf("0870"),
         Kind::Skipped});
    all.push_back({"0930", textOf("0930") + '\n' + bracketed(textOf("0880")), Kind::Skipped});
    all.push_back({"0920+0930", textOf("0920") + '\n' + bracketed(textOf("0890")) + '\n' + textOf("0930"),
                   Kind::Skipped});
    all.push_back({"card003", textOf("card003") + '\n' + bracketed("Two of diamonds."), Kind::Skipped});

    const char* others[][2] = {
        {"0870", "0920"}, {"0880", "0890"}, {"0890", "0930"}, {"0920", "0870"}, {"0930", "0880"}};
    for (const auto& [recording, text] : others)
        all.push_back({recording, textOf(text), Kind::Passage});
    all.push_back({"0880",
                   "The quick brown fox jumps over the lazy dog. My school has a big library with many "
                   "books, and I read there every day.",
                   Kind::Passage});
    return all;
}

Speaker speakerOf(const Case& c)
{
    return recordings.at(c.recording.section('+', 0, 0)).speaker;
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

// The sound of a recording: a file of the test data, or one made in the folder.
class Sounds
{
public:
    explicit Sounds(const QTemporaryDir& dir) : dir_(dir) {}

    // Its file in a format: "wav" (the recording as it is), or an MP3 at "24", "48" or
    // "128" kbps made by lame from it at 16 kHz. Made once, before any core runs.
    QString file(const QString& recording, const QString& format)
    {
        const QString wav = source(recording);
        if (format == "wav") return wav;
        const QString mp3 = dir_.filePath(QStringLiteral("%1-%2.mp3").arg(recording, format));
        if (!QFile::exists(mp3)) {
            const QString at16k = dir_.filePath(recording + "-16k.wav");
            // Without dither, so that every run encodes the same samples.
            if (!QFile::exists(at16k)) QProcess::execute("sox", {"-D", wav, "-r", "16000", "-c", "1", at16k});
            QProcess::execute("lame", {"--quiet", "-b", format, at16k, mp3});
        }
        return mp3;
    }

private:
    QString source(const QString& recording)
    {
        if (recording.contains('+')) {
            const QString joined = dir_.filePath(recording + ".wav");
            if (!QFile::exists(joined)) {
                QStringList parts;
                for (const QString& id : recording.split('+'))
                    parts << source(id);
                QProcess::execute("sox", parts << joined);
            }
            return joined;
        }
        switch (recordings.at(recording).speaker) {
        case Speaker::LibriVox:
            return librivox + recording + ".wav";
        case Speaker::Cards:
            return testData + "cards/" + recording.mid(4) + ".wav";
        case Speaker::Alsa:
            return alsaVoices + recording + ".wav";
        case Speaker::GoForward:
            break;
        }
        const QString wav = dir_.filePath(recording + ".wav");
        if (!QFile::exists(wav))
            QProcess::execute("sox", {"-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "1",
                                      testData + recording + ".raw", wav});
        return wav;
    }

    const QTemporaryDir& dir_;
};

struct CoreResult
{
    QStringList finals;
    std::optional<vx::WordTimes> words;
    Timed timed;
};

// One run of a core; with an expected text, its word record too.
CoreResult runCore(const QString& program, const QString& audio, const QString& expectedFile,
                   const QString& wordsFile = {}, bool oneRecogniser = false)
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
    if (!wordsFile.isEmpty()) command << "/words:" + wordsFile;
    if (oneRecogniser) command << "/threads:1";
    CoreResult result;
    result.timed = runTimed(command);
    if (result.timed.status != 0) std::fprintf(stderr, "the core failed on %s\n", qPrintable(audio));
    result.finals = listener.drainLines();
    if (!wordsFile.isEmpty()) {
        QFile record(wordsFile);
        if (record.open(QIODevice::ReadOnly)) result.words = vx::parseWordTimes(record.readAll());
    }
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
    // Each KEY=VALUE on a line of its own; a value may hold blanks ("Decoder=-ds 2 -topn 2").
    const QStringList lines = settings.trimmed().split(QRegularExpression(QStringLiteral("\\s+(?=\\w+=)")));
    ini.write("[en-US]\n" + lines.join('\n').toUtf8() + '\n');
    return copy;
}

// Runs `work(i)` for i from 0 to count - 1 on `jobs` threads.
void inParallel(int count, int jobs, const std::function<void(int)>& work)
{
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j)
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;)
                work(i);
        });
    for (std::thread& t : threads)
        t.join();
}

struct Tally
{
    int read = 0, readFlagged = 0, readDoubtful = 0;
    int notSaid = 0, notSaidCaught = 0;                     // distinct or skipped
    int near[4] = {}, nearCaught[4] = {}, nearDoubtful = 0; // by speaker
    std::vector<int> passageScores;
    QStringList nearMissed;

    void add(const Case& c, const CoreResult& heard)
    {
        const Reference ref = reference(c.reference);
        if (c.kind == Kind::Passage) {
            passageScores.push_back(vx::comparetranscripts(ref.lines, heard.finals, true).score);
            return;
        }
        const vx::UnitAlignment alignment = vx::alignTranscripts(ref.lines, heard.finals, true, heard.words);
        const std::size_t speaker = std::size_t(speakerOf(c));
        for (const vx::AlignmentStep& step : alignment.steps) {
            if (step.reference < 0) continue;
            const bool flagged = step.op != vx::AlignmentOp::Match;
            const bool doubtful = !flagged && !alignment.answerTimes.isEmpty() &&
                                  alignment.answerTimes[step.answer] &&
                                  alignment.answerTimes[step.answer]->doubtful;
            if (ref.said[size_t(step.reference)]) {
                ++read;
                readFlagged += flagged;
                readDoubtful += doubtful;
            } else if (c.kind == Kind::Near) {
                ++near[speaker];
                nearCaught[speaker] += flagged || doubtful;
                nearDoubtful += doubtful;
                if (!flagged && !doubtful) nearMissed << alignment.referenceUnits[step.reference];
            } else {
                ++notSaid;
                notSaidCaught += flagged || doubtful;
            }
        }
    }
};

double percent(int part, int whole)
{
    return whole ? 100.0 * part / whole : 0;
}

void printTally(const QString& label, const Tally& t)
{
    int near = 0, caught = 0;
    for (int s = 0; s < 4; ++s) {
        near += t.near[s];
        caught += t.nearCaught[s];
    }
    const int highest =
        t.passageScores.empty() ? 0 : *std::max_element(t.passageScores.begin(), t.passageScores.end());
    double mean = 0;
    for (int s : t.passageScores)
        mean += s;
    mean /= double(std::max<size_t>(1, t.passageScores.size()));
    std::printf("%-32s %4.1f%% %-10s %4.1f%% %-6s %5.1f%% %-9s %5.1f%% %-7s %4.0f%% / %d%%\n",
                qPrintable(label), percent(t.readFlagged, t.read),
                qPrintable(QStringLiteral("(%1/%2)").arg(t.readFlagged).arg(t.read)),
                percent(t.readDoubtful, t.read), qPrintable(QStringLiteral("(%1)").arg(t.readDoubtful)),
                percent(caught, near), qPrintable(QStringLiteral("(%1/%2)").arg(caught).arg(near)),
                percent(t.notSaidCaught, t.notSaid),
                qPrintable(QStringLiteral("(%1/%2)").arg(t.notSaidCaught).arg(t.notSaid)), mean, highest);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList variants;
    QString before;
    int rounds = 3, jobs = 6;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QString(argv[i]) == "--with") variants << argv[i + 1];
        if (QString(argv[i]) == "--before") before = argv[i + 1];
        if (QString(argv[i]) == "--rounds") rounds = std::max(1, atoi(argv[i + 1]));
        if (QString(argv[i]) == "--jobs") jobs = std::max(1, atoi(argv[i + 1]));
    }
    if (!QFile::exists(core) || !QFile::exists(librivox + "0880.wav") ||
        !QFile::exists(alsaVoices + "Front_Left.wav")) {
        std::fprintf(stderr, "needs pocketsphinx-testdata, alsa-utils and the built core\n");
        return 2;
    }
    QTemporaryDir dir;
    Sounds sounds(dir);
    const std::vector<Case> all = cases();
    const QStringList formats = {"wav", "128", "48", "24"};
    for (const Case& c : all)
        for (const QString& format : formats)
            sounds.file(c.recording, format);
    for (std::size_t i = 0; i < all.size(); ++i) {
        QFile text(dir.filePath(QStringLiteral("expected-%1.txt").arg(i)));
        text.open(QIODevice::WriteOnly);
        text.write(reference(all[i].reference).lines.join('\n').toUtf8());
    }

    struct Config
    {
        QString label;
        QString program; // empty: plain recognition
    };
    std::vector<Config> configs = {{"plain recognition", QString()},
                                   {"expected text, no near words", coreWith("ExpectedTextNearShare=0", dir)},
                                   {"expected text (shipped)", core}};
    if (!before.isEmpty()) configs.push_back({"expected text (before)", before});
    for (const QString& variant : variants)
        configs.push_back({"  " + variant, coreWith(variant, dir)});
    // Timed: plain, without near words, as shipped and the core before.
    const std::size_t timedConfigs = before.isEmpty() ? 3 : 4;

    // Every case in every format with every configuration; plain recognition once per
    // recording and format, as it does not depend on the reference.
    std::map<std::pair<QString, QString>, CoreResult> plainHeard;
    for (const QString& format : formats)
        for (const Case& c : all)
            plainHeard[{c.recording, format}];
    std::vector<std::pair<QString, QString>> plainRuns;
    for (const auto& [key, result] : plainHeard)
        plainRuns.push_back(key);
    inParallel(int(plainRuns.size()), jobs, [&](int i) {
        const auto& [recording, format] = plainRuns[std::size_t(i)];
        plainHeard.at(plainRuns[std::size_t(i)]) =
            runCore(core, sounds.file(recording, format), {}, {}, true);
    });
    // heard[config][format][case]
    std::vector<std::map<QString, std::vector<CoreResult>>> heard(configs.size());
    for (std::size_t k = 1; k < configs.size(); ++k)
        for (const QString& format : formats)
            heard[k][format].resize(all.size());
    const int perConfig = int(formats.size() * all.size());
    inParallel(int(configs.size() - 1) * perConfig, jobs, [&](int i) {
        const std::size_t k = std::size_t(1 + i / perConfig);
        const QString& format = formats[(i % perConfig) / int(all.size())];
        const std::size_t c = std::size_t(i % int(all.size()));
        const QString expected = dir.filePath(QStringLiteral("expected-%1.txt").arg(c));
        const QString words = dir.filePath(QStringLiteral("words-%1.tsv").arg(i));
        heard[k].at(format)[c] =
            runCore(configs[k].program, sounds.file(all[c].recording, format), expected, words, true);
    });

    std::printf("Reference words of %zu cases (%zu recordings of 4 speakers), aligned with the core's "
                "sentences\n",
                all.size(), recordings.size());
    std::printf("\nNear misses and read words the shipped core gets wrong (WAV):\n");
    for (std::size_t c = 0; c < all.size(); ++c) {
        Tally one;
        one.add(all[c], heard[2]["wav"][c]);
        if (one.readFlagged || !one.nearMissed.isEmpty() || one.notSaid != one.notSaidCaught)
            std::printf("  %s vs \"%s\":\n    %s\n", qPrintable(all[c].recording),
                        qPrintable(all[c].reference), qPrintable(heard[2]["wav"][c].finals.join(" / ")));
    }

    std::printf("\n%-32s %-16s %-12s %-16s %-15s %s\n", "", "false alarms", "doubtful", "near caught",
                "distinct/skip", "passage not read (mean/max)");
    std::vector<std::map<QString, Tally>> tallies(configs.size());
    for (const QString& format : formats) {
        std::printf("%s\n", format == "wav" ? "WAV" : qPrintable("MP3 " + format + " kbps"));
        for (std::size_t k = 0; k < configs.size(); ++k) {
            Tally& t = tallies[k][format];
            for (std::size_t c = 0; c < all.size(); ++c)
                t.add(all[c], k == 0 ? plainHeard[{all[c].recording, format}] : heard[k][format][c]);
            printTally("  " + configs[k].label, t);
        }
    }
    std::printf("\nNear misses caught by speaker (shipped):\n");
    for (const QString& format : formats) {
        const Tally& t = tallies[2][format];
        std::printf("  %-14s", qPrintable(format == "wav" ? "WAV" : "MP3 " + format));
        for (int s = 0; s < 4; ++s)
            std::printf("  %s %d/%d", speakerNames[s], t.nearCaught[s], t.near[s]);
        std::printf("   (doubtful %d); missed: %s\n", t.nearDoubtful, qPrintable(t.nearMissed.join(", ")));
    }

    // Time and memory: every recording read against its own text, as the product runs
    // the core, the configurations interleaved and taken in turn first.
    std::vector<std::map<QString, double>> cpu(timedConfigs);
    std::vector<double> peak(timedConfigs, 0);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t c = 0; c < all.size(); ++c) {
            if (all[c].kind != Kind::Read) continue;
            const QString audio = sounds.file(all[c].recording, "wav");
            const QString expected = dir.filePath(QStringLiteral("expected-%1.txt").arg(c));
            for (std::size_t n = 0; n < timedConfigs; ++n) {
                const std::size_t k = (std::size_t(round) + n) % timedConfigs;
                const CoreResult r =
                    runCore(k == 0 ? core : configs[k].program, audio, k == 0 ? QString() : expected);
                double& best = cpu[k][all[c].recording];
                best = best > 0 ? std::min(best, r.timed.cpuSeconds) : r.timed.cpuSeconds;
                peak[k] = std::max(peak[k], r.timed.peakMegabytes);
            }
        }
    }
    std::printf("\n%-14s %14s %22s %18s %18s\n", "", "plain", "expected, no near", "shipped",
                timedConfigs > 3 ? "before" : "");
    for (const auto& [recording, seconds] : cpu[0]) {
        std::printf("%-14s %12.2f s %20.2f s %16.2f s", qPrintable(recording), seconds, cpu[1][recording],
                    cpu[2][recording]);
        if (timedConfigs > 3) std::printf(" %16.2f s", cpu[3][recording]);
        std::printf("\n");
    }
    std::vector<double> total(timedConfigs, 0);
    for (std::size_t k = 0; k < timedConfigs; ++k)
        for (const auto& [recording, seconds] : cpu[k])
            total[k] += seconds;
    std::printf("%-14s %12.2f s %20.2f s %16.2f s", "cpu, whole core", total[0], total[1], total[2]);
    if (timedConfigs > 3) std::printf(" %16.2f s", total[3]);
    std::printf("   ratios %.2f and %.2f of plain (limit 1.30)", total[1] / total[0], total[2] / total[0]);
    if (timedConfigs > 3) std::printf("; shipped %.2f of before", total[2] / total[3]);
    std::printf("\n%-14s %11.1f MB %19.1f MB %15.1f MB", "peak memory", peak[0], peak[1], peak[2]);
    if (timedConfigs > 3) std::printf(" %15.1f MB", peak[3]);
    std::printf("\n");
    // The passages share a few words with what was read ("he", "ill-disposed"): their
    // score for a perfect transcript of the reading is the floor of any recogniser.
    double deservedMean = 0;
    int deservedMax = 0, passages = 0;
    for (const Case& c : all)
        if (c.kind == Kind::Passage) {
            const int score =
                vx::comparetranscripts(reference(c.reference).lines, {textOf(c.recording)}, true).score;
            deservedMean += score;
            deservedMax = std::max(deservedMax, score);
            ++passages;
        }
    std::printf("\nPassages not read, scored against a perfect transcript of what was read: %.0f%% / %d%%\n",
                deservedMean / std::max(1, passages), deservedMax);
    std::printf(
        "\nLimits: false alarms <= 1%%, doubtful <= 5%%, near caught >= 85%%, distinct/skip caught as "
        "before, passage not read <= 20%%, cpu <= 1.3 x plain\n");
    return 0; // the figures are printed; timing noise on a shared machine should not fail a build
}
