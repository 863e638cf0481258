// Where the doubtful mark's default comes from: the confidence (the recogniser's lattice
// posterior, from the core's word record) of every word of recordings read exactly as
// written, and the share of those correctly read words that each threshold would mark
// doubtful; beside it, for near misses (the text asks for a word the reader did not say,
// one that sounds almost alike), the share of the misread words that pass as read and
// that the same threshold marks. Side by side: answers heard against their text
// (/expect, as the window and vxscore hear them) and plain recognition.
//
// Recordings read as written, all of Debian's: the LibriVox sentences and the cards of
// pocketsphinx-testdata, and the ALSA voices of alsa-utils ("Front Left", ...). Each is
// aligned with its text by the project's alignment (transcriptalignment), its units tied
// to the word record (answertimes), and a reference word counts as doubtful exactly as
// the view counts it (doubtfulwords).
//
// The default is the highest threshold of the grid at which at most 5 % of the correctly
// read words are doubtful, heard against their text.
//
// usage: bench_doubtfulwords

#include "answertimes.h"
#include "corerunner.h"
#include "doubtfulwords.h"
#include "transcriptalignment.h"
#include "wordtimes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <vector>

using namespace vx::bench;

namespace {

const QString core = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe");
const QString data = QStringLiteral("/usr/share/pocketsphinx/test/data/");

struct Reading
{
    QString audio;
    QString text;     // what was said
    QString expected; // what the reference asks for; empty: the text itself
};

// "<s> words </s> (id)" lines of a transcription file, by id.
std::map<QString, QString> transcription(const QString& path)
{
    std::map<QString, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return texts;
    const QRegularExpression line(QStringLiteral("^<s>\\s*(.*?)\\s*</s>\\s*\\(([^)]+)\\)"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split('\n'))
        if (const auto match = line.match(text); match.hasMatch())
            texts[match.captured(2)] = match.captured(1);
    return texts;
}

std::vector<Reading> readings()
{
    std::vector<Reading> all;
    for (const auto& [id, text] : transcription(data + "librivox/transcription"))
        all.push_back({data + "librivox/" + id + ".wav", text, {}});
    for (const auto& [id, text] : transcription(data + "cards/cards.transcription"))
        all.push_back({data + "cards/" + id + ".wav", text, {}});
    for (const QString& voice : QDir("/usr/share/sounds/alsa").entryList({"*_*.wav"}))
        all.push_back({"/usr/share/sounds/alsa/" + voice,
                       QString(voice).remove(".wav").replace('_', ' ').toLower(),
                       {}});
    return all;
}

// The LibriVox sentences with one word replaced by one that sounds almost alike.
std::vector<Reading> nearMisses()
{
    const char* edits[][3] = {
        {"0870", "power", "tower"},     {"0870", "leisure", "pleasure"}, {"0880", "man", "men"},
        {"0880", "not", "now"},         {"0890", "cold", "bold"},        {"0920", "respectable", "respected"},
        {"0920", "married", "carried"}, {"0930", "himself", "herself"},  {"0930", "made", "may"}};
    const auto texts = transcription(data + "librivox/transcription");
    std::vector<Reading> all;
    for (const auto& [number, word, by] : edits) {
        const QString id = "sense_and_sensibility_01_austen_64kb-" + QString(number);
        QString expected = texts.at(id);
        expected.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word)), by);
        all.push_back({data + "librivox/" + id + ".wav", texts.at(id), expected});
    }
    return all;
}

struct Heard
{
    vx::UnitAlignment alignment; // of the reference, with the answer's times
    bool ok = false;
};

Heard hear(const Reading& r, bool againstText, const QTemporaryDir& dir)
{
    static int file = 0;
    const QString reference = r.expected.isEmpty() ? r.text : r.expected;
    const QString expected = dir.filePath(QStringLiteral("expected-%1.txt").arg(++file));
    const QString words = dir.filePath(QStringLiteral("words-%1.tsv").arg(file));
    QFile text(expected);
    text.open(QIODevice::WriteOnly);
    text.write(reference.toUtf8() + '\n');
    text.close();
    FinalsListener listener;
    QStringList command = {core,
                           "/runid:6",
                           "/key:",
                           "/region:",
                           "/filename:" + r.audio,
                           "/lang:en-US",
                           QStringLiteral("/port:%1").arg(listener.port())};
    if (againstText) command << "/expect:" + expected;
    command << "/words:" + words;
    const Timed timed = runTimed(command);
    const QStringList finals = listener.drainLines();
    QFile record(words);
    if (timed.status != 0 || !record.open(QIODevice::ReadOnly)) return {};
    const std::optional<vx::WordTimes> times = vx::parseWordTimes(record.readAll());
    if (!times) return {};
    return {vx::alignTranscripts({reference}, finals, true, times), true};
}

const std::vector<double> grid = {0.02, 0.04, 0.06, 0.08, 0.1, 0.12, 0.14, 0.16, 0.18,
                                  0.2,  0.3,  0.4,  0.5,  0.6, 0.7,  0.8,  0.9,  0.95};

struct Tally
{
    int words = 0;                 // reference words read correctly
    std::vector<int> doubtful;     // of them, doubtful at each threshold
    int misread = 0, passed = 0;   // near misses: words not said; of them matched anyway
    std::vector<int> passedMarked; // the passed ones marked doubtful at each threshold
    int failed = 0;

    Tally() : doubtful(grid.size()), passedMarked(grid.size()) {}

    void addReading(const Heard& h)
    {
        for (const vx::AlignmentStep& step : h.alignment.steps) {
            if (step.reference < 0) continue;
            ++words;
            for (size_t t = 0; t < grid.size(); ++t)
                doubtful[t] += vx::isDoubtful(h.alignment, step, grid[t]);
        }
    }

    // The reference word that was replaced is the one the reader did not say.
    void addNearMiss(const Heard& h, const Reading& r)
    {
        const QStringList said = r.text.split(' '), asked = r.expected.split(' ');
        for (const vx::AlignmentStep& step : h.alignment.steps) {
            if (step.reference < 0 || step.reference >= said.size() ||
                said[step.reference] == asked[step.reference])
                continue;
            ++misread;
            if (step.op != vx::AlignmentOp::Match) continue;
            ++passed;
            for (size_t t = 0; t < grid.size(); ++t)
                passedMarked[t] += vx::isDoubtful(h.alignment, step, grid[t]);
        }
    }
};

double percent(int part, int whole)
{
    return whole ? 100.0 * part / whole : 0;
}

} // namespace

int main()
{
    if (!QFile::exists(core) || !QFile::exists(data + "cards/001.wav")) {
        std::fprintf(stderr, "needs pocketsphinx-testdata and the built core\n");
        return 2;
    }
    QTemporaryDir dir;
    const std::vector<Reading> read = readings(), near = nearMisses();
    Tally tallies[2]; // plain, against the text
    for (int against = 0; against < 2; ++against) {
        for (const Reading& r : read) {
            const Heard h = hear(r, against, dir);
            h.ok ? tallies[against].addReading(h) : void(++tallies[against].failed);
        }
        for (const Reading& r : near) {
            const Heard h = hear(r, against, dir);
            h.ok ? tallies[against].addNearMiss(h, r) : void(++tallies[against].failed);
        }
    }
    std::printf("%zu recordings read as written (LibriVox, cards, ALSA voices), %zu near misses (LibriVox)\n",
                read.size(), near.size());
    for (int against = 1; against >= 0; --against)
        std::printf("%s: %d words read; near misses: %d misread, %d passed as read; %d runs failed\n",
                    against ? "heard against the text" : "plain recognition", tallies[against].words,
                    tallies[against].misread, tallies[against].passed, tallies[against].failed);
    std::printf("\n%9s  %-34s  %-34s\n", "", "correctly read words doubtful", "passed near misses marked");
    std::printf("%9s  %16s %17s  %16s %17s\n", "below", "against the text", "plain", "against the text",
                "plain");
    double chosen = 0;
    for (size_t t = 0; t < grid.size(); ++t) {
        const Tally &e = tallies[1], &p = tallies[0];
        const double share = percent(e.doubtful[t], e.words);
        if (share <= 5.0) chosen = grid[t];
        std::printf("%9.2f  %8.1f%% (%3d) %9.1f%% (%3d)  %8.1f%% (%3d) %9.1f%% (%3d)\n", grid[t], share,
                    e.doubtful[t], percent(p.doubtful[t], p.words), p.doubtful[t],
                    percent(e.passedMarked[t], e.passed), e.passedMarked[t],
                    percent(p.passedMarked[t], p.passed), p.passedMarked[t]);
    }
    std::printf(
        "\nHighest threshold with at most 5 %% of correctly read words doubtful (against the text): %.2f\n"
        "The shipped default (defaultDoubtfulBelow): %.2f\n",
        chosen, vx::defaultDoubtfulBelow);
    return 0;
}
