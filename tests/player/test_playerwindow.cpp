// The player window on the null audio output: creation, load, waveforms, playback with
// silence skipping, seeking, volume and the reference strip. Recordings are made with
// sox and lame at test time.

#include "app/startup.h"
#include "player/filelistbox.h"
#include "player/playerwindow.h"
#include "player/wavestrip.h"
#include "shell/mainwindow.h"
#include "widgets/captionpanel.h"

#include "audiooutput.h"
#include "bass.h"
#include "levelenvelope.h"
#include "nulloutput.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "testfiles.h"

#include <cmath>
#include <memory>

namespace {

// sox synthesises: a list of (seconds, tone or silence) pieces, written as MP3 or WAV.
bool makeRecording(const QString& path, const QList<QPair<double, bool>>& pieces, int channels = 1,
                   double gain = 1.0)
{
    QStringList parts;
    QTemporaryDir tmp;
    int i = 0;
    for (const auto& [seconds, tone] : pieces) {
        const QString part = tmp.filePath(QStringLiteral("p%1.wav").arg(i++));
        QStringList args{"-n",   "-r",  "44100", "-c",    QString::number(channels),
                         "-b",   "16",  part,    "synth", QString::number(seconds),
                         "sine", "1000"};
        args << "vol" << QString::number(tone ? gain : 0.0);
        if (QProcess::execute("sox", args) != 0) return false;
        parts << part;
    }
    const QString wav = path.endsWith(".wav") ? path : tmp.filePath("all.wav");
    if (QProcess::execute("sox", parts + QStringList{wav}) != 0) return false;
    return path.endsWith(".wav") || QProcess::execute("lame", {"--quiet", "-b", "128", wav, path}) == 0;
}

struct Player
{
    QTemporaryDir dir;
    vx::RecordingMessageSink messages;
    vx::AppContext context;
    vx::audio::NullOutput* clock = nullptr;
    std::unique_ptr<Tfrmmainai> main;
    Tfrmcutplayer* player = nullptr;

    // `settle`: handle the events the start posts (with "/export" that is the activation).
    explicit Player(QStringList arguments = {}, bool withFolder = true, bool settle = true)
    {
        QDir::setCurrent(dir.path());
        context.programFolder = dir.path() + '/';
        context.programPath = context.programFolder + "voxmira";
        context.arguments = arguments;
        context.messages = &messages;
        context.udpPort = 0;
        if (withFolder) QDir(dir.path()).mkdir("mp3files");
        auto output = std::make_unique<vx::audio::NullOutput>();
        clock = output.get();
        vx::audio::installOutput(std::move(output));
        main = vx::createWindows(context);
        player = main->playerWindow();
        player->resize(1031, 648);
        player->show();
        if (settle) QCoreApplication::processEvents();
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    void load(const QString& path)
    {
        player->requestedFile = path;
        player->cmdopenClick(Tfrmcutplayer::Sender::None);
    }

    double positionSeconds() const
    {
        const HSTREAM s = player->recording.stream;
        return BASS_ChannelBytes2Seconds(s, BASS_ChannelGetPosition(s, BASS_POS_BYTE));
    }
};

} // namespace

class TestPlayerWindow : public QObject
{
    Q_OBJECT

private slots:
    void creationAppliesSwitchesAndDefaults()
    {
        Player app({"/VOLUME:500", "/balance:5"});
        Tfrmcutplayer* p = app.player;
        QCOMPARE(p->TrackBar1->value(), 500);
        QCOMPARE(p->Label2->text(), QStringLiteral("500"));
        QCOMPARE(p->cb_lr->currentIndex(), -1);
        QVERIFY(p->windowTitle().startsWith(QStringLiteral("疾播——更快的播放器 Ver:")));
        QCOMPARE(p->Shape1->geometry().left(), -1);
        QCOMPARE(p->Shape1->width(), 3);
        QCOMPARE(p->TBvolume->maximum(), 40);
        QCOMPARE(p->TBvolume->value(), 40);
        QCOMPARE(p->lblvolume->text(), QStringLiteral("音量")); // no volume call at creation
        QVERIFY(p->Paneltools->isHidden());
        QVERIFY(p->audioReady);
        QVERIFY(app.messages.messages.empty());
    }

    void missingRecordingsFolderIsCreatedAndNamed()
    {
        Player app({}, false);
        const QString folder = app.context.programFolder + "mp3files";
        QVERIFY(QDir(folder).exists());
        QCOMPARE(app.messages.messages.size(), size_t(1));
        QCOMPARE(app.messages.messages[0].text,
                 QStringLiteral("提示：请将mp3文件放到 mp3files文件夹: ") + folder);
        QCOMPARE(app.messages.messages[0].caption, QStringLiteral("提示"));
        QCOMPARE(app.messages.messages[0].icon, vx::MessageIcon::Information);
        QCOMPARE(app.player->FileListBox1->directory(), folder);
        QCOMPARE(app.player->FileListBox1->count(), 0);
    }

    void moreButtonTogglesTheToolsPanel()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        QTest::mouseClick(p->cmdmore, Qt::LeftButton);
        QVERIFY(!p->Paneltools->isHidden());
        QCOMPARE(p->Panel7->height(), 100);
        QCOMPARE(p->Panelteacher->height(), 100);
        QTest::mouseClick(p->cmdmore, Qt::LeftButton);
        QVERIFY(p->Paneltools->isHidden());
        QCOMPARE(p->Panel7->height(), p->height() / 2 - 1);
        QCOMPARE(p->Panelteacher->height(), p->height() / 2 - 1);
    }

    void loadMeasuresDrawsLabelsAndPlays()
    {
        Player app;
        const QString path = app.file("答案 one.mp3");
        QVERIFY(makeRecording(path, {{1.0, true}, {3.0, false}, {1.0, true}}));
        app.load(path);
        Tfrmcutplayer* p = app.player;
        QCOMPARE(int(p->recording.envelope.size()), 251);
        QCOMPARE(p->recording.envelope.back(), vx::kEndOfDataWord);
        QCOMPARE(p->recording.seconds, 5);
        QCOMPARE(p->lblfilename->text(), QStringLiteral("答案 one.mp3"));
        QCOMPARE(p->lblmp3info->text(), QStringLiteral("时长：0:5"));
        QCOMPARE(p->lblvolume->text(), QStringLiteral("音量: 100"));
        QCOMPARE(BASS_ChannelIsActive(p->recording.stream), DWORD(BASS_ACTIVE_PLAYING));
        QCOMPARE(p->PaintBox1->picture().width(), 251);
        // The tone is loud in the loud colour, the pause quiet in the quiet colour.
        const QImage picture = p->PaintBox1->picture();
        QCOMPARE(picture.pixel(10, picture.height() / 2 - 1), QColor(0, 255, 0).rgb());
        QCOMPARE(picture.pixel(100, picture.height() / 2 - 1), QColor(255, 255, 255).rgb());
    }

    void failedLoadChangesNothingButTheStream()
    {
        Player app;
        const QString good = app.file("good.mp3");
        QVERIFY(makeRecording(good, {{2.0, true}}));
        app.load(good);
        const QImage picture = app.player->PaintBox1->picture();
        QFile text(app.file("text.mp3"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is not audio\n");
        text.close();
        app.load(text.fileName());
        Tfrmcutplayer* p = app.player;
        QCOMPARE(p->recording.stream, HSTREAM(0));
        QCOMPARE(p->recording.currentFile, text.fileName());
        QCOMPARE(int(p->recording.envelope.size()), 101);
        QCOMPARE(p->lblfilename->text(), QStringLiteral("good.mp3"));
        QCOMPARE(p->PaintBox1->picture(), picture);
        p->cmdplayClick(); // nothing to play, nothing breaks
        p->Timer1Timer();
        app.load(app.file("missing.mp3"));
        QCOMPARE(p->lblmp3info->text(), QStringLiteral("时长：0:2"));
    }

    // What the user does while an analysis hands control to pending events runs inside
    // it: here a single-shot timer that fires at the analysis's first hand-over.
    void failedLoadCuttingIntoAnAnalysisKeepsTheOldWaveform()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        const QString good = app.file("good.mp3");
        const QString longer = app.file("longer.wav");
        QVERIFY(makeRecording(good, {{2.0, true}}));
        QVERIFY(makeRecording(longer, {{20.0, true}}));
        app.load(good);
        const QImage picture = p->PaintBox1->picture();
        p->analysisHandOver = std::chrono::milliseconds(0);
        bool cut = false;
        QTimer::singleShot(0, p, [&] {
            cut = true;
            app.load(app.file("missing.mp3"));
        });
        app.load(longer);
        QVERIFY(cut);
        QCOMPARE(int(p->recording.envelope.size()), 101);
        QCOMPARE(p->PaintBox1->picture(), picture); // not the waiting caption for good
    }

    void thresholdMovedDuringAnAnalysisWaitsForTheNewEnvelope()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        const QString first = app.file("first.wav");
        const QString second = app.file("second.wav");
        QVERIFY(makeRecording(first, {{2.0, true}}));
        QVERIFY(makeRecording(second, {{20.0, true}}));
        app.load(first);
        p->analysisHandOver = std::chrono::milliseconds(0);
        bool waiting = false;
        QTimer::singleShot(0, p, [&] {
            QTest::keyClick(p->TrackBar1, Qt::Key_Right); // the user moves the threshold
            waiting = p->PaintBox1->picture().isNull();
        });
        app.load(second);
        QVERIFY2(waiting, "the previous recording was drawn over the waiting caption");
        QCOMPARE(p->PaintBox1->picture().width(), 20 * 50 + 1);
    }

    void playPressedDuringAnAnalysisDoesNotSkipOnTheOldEnvelope()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        const QString quiet = app.file("quiet.wav");
        const QString next = app.file("next.wav");
        QVERIFY(makeRecording(quiet, {{2.0, false}}));
        QVERIFY(makeRecording(next, {{1.0, false}, {20.0, true}}));
        app.load(quiet);
        p->analysisHandOver = std::chrono::milliseconds(0);
        bool ticked = false;
        QTimer::singleShot(0, p, [&] {
            p->cmdplayClick();
            app.clock->advanceMs(200);
            p->Timer1Timer();
            ticked = true;
        });
        app.load(next);
        QVERIFY(ticked);
        QVERIFY2(p->Memo2->toPlainText().isEmpty(), qPrintable(p->Memo2->toPlainText()));
        QCOMPARE(BASS_ChannelIsActive(p->recording.stream), DWORD(BASS_ACTIVE_PLAYING));
    }

    void newerReferenceClickWinsOverARunningAnalysis()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        const QString first = app.file("first.wav");
        const QString second = app.file("second.wav");
        QVERIFY(makeRecording(first, {{30.0, true}}));
        QVERIFY(makeRecording(second, {{3.0, true}}));
        p->analysisHandOver = std::chrono::milliseconds(0);
        p->cmdteacherHelpKeyword = first;
        p->cmdteacher->setChecked(true);
        bool cut = false;
        QTimer::singleShot(0, p, [&] {
            cut = true;
            p->cmdteacherHelpKeyword = second;
            p->cmdteacherClick(false);
        });
        p->cmdteacherClick(false);
        QVERIFY(cut);
        QCOMPARE(int(p->teacherEnvelope.size()), 3 * 50 + 1);
        QCOMPARE(p->lblmp3info_teacher->text(), QStringLiteral("second.wav"));
        QCOMPARE(p->lblteachertime->text(), QStringLiteral("  时长：0:3"));
        QCOMPARE(p->PaintBox2->picture().width(), 3 * 50 + 1);
    }

    void activationLoadsTheStartRecordingAndAppliesThePan()
    {
        // With "/export" the activation runs once right after start, with no user action,
        // and ends the program's event loop (the application's own, which also leaves no
        // pending quit behind for the tests that follow).
        QTemporaryDir elsewhere;
        const QString requested = elsewhere.filePath("requested.mp3");
        QVERIFY(makeRecording(requested, {{1.0, true}}));
        Player exporting({"/file:" + requested, "/export"}, true, false);
        QTimer neverEnded; // stopped with the test, so it cannot end a later loop
        neverEnded.setSingleShot(true);
        neverEnded.callOnTimeout([] { QCoreApplication::exit(1); });
        neverEnded.start(20000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(exporting.player->recording.currentFile, requested);
        QCOMPARE(int(exporting.player->recording.envelope.size()), 51);

        Player app({"/balance:1"});
        Tfrmcutplayer* p = app.player;
        QVERIFY(makeRecording(app.file("demo.Mp3"), {{2.0, true}}));
        p->FormActivate();
        QCOMPARE(p->recording.currentFile, app.file("demo.Mp3"));
        QCOMPARE(BASS_ChannelIsActive(p->recording.stream), DWORD(BASS_ACTIVE_PLAYING));
        float pan = 0;
        QVERIFY(BASS_ChannelGetAttribute(p->recording.stream, BASS_ATTRIB_PAN, &pan));
        QCOMPARE(pan, 1.0f);
    }

    void thresholdChannelKeysAndACancelledReference()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        const QString answer = app.file("answer.mp3");
        const QString reference = app.file("reference.wav");
        // Tones at a fifth of full scale: loud at 200, quiet at the maximum threshold.
        QVERIFY(makeRecording(answer, {{1.0, true}, {1.0, false}}, 2, 0.2));
        QVERIFY(makeRecording(reference, {{1.0, true}, {1.0, false}}, 2, 0.2));
        app.load(answer);
        p->cmdteacherHelpKeyword = reference;
        p->cmdteacher->setChecked(true);
        p->cmdteacherClick(false);
        const QImage answerBefore = p->PaintBox1->picture();
        const QImage referenceBefore = p->PaintBox2->picture();
        const int middle = answerBefore.height() / 2 - 1;
        const QRgb loud = QColor(0, 255, 0).rgb(), quiet = QColor(255, 255, 255).rgb();
        QCOMPARE(answerBefore.pixel(10, middle), loud);
        QCOMPARE(referenceBefore.pixel(10, middle), loud);

        // Moving the threshold recolours both pictures, shapes unchanged.
        p->TrackBar1->setValue(16384);
        QCOMPARE(p->Label2->text(), QStringLiteral("过滤:\r\n16384"));
        QCOMPARE(p->TrackBar1->toolTip(), QStringLiteral("16384"));
        for (const auto& [before, after] : {std::pair{answerBefore, p->PaintBox1->picture()},
                                            std::pair{referenceBefore, p->PaintBox2->picture()}}) {
            QCOMPARE(after.size(), before.size());
            QCOMPARE(after.pixel(10, middle), quiet);
            auto shape = [](const QImage& picture) {
                QImage mask(picture.size(), QImage::Format_Mono);
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x)
                        mask.setPixel(x, y, picture.pixel(x, y) != qRgb(0, 0, 0));
                return mask;
            };
            QCOMPARE(shape(after), shape(before));
        }

        // Typing cannot change the channel choice; the arrow keys can.
        p->cmdmore->setChecked(true);
        p->cmdmoreClick();
        p->cb_lr->setCurrentIndex(0);
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("全"));
        QApplication::sendEvent(p->cb_lr, &typed);
        QCOMPARE(p->cb_lr->currentIndex(), 0);
        QTest::keyClick(p->cb_lr, Qt::Key_Down);
        QCOMPARE(p->cb_lr->currentIndex(), 1);

        // Up: the strip shrinks to 30 pixels. Down again with a cancelled dialog: the
        // toggle comes back up and the strip is 20 pixels high.
        QTest::mouseClick(p->cmdteacher, Qt::LeftButton);
        QCOMPARE(p->Panelteacher->height(), 30);
        QTimer::singleShot(0, p->OpenDialog1, [p] { p->OpenDialog1->reject(); });
        QTest::mouseClick(p->cmdteacher, Qt::LeftButton);
        QVERIFY(!p->cmdteacher->isChecked());
        QVERIFY(p->PaintBox2->isHidden());
        QCOMPARE(p->Panelteacher->height(), 20);
    }

    void fileListLoadDuringABatchAndACancelledOpen()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        const QString listed = app.file("mp3files/listed.mp3");
        QVERIFY(makeRecording(listed, {{1.0, true}}));

        // While a batch runs, a load measures and draws but does not play.
        p->setBatchFlag(1);
        p->FileListBox1->refresh();
        p->FileListBox1->setCurrentRow(0);
        p->cmdopenClick(Tfrmcutplayer::Sender::FileList);
        QCOMPARE(p->recording.currentFile, listed);
        QVERIFY(!p->PaintBox1->picture().isNull());
        QVERIFY(BASS_ChannelIsActive(p->recording.stream) != BASS_ACTIVE_PLAYING);
        QCOMPARE(p->lblvolume->text(), QStringLiteral("音量"));

        // The open dialog: a cancel clears the batch flag and changes nothing else.
        const HSTREAM before = p->recording.stream;
        QTimer::singleShot(0, p->OpenDialog1, [p] { p->OpenDialog1->reject(); });
        p->cmdopenClick(Tfrmcutplayer::Sender::User);
        QCOMPARE(p->batchFlag(), 0);
        QCOMPARE(p->recording.stream, before);
        QCOMPARE(p->OpenDialog1->nameFilters(),
                 QStringList({QStringLiteral("Mp3 文件(*.mp3)"), QStringLiteral("Wav 文件(*wav)")}));
    }

    void longPausesAreSkippedShortOnesPlayed()
    {
        Player app;
        const QString path = app.file("pauses.mp3");
        // 1 s tone, 0.15 s pause, 1 s tone, 2 s pause, 1 s tone, 2 s of trailing silence.
        QVERIFY(makeRecording(
            path, {{1.0, true}, {0.15, false}, {1.0, true}, {2.0, false}, {1.0, true}, {2.0, false}}));
        app.load(path);
        Tfrmcutplayer* p = app.player;
        const auto& env = p->recording.envelope;
        auto firstLoudAfter = [&](int from) {
            for (int i = from; i < int(env.size()); ++i)
                if (vx::leftLevel(env[i]) >= 200) return i;
            return -1;
        };
        // Through the short pause without a skip.
        while (app.positionSeconds() < 2.0) {
            app.clock->advanceMs(200);
            p->Timer1Timer();
        }
        QVERIFY2(!p->Memo2->toPlainText().contains("音量低"), qPrintable(p->Memo2->toPlainText()));
        // Into the long pause: the next tick jumps to five windows before the tone.
        while (app.positionSeconds() < 2.35)
            app.clock->advanceMs(20);
        p->Timer1Timer();
        const int loud = firstLoudAfter(int(2.3 * 50));
        QVERIFY(p->Memo2->toPlainText().contains(QStringLiteral("音量低，忽略：")));
        const double expected = BASS_ChannelBytes2Seconds(
            p->recording.stream, QWORD(vx::firstByteOfWindow(loud - 5, p->recording.bytesPerSecond)));
        QCOMPARE(app.positionSeconds(), expected);
        // Trailing silence ends playback early.
        while (app.positionSeconds() < 5.3)
            app.clock->advanceMs(20);
        p->Timer1Timer();
        QVERIFY(p->Memo2->toPlainText().endsWith(QStringLiteral("到头了,停止播放")));
        QVERIFY(BASS_ChannelIsActive(p->recording.stream) != BASS_ACTIVE_PLAYING);
    }

    // Each window stands for its own 20 ms of a recording of 15.95 s (not of its 15 whole
    // seconds): a skipped pause resumes just before what follows it, so no more than
    // 100 ms of it is lost, and the picture covers the 15.02 s the windows stand for.
    void skippingAPauseKeepsTheStartOfWhatFollows()
    {
        Player app;
        const QString path = app.file("fifteen.wav");
        const QList<QPair<double, bool>> pieces = {{1.2, true}, {0.78, false}, {1.0, true}, {2.89, false},
                                                   {1.5, true}, {1.2, false},  {2.0, true}, {3.0, false},
                                                   {1.5, true}, {0.88, false}};
        QVERIFY(makeRecording(path, pieces));
        QList<QPair<double, double>> tones;
        double at = 0;
        for (const auto& [seconds, tone] : pieces) {
            if (tone) tones.append({at, at + seconds});
            at += seconds;
        }
        app.load(path);
        Tfrmcutplayer* p = app.player;
        QCOMPARE(p->PaintBox1->pictureRect().width(),
                 int(std::lround(p->PaintBox1->width() * 15.02 / 15.95)));
        int skips = 0;
        for (int tick = 0; tick < 200 && BASS_ChannelIsActive(p->recording.stream) == BASS_ACTIVE_PLAYING;
             ++tick) {
            app.clock->advanceMs(200);
            const double before = app.positionSeconds();
            p->Timer1Timer();
            const double after = app.positionSeconds();
            if (after <= before + 0.001) continue;
            ++skips;
            double lost = 0;
            for (const auto& [from, to] : tones)
                lost += std::max(0.0, std::min(to, after) - std::max(from, before));
            QVERIFY2(lost <= 0.1, qPrintable(QStringLiteral("%1 s of tone skipped from %2 s to %3 s")
                                                 .arg(lost)
                                                 .arg(before)
                                                 .arg(after)));
        }
        QCOMPARE(skips, 4); // every pause is longer than ten windows
    }

    void thresholdZeroSkipsNothing()
    {
        Player app({"/volume:0"});
        const QString path = app.file("gap.mp3");
        QVERIFY(makeRecording(path, {{0.5, true}, {2.0, false}, {0.5, true}}));
        app.load(path);
        for (int tick = 0; tick < 20; ++tick) {
            app.clock->advanceMs(200);
            app.player->Timer1Timer();
        }
        QVERIFY(app.player->Memo2->toPlainText().isEmpty());
    }

    void seekVolumeAndPan()
    {
        Player app;
        const QString path = app.file("tone.mp3");
        QVERIFY(makeRecording(path, {{4.0, true}}));
        app.load(path);
        Tfrmcutplayer* p = app.player;
        p->cmdpauseClick();
        const int middle = p->PaintBox1->width() / 2;
        QTest::mouseClick(p->PaintBox1, Qt::RightButton, {}, QPoint(10, 5));
        QCOMPARE(p->Shape1->x(), -1);
        QTest::mouseClick(p->PaintBox1, Qt::LeftButton, {}, QPoint(middle, 5));
        QCOMPARE(p->Shape1->x(), middle);
        const QWORD expected =
            QWORD(double(middle) / p->PaintBox1->width() * p->recording.playbackBytes) / 4 * 4;
        QCOMPARE(BASS_ChannelGetPosition(p->recording.stream, BASS_POS_BYTE), expected);
        // A click on the reference strip seeks the answer too.
        const int quarter = p->PaintBox1->width() / 4;
        p->PaintBox2->show();
        QTest::mouseClick(p->PaintBox2, Qt::LeftButton, {}, QPoint(quarter, 5));
        QCOMPARE(p->Shape1->x(), quarter);
        const double wanted = double(quarter) / p->PaintBox1->width() * p->recording.playbackBytes;
        QVERIFY(std::abs(double(BASS_ChannelGetPosition(p->recording.stream, BASS_POS_BYTE)) - wanted) <= 4);

        const QList<QPair<int, QString>> volumes{{14, " 34"}, {18, " 44"}, {20, " 50"}, {26, " 64"},
                                                 {28, " 69"}, {36, " 89"}, {38, " 94"}, {40, "100"}};
        for (const auto& [position, shown] : volumes) {
            p->TBvolume->setValue(position);
            QCOMPARE(p->lblvolume->text(), QStringLiteral("音量: ") + shown);
            QCOMPARE(p->TBvolume->toolTip(), p->lblvolume->text());
        }
        p->cb_lr->setCurrentIndex(0);
        float pan = 0;
        QVERIFY(BASS_ChannelGetAttribute(p->recording.stream, BASS_ATTRIB_PAN, &pan));
        QCOMPARE(pan, -1.0f);
    }

    void embeddedPlayerShowsBothWaveformsAndAMovingMarker()
    {
        Player app;
        const QString answer = app.file("answer.mp3");
        const QString reference = app.file("reference.mp3");
        QVERIFY(
            makeRecording(answer, {{1.0, true}, {0.6, false}, {2.0, true}, {0.4, false}, {1.5, true}}, 2));
        QVERIFY(makeRecording(reference, {{1.5, true}, {0.5, false}, {2.5, true}}, 2));
        app.main->resize(1300, 780);
        app.main->show();
        app.main->cmdshowcutClick();
        app.load(answer);
        app.player->cmdteacherHelpKeyword = reference;
        app.player->cmdteacher->setChecked(true);
        app.player->cmdteacherClick(false);
        app.player->cmdmoreClick();
        QCoreApplication::processEvents();

        auto tick = [&](int ms) {
            for (int elapsed = 0; elapsed < ms; elapsed += 200) {
                app.clock->advanceMs(200);
                app.player->Timer1Timer();
            }
            QCoreApplication::processEvents();
        };
        tick(1000);
        const int first = app.player->Shape1->x();
        const QImage before = app.main->grab().toImage();
        tick(1000);
        const int second = app.player->Shape1->x();
        QVERIFY2(second > first && first > 0,
                 qPrintable(QStringLiteral("%1 then %2").arg(first).arg(second)));
        QVERIFY(!app.player->PaintBox1->picture().isNull() && !app.player->PaintBox2->picture().isNull());
        if (const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR"); !folder.isEmpty()) {
            before.save(folder + "/player-embedded-1.png");
            app.main->grab().save(folder + "/player-embedded-2.png");
        }
    }

    void referenceStripWithAndWithoutARecording()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        const QString answer = app.file("answer.mp3");
        QVERIFY(makeRecording(answer, {{2.0, true}}));
        app.load(answer);
        const auto answerEnvelope = p->recording.envelope;
        const QImage answerPicture = p->PaintBox1->picture();

        // The teacher presses "标准对比..." and picks a reference recording.
        const QString reference = app.file("标准 reference.wav");
        QVERIFY(makeRecording(reference, {{95.2, true}}, 2));
        QTimer::singleShot(0, p->OpenDialog1, [&] {
            p->OpenDialog1->selectFile(reference);
            static_cast<QDialog*>(p->OpenDialog1)->accept();
        });
        QTest::mouseClick(p->cmdteacher, Qt::LeftButton);
        QCOMPARE(int(p->teacherEnvelope.size()), 95 * 50 + 1);
        QCOMPARE(p->lblteachertime->text(), QStringLiteral("  时长：1:35"));
        QCOMPARE(p->lblmp3info_teacher->text(), QStringLiteral("标准 reference.wav"));
        QCOMPARE(p->PaintBox2->picture().width(), 95 * 50 + 1);
        QVERIFY(!p->PaintBox2->isHidden());
        QCOMPARE(p->recording.envelope, answerEnvelope); // the answer is untouched
        QCOMPARE(p->PaintBox1->picture(), answerPicture);

        // Up: the strip goes. Down again with a file that is no recording: the previous
        // reference stays.
        QTest::mouseClick(p->cmdteacher, Qt::LeftButton);
        QVERIFY(p->PaintBox2->isHidden());
        QCOMPARE(p->Panelteacher->height(), 30);
        const QString text = app.file("notes.mp3");
        QVERIFY(vx::test::writeBytes(text, "not a recording"));
        QTimer::singleShot(0, p->OpenDialog1, [&] {
            p->OpenDialog1->selectFile(text);
            static_cast<QDialog*>(p->OpenDialog1)->accept();
        });
        QTest::mouseClick(p->cmdteacher, Qt::LeftButton);
        QCOMPARE(int(p->teacherEnvelope.size()), 95 * 50 + 1);
        QCOMPARE(p->lblmp3info_teacher->text(), QStringLiteral("标准 reference.wav"));

        // A run whose reference is a text shows that text's name, not the recording of
        // the run before, and no length.
        const QString lesson = app.file("lesson.txt");
        QVERIFY(vx::test::writeBytes(lesson, "We read stories."));
        p->showForRun(answer, lesson);
        QCOMPARE(p->lblmp3info_teacher->text(), QStringLiteral("lesson.txt"));
        QVERIFY(p->lblteachertime->text().isEmpty());
        QVERIFY(p->teacherEnvelope.empty() && p->PaintBox2->picture().isNull());
        QCOMPARE(p->referenceSeconds(), 0.0);
    }
};

QTEST_MAIN(TestPlayerWindow)
#include "test_playerwindow.moc"
