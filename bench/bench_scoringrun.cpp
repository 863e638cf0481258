// One scoring run in the main window, offscreen, from OK to the score: a 25-second
// English answer (the five LibriVox recordings of pocketsphinx-testdata as one MP3)
// against a reference text, transcribed afresh each time ("忽略缓存" ticked). Side by
// side in one run with the speech core alone on the same WAV and the same expected text
// (the reference, as the run hands it over with "/expect:"), the time the run may
// take being that plus its fixed pause after the core (500 ms) plus one second.
// Rounds are interleaved; each counts with its fastest round.
//
// Ends speech cores by name, as the run does: run it through
// tests/common/run-isolated.sh (the run_bench_scoringrun target does).
//
// usage: bench_scoringrun [rounds]      (default 3)

#include "app/startup.h"
#include "player/playerwindow.h"
#include "run/selectdialog.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const QString programs = QStringLiteral(VX_PROGRAM_DIR "/");
const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");

double coreAlone(const QString& wav, const QString& expected, quint16 port)
{
    QProcess core;
    core.setStandardOutputFile(QProcess::nullDevice());
    core.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    core.start(programs + "nimbrelspeechcore.exe",
               {"/runid:6", "/key:", "/region:", "/filename:" + wav, "/lang:en-US",
                "/port:" + QString::number(port), "/expect:" + expected});
    core.waitForFinished(-1);
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    QDir::setCurrent(folder);
    QDir(folder).mkdir("mp3files");
    QFile::link(programs + "nimbrelspeechcore.exe", folder + "nimbrelspeechcore.exe");
    QFile::link(programs + "mp3towav.exe", folder + "mp3towav.exe");
    const QString wav = folder + "mp3files/answer.wav";
    const QString answer = folder + "mp3files/answer.mp3";
    QStringList clips;
    for (const char* clip : {"0870", "0880", "0890", "0920", "0930"})
        clips << librivox + clip + ".wav";
    QProcess::execute("sox", clips + QStringList{wav});
    QProcess::execute("lame", {"--quiet", "-b", "64", wav, answer});
    const QString reference = folder + "mp3files/lesson.txt";
    QFile text(reference);
    text.open(QIODevice::WriteOnly);
    text.write("he was not an ill disposed young man\r\nhe might even have been made amiable himself\r\n");
    text.close();

    vx::StderrMessageSink messages;
    vx::AppContext context;
    context.programFolder = folder;
    context.programPath = folder + "voxmira";
    context.messages = &messages;
    context.udpPort = 0;
    auto main = vx::createWindows(context);
    main->show();
    Tfrmselectfile* dialog = main->selectFileDialog();

    QUdpSocket sink; // takes the datagrams of the core run alone, away from the window's
    sink.bind(QHostAddress::LocalHost, 0);
    double alone = std::numeric_limits<double>::max(), run = alone;
    for (int round = 0; round < rounds; ++round) {
        const double core = coreAlone(wav, reference, sink.localPort());
        while (sink.hasPendingDatagrams())
            sink.readDatagram(nullptr, 0);
        QElapsedTimer clock;
        QTimer::singleShot(0, dialog, [&] {
            dialog->txtmp3file->setText(answer);
            dialog->txttextfile->setText(reference);
            dialog->cbmustai->setChecked(true);
            clock.start();
            dialog->cmdok->click();
        });
        main->cmdselect_eng->click();
        const double scored = clock.elapsed() / 1000.0;
        alone = std::min(alone, core);
        run = std::min(run, scored);
        std::printf("round %d: core alone %.2f s, run from OK to score %.2f s (%s)\n", round + 1, core,
                    scored, qPrintable(main->lblscore->text().simplified()));
    }
    const double allowed = alone + 0.5 + 1.0;
    std::printf("\n25-second answer, best of %d rounds\n", rounds);
    std::printf("  speech core alone on the WAV:       %6.2f s\n", alone);
    std::printf("  run from OK to the score:           %6.2f s\n", run);
    std::printf("  allowed (core + 0.5 s pause + 1 s): %6.2f s  -> %s\n", allowed,
                run <= allowed ? "within" : "OVER");
    return 0;
}
