// vxscore over a class of ten recordings, side by side in one run with the same work
// done by hand: the converter and then the speech core on each recording, one after
// the other, each answer recognised against the reference's text ("/expect:") as vxscore
// does it. vxscore runs with --fresh (no cached transcripts) and --jobs 1 and 2.
// Rounds are interleaved; each variant counts with its fastest round.
//
// usage: bench_vxscore [rounds]      (default 2)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const QString programs = QStringLiteral(VX_PROGRAM_DIR "/");
const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");

double timed(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double seconds = clock.elapsed() / 1000.0;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        std::fprintf(stderr, "bench_vxscore: %s ended with %d\n", qPrintable(program), process.exitCode());
    return seconds;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    QTemporaryDir dir;
    QStringList recordings;
    const char* clips[] = {"0870", "0880", "0890", "0920", "0930"};
    for (int copy = 0; copy < 2; ++copy)
        for (const char* clip : clips) {
            const QString mp3 = dir.filePath(QStringLiteral("student%1-%2.mp3").arg(copy).arg(clip));
            QProcess::execute(QStringLiteral("lame"),
                              {"--quiet", "-b", "64", librivox + clip + QStringLiteral(".wav"), mp3});
            recordings << mp3;
        }
    const QString reference = dir.filePath(QStringLiteral("lesson.txt"));
    QFile text(reference);
    text.open(QIODevice::WriteOnly);
    text.write("he was not an ill disposed young man\n");
    text.close();

    QUdpSocket sink; // takes the core's datagrams when it runs by hand
    sink.bind(QHostAddress::LocalHost, 0);
    const QString port = QString::number(sink.localPort());

    double byHand = std::numeric_limits<double>::max(), jobs1 = byHand, jobs2 = byHand;
    for (int round = 0; round < rounds; ++round) {
        double total = 0;
        for (const QString& mp3 : recordings) {
            const QString wav = mp3.chopped(4) + QStringLiteral(".wav");
            total += timed(programs + "mp3towav.exe", {mp3, wav});
            total += timed(programs + "nimbrelspeechcore.exe",
                           {"/runid:6", "/key:", "/region:", "/filename:" + wav, "/lang:en-US",
                            "/port:" + port, "/expect:" + reference});
            QFile::remove(wav);
            sink.readAll();
        }
        byHand = std::min(byHand, total);
        const QStringList common =
            QStringList{"--lang", "en", "--fresh", "--csv", dir.filePath("out.csv"), reference} + recordings;
        jobs1 = std::min(jobs1, timed(programs + "vxscore", QStringList{"--jobs", "1"} + common));
        jobs2 = std::min(jobs2, timed(programs + "vxscore", QStringList{"--jobs", "2"} + common));
        std::printf("round %d: by hand %.2f s, vxscore --jobs 1 %.2f s, --jobs 2 %.2f s\n", round + 1, total,
                    jobs1, jobs2);
    }
    std::printf("\nten recordings, best of %d rounds\n", rounds);
    std::printf("  converter + core by hand, one after the other: %6.2f s\n", byHand);
    std::printf("  vxscore --jobs 1:                              %6.2f s  (%.2f x by hand)\n", jobs1,
                jobs1 / byHand);
    std::printf("  vxscore --jobs 2:                              %6.2f s  (%.2f x faster than --jobs 1)\n",
                jobs2, jobs1 / jobs2);
    return 0;
}
