// Where the speech core's word record (/words) puts each word, against a forced
// alignment of the same audio by pocketsphinx_continuous (a JSGF grammar of the
// sentence, -time yes, the whole sentence as one utterance), and what the record costs.
//
// Recordings, made now with sox from the LibriVox sentences of pocketsphinx-testdata,
// with a quiet hiss in the pauses:
//   - "between": the five sentences, pauses of 1.0, 0.6, 1.5, 0.8, 0.55 and 1.0 s around
//     them;
//   - "inside": two sentences, each with a pause inside it after a word (1.2 s in one,
//     0.58 s in the other, just over the half second after which the detector falls
//     silent), 1 s between them.
// Each word's place is the forced alignment of its sentence alone, moved to where the
// sentence (and the part after a pause inside it) lies in the recording.
//
// Rows, side by side: the core on 1 and 2 recognisers, plainly and listening for the
// sentences' text (/expect, as answers are heard), and pocketsphinx_continuous's own
// times on the same recording (-time yes, its defaults). For each: of the words heard
// as in the alignment (matched in order), how many start within 60 ms and end within
// 80 ms of the alignment. Then the core's CPU time with /words against without, best
// of several interleaved rounds.
//
// usage: bench_wordtimes [rounds]      (default 5)

#include "corerunner.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>

using namespace vx::bench;

namespace {

const QString dataFolder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");
const QString prefix = QStringLiteral("sense_and_sensibility_01_austen_64kb-");
const QString core = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe");

struct Word
{
    QString word; // lower case, letters and apostrophes
    double startMs = 0, endMs = 0;
};
using Words = std::vector<Word>;

QString bare(const QString& word)
{
    return word.toLower().remove(QRegularExpression("\\(\\d+\\)$")).remove(QRegularExpression("[^a-z']"));
}

std::map<QString, QString> sentenceTexts()
{
    std::map<QString, QString> texts;
    QFile transcription(dataFolder + "transcription");
    if (!transcription.open(QIODevice::ReadOnly)) return texts;
    const QRegularExpression line(QStringLiteral("^<s> (.*) </s> \\(") + prefix +
                                  QStringLiteral("([^)]+)\\)"));
    for (const QString& text : QString::fromUtf8(transcription.readAll()).split('\n'))
        if (const auto match = line.match(text); match.hasMatch())
            texts[match.captured(2)] = match.captured(1);
    return texts;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(300000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool sox(const QStringList& arguments)
{
    return QProcess::execute("sox", arguments) == 0;
}

// pocketsphinx_continuous's "-time yes" lines: word, start and end in seconds (the end
// is the start of its last frame), fillers and sentence marks left out.
Words timesPrinted(const QString& output, double offsetMs = 0)
{
    Words words;
    const QRegularExpression line("^(\\S+) (\\d+\\.\\d+) (\\d+\\.\\d+) \\S+$");
    for (const QString& text : output.split('\n'))
        if (const auto match = line.match(text); match.hasMatch()) {
            const QString word = match.captured(1);
            if (word.startsWith('<') || word.startsWith('[') || word.startsWith('+')) continue;
            words.push_back({bare(word), offsetMs + match.captured(2).toDouble() * 1000,
                             offsetMs + match.captured(3).toDouble() * 1000 + 10});
        }
    return words;
}

Words forcedAlignment(const QTemporaryDir& dir, const QString& id, const QString& text)
{
    const QString grammar = dir.filePath(id + ".gram");
    QFile file(grammar);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(("#JSGF V1.0;\ngrammar sentence;\npublic <sentence> = " + text + ";\n").toUtf8());
    file.close();
    return timesPrinted(run("/usr/bin/pocketsphinx_continuous",
                            {"-infile", dataFolder + prefix + id + ".wav", "-jsgf", grammar, "-time", "yes",
                             "-remove_silence", "no", "-logfn", "/dev/null"}));
}

double seconds(const QString& wav)
{
    return run("/usr/bin/soxi", {"-D", wav}).trimmed().toDouble();
}

// A recording of parts, and where each aligned word lies in it.
struct Recording
{
    QString wav;
    Words words;
    QStringList expected; // the sentences' texts, for /expect
};

struct Part
{
    QString id;         // a sentence, or empty for a pause
    double seconds = 0; // a pause's length
    double fromMs = 0;  // the part of the sentence: from ...
    double toMs = 0;    // ... to (0: its end)
};

Recording record(const QTemporaryDir& dir, const QString& name, const std::vector<Part>& parts,
                 const std::map<QString, Words>& aligned, const std::map<QString, QString>& texts)
{
    Recording recording;
    QStringList files;
    double atMs = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        const QString file = dir.filePath(QStringLiteral("%1-%2.wav").arg(name).arg(i));
        if (part.id.isEmpty()) {
            sox({"-R", "-n", "-r", "16000", "-b", "16", "-c", "1", file, "synth",
                 QString::number(part.seconds), "whitenoise", "vol", "0.003"});
        } else {
            QStringList trim = {"trim", QString::number(part.fromMs / 1000.0, 'f', 3)};
            if (part.toMs > 0) trim << "=" + QString::number(part.toMs / 1000.0, 'f', 3);
            sox(QStringList{dataFolder + prefix + part.id + ".wav", file} + trim);
            for (const Word& word : aligned.at(part.id))
                if (word.startMs >= part.fromMs && (part.toMs <= 0 || word.endMs <= part.toMs + 5))
                    recording.words.push_back(
                        {word.word, word.startMs - part.fromMs + atMs, word.endMs - part.fromMs + atMs});
            if (part.fromMs == 0) recording.expected << texts.at(part.id);
        }
        atMs += seconds(file) * 1000;
        files << file;
    }
    recording.wav = dir.filePath(name + ".wav");
    sox(files + QStringList{recording.wav});
    return recording;
}

struct Agreement
{
    int words = 0, matched = 0, starts = 0, ends = 0;

    void add(const Words& aligned, const Words& heard)
    {
        const std::size_t n = aligned.size(), m = heard.size();
        std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                common[i][j] = aligned[i].word == heard[j].word
                                   ? common[i + 1][j + 1] + 1
                                   : std::max(common[i + 1][j], common[i][j + 1]);
        words += int(n);
        for (std::size_t i = 0, j = 0; i < n && j < m;) {
            if (aligned[i].word == heard[j].word) {
                ++matched;
                starts += std::abs(heard[j].startMs - aligned[i].startMs) <= 60;
                ends += std::abs(heard[j].endMs - aligned[i].endMs) <= 80;
                ++i, ++j;
            } else if (common[i + 1][j] >= common[i][j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
};

Words coreWords(const QTemporaryDir& dir, const Recording& recording, int threads, bool expect,
                Timed* timed = nullptr)
{
    const QString record = dir.filePath("words.tsv"), expected = dir.filePath("expected.txt");
    QFile::remove(record);
    QStringList arguments = {"/runid:6", "/key:", "/region:", "/filename:" + recording.wav, "/lang:en-US"};
    FinalsListener listener;
    arguments << QStringLiteral("/port:%1").arg(listener.port());
    if (expect) {
        QFile file(expected);
        if (file.open(QIODevice::WriteOnly)) file.write(recording.expected.join('\n').toUtf8());
        arguments << "/expect:" + expected;
    }
    arguments << "/words:" + record << QStringLiteral("/threads:%1").arg(threads);
    const Timed t = runTimed(QStringList{core} + arguments);
    if (timed) *timed = t;
    listener.drainLines();
    Words words;
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly)) return words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 5)
            words.push_back({bare(QString::fromUtf8(fields[1])), fields[2].toDouble(), fields[3].toDouble()});
    }
    return words;
}

// pocketsphinx_continuous cuts the recording into utterances itself and prints each
// word's time from its own offset.
Words continuousWords(const Recording& recording)
{
    return timesPrinted(run("/usr/bin/pocketsphinx_continuous",
                            {"-infile", recording.wav, "-time", "yes", "-logfn", "/dev/null"}));
}

void printRow(const char* way, const Agreement& a)
{
    std::printf("| %-44s | %3d / %3d | %5.1f %% (%d) | %5.1f %% (%d) |\n", way, a.matched, a.words,
                a.matched ? 100.0 * a.starts / a.matched : 0.0, a.starts,
                a.matched ? 100.0 * a.ends / a.matched : 0.0, a.ends);
}

double cpuOf(const QTemporaryDir& dir, const Recording& recording, int threads, bool words)
{
    QStringList arguments = {core,         "/runid:6", "/key:", "/region:", "/filename:" + recording.wav,
                             "/lang:en-US"};
    FinalsListener listener;
    arguments << QStringLiteral("/port:%1").arg(listener.port());
    if (words) arguments << "/words:" + dir.filePath("cost.tsv");
    arguments << QStringLiteral("/threads:%1").arg(threads);
    const Timed t = runTimed(arguments);
    listener.drainLines();
    return t.cpuSeconds;
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const std::map<QString, QString> texts = sentenceTexts();
    if (texts.size() < 5) {
        std::fprintf(stderr, "the LibriVox sentences of pocketsphinx-testdata are missing\n");
        return 1;
    }
    std::map<QString, Words> aligned;
    for (const auto& [id, text] : texts)
        aligned[id] = forcedAlignment(dir, id, text);
    // A word boundary near the middle of each split sentence, as the alignment has it.
    const auto boundary = [&](const QString& id) { return aligned[id][aligned[id].size() / 2].endMs; };

    const Recording between = record(dir, "between",
                                     {{{}, 1.0},
                                      {"0870"},
                                      {{}, 0.6},
                                      {"0880"},
                                      {{}, 1.5},
                                      {"0890"},
                                      {{}, 0.8},
                                      {"0920"},
                                      {{}, 0.55},
                                      {"0930"},
                                      {{}, 1.0}},
                                     aligned, texts);
    const Recording inside = record(dir, "inside",
                                    {{{}, 1.0},
                                     {"0870", 0, 0, boundary("0870")},
                                     {{}, 1.2},
                                     {"0870", 0, boundary("0870"), 0},
                                     {{}, 1.0},
                                     {"0920", 0, 0, boundary("0920")},
                                     {{}, 0.58},
                                     {"0920", 0, boundary("0920"), 0},
                                     {{}, 1.0}},
                                    aligned, texts);

    std::printf("Word boundaries against the forced alignment (%d and %d aligned words)\n\n",
                int(between.words.size()), int(inside.words.size()));
    std::printf("| %-44s | matched   | starts within 60 ms | ends within 80 ms |\n", "");
    std::printf("|---|---|---|---|\n");
    for (const bool expect : {false, true})
        for (const int threads : {1, 2}) {
            Agreement all;
            all.add(between.words, coreWords(dir, between, threads, expect));
            all.add(inside.words, coreWords(dir, inside, threads, expect));
            const std::string way = std::string("core /words, ") + std::to_string(threads) + " recogniser" +
                                    (threads > 1 ? "s" : "") + (expect ? ", /expect" : "");
            printRow(way.c_str(), all);
        }
    Agreement continuous;
    continuous.add(between.words, continuousWords(between));
    continuous.add(inside.words, continuousWords(inside));
    printRow("pocketsphinx_continuous -time yes", continuous);

    std::printf("\nCPU time of the core with /words against without, best of %d interleaved rounds\n\n",
                rounds);
    std::printf("| recording | recognisers | without | with /words | ratio |\n|---|---|---|---|---|\n");
    for (const Recording* recording : {&between, &inside})
        for (const int threads : {1, 2}) {
            double without = std::numeric_limits<double>::max(), with = without;
            for (int r = 0; r < rounds; ++r) {
                without = std::min(without, cpuOf(dir, *recording, threads, false));
                with = std::min(with, cpuOf(dir, *recording, threads, true));
            }
            std::printf("| %s (%.1f s) | %d | %.3f s | %.3f s | %.3f |\n",
                        recording == &between ? "between" : "inside", seconds(recording->wav), threads,
                        without, with, with / without);
        }
    return 0;
}
