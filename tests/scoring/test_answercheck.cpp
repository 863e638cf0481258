// A teacher checks a scored answer in the word-by-word view, with the keyboard and the
// mouse, on the real windows and a scoring run that takes the answer's cached transcript
// and word record: what each word plays (on the null audio output, sample for sample),
// the marks on the waveform, the figures the verdicts give, what is recorded when the
// view closes and what is kept for the next run of the same answer. Runs in PID and
// network namespaces of its own: the run ends speech cores by name.

#include "app/startup.h"
#include "player/playerwindow.h"
#include "player/wavestrip.h"
#include "run/selectdialog.h"
#include "scoring/alignmentwindow.h"
#include "shell/mainwindow.h"
#include "widgets/clickablelabel.h"

#include "expectedlines.h"
#include "keptcorrections.h"
#include "loopbackhttpserver.h"
#include "nulloutput.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "testfiles.h"
#include "transcriptionsteps.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <sndfile.h>

#include <memory>
#include <vector>

using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

const QString librivox = QStringLiteral(
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav");
const QStringList referenceLines = {QStringLiteral("he was not an ill disposed young man")};
// "an" left out, "young" said twice, "men" after it; "he" and "not" said unsurely. The
// alignment sets the second "young" against "man" and has "men" added.
const QStringList answerLines = {QStringLiteral("he was not ill disposed young young men")};
const vx::WordTimes answerWords = {{1, "he", 100, 250, 0.01},        {1, "was", 250, 450, 0.95},
                                   {1, "not", 450, 700, 0.3},        {1, "ill", 800, 1000, 0.95},
                                   {1, "disposed", 1000, 1500, 0.9}, {1, "young", 1500, 1700, 0.9},
                                   {1, "young", 1700, 1800, 0.8},    {1, "men", 1800, 2200, 0.9}};

// The null output's clock, keeping the left channel of what the listener hears.
class HeardOutput : public vx::audio::NullOutput
{
public:
    HeardOutput() : NullOutput(1024) {}
    std::vector<float> left;

protected:
    void hear(const float* frames, std::int64_t count) override
    {
        for (std::int64_t i = 0; i < count; ++i)
            left.push_back(frames[2 * i]);
    }
};

std::vector<float> wavSamples(const QString& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    std::vector<short> pcm(size_t(info.frames));
    if (file) sf_readf_short(file, pcm.data(), info.frames);
    sf_close(file);
    std::vector<float> samples;
    for (short s : pcm)
        samples.push_back(s / 32768.0f);
    return samples;
}

// The record service on loopback, named to the run through the environment.
struct RecordService : vx::test::LoopbackHttpServer
{
    RecordService() { qputenv("VOXMIRA_RECORD_ENDPOINT", endpoint().toString().toUtf8()); }
    ~RecordService() override { qunsetenv("VOXMIRA_RECORD_ENDPOINT"); }

    QString note() const
    {
        for (const QByteArray& pair : body.split('&'))
            if (pair.startsWith("note="))
                return QString::fromUtf8(
                    QByteArray::fromPercentEncoding(QByteArray::fromPercentEncoding(pair.mid(5))));
        return {};
    }
};

} // namespace

class TestAnswerCheck : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString folder_, answer_, reference_;
    std::vector<float> samples_;
    vx::RecordingMessageSink messages_;
    vx::AppContext context_;
    std::unique_ptr<Tfrmmainai> main_;
    HeardOutput* clock_ = nullptr;

    void start()
    {
        auto output = std::make_unique<HeardOutput>();
        clock_ = output.get();
        vx::audio::installOutput(std::move(output));
        context_ = vx::AppContext{};
        context_.programFolder = folder_;
        context_.programPath = folder_ + QStringLiteral("voxmira");
        context_.messages = &messages_;
        context_.udpPort = 0;
        main_ = vx::createWindows(context_);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }

    // The cached transcript of the answer as a run made it, with its word record or none.
    void cacheAnswer(const QStringList& lines, const std::optional<vx::WordTimes>& words)
    {
        const vx::Recognition heard{"en-US", vx::ExpectedLines(referenceLines).digest()};
        QVERIFY(vx::saveCachedTranscript(vx::RecordingOutputs(answer_), lines, heard, nullptr, words).saved);
    }

    // The English button, the dialog answered with OK; returns when the run is over.
    void scoreRun()
    {
        Tfrmselectfile* dialog = main_->selectFileDialog();
        QTimer::singleShot(0, dialog, [=, this] {
            dialog->txtmp3file->setText(answer_);
            dialog->txttextfile->setText(reference_);
            dialog->cbmustai->setChecked(false);
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
        });
        main_->cmdselect_eng->click();
    }

    vx::AlignmentWindow* openView()
    {
        main_->mnualign->trigger();
        auto* view = main_->findChild<vx::AlignmentWindow*>();
        if (view) (void)QTest::qWaitForWindowExposed(view);
        return view;
    }

    // The answer stops, and what the device still held has been heard.
    void silencePlayer()
    {
        main_->playerWindow()->cmdpauseClick();
        clock_->advanceMs(100);
    }

    // What is heard over the next `ms` after `act`: exactly the recording's frames from
    // `fromMs` to `toMs` once the device's buffer has played out, then silence.
    void hears(const std::function<void()>& act, qint64 fromMs, qint64 toMs,
               const std::vector<float>* recording = nullptr)
    {
        const std::vector<float>& samples = recording ? *recording : samples_;
        silencePlayer();
        const size_t mark = clock_->left.size();
        act();
        clock_->advanceMs(toMs - fromMs + 400);
        const std::vector<float> heard(clock_->left.begin() + qsizetype(mark), clock_->left.end());
        const size_t from = size_t(fromMs * 44100 / 1000), to = size_t(toMs * 44100 / 1000);
        size_t first = 0;
        while (first < heard.size() && heard[first] == 0.0f)
            ++first;
        QVERIFY2(first <= 1024, qPrintable(QString::number(first))); // within the device's buffer
        for (size_t i = first; i < heard.size(); ++i) {
            const float expected = i - first < to - from ? samples[from + i - first] : 0.0f;
            if (heard[i] != expected)
                QFAIL(qPrintable(QStringLiteral("frame %1 of the stretch heard %2, expected %3")
                                     .arg(i - first)
                                     .arg(heard[i])
                                     .arg(expected)));
        }
        QVERIFY(heard.size() >= first + (to - from));
    }

    int logLines() const { return int(readBytes(folder_ + QStringLiteral("voxmira.log")).count("\r\n")); }

private slots:
    void initTestCase()
    {
        folder_ = dir_.path() + QChar('/');
        QDir::setCurrent(dir_.path());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder_ + QStringLiteral("cache")));
        qputenv("VOXMIRA_RECORD_PRODUCTID", "school 7");
        QDir(folder_).mkdir(QStringLiteral("mp3files"));
        // Doubtful below 0.35: "not" too, besides "he", which any setting above 0.01 doubts.
        writeBytes(folder_ + QStringLiteral("labcfg.dll"), "[vxlab]\r\ndoubtfulbelow=0.35\r\n");
        QFile::link(QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe"),
                    folder_ + QStringLiteral("nimbrelspeechcore.exe"));
        answer_ = folder_ + QStringLiteral("mp3files/anna.wav");
        QCOMPARE(QProcess::execute(QStringLiteral("sox"),
                                   {librivox, QStringLiteral("-r"), QStringLiteral("44100"), answer_}),
                 0);
        samples_ = wavSamples(answer_);
        QVERIFY(samples_.size() > 44100 * 2);
        reference_ = folder_ + QStringLiteral("mp3files/lesson.txt");
        writeBytes(reference_, referenceLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    void init()
    {
        QFile::remove(vx::cachedCorrectionsPath(answer_));
        cacheAnswer(answerLines, answerWords);
        start();
    }

    void cleanup() { main_.reset(); }

    void eachWordPlaysItsStretchAndTheMistakesAreMarkedOnTheWaveform()
    {
        scoreRun();
        QVERIFY2(main_->lblscore->text().contains(QStringLiteral("75% ")),
                 qPrintable(main_->lblscore->text()));
        vx::WaveStrip* strip = main_->playerWindow()->PaintBox1;
        // "an" left out, "young" for "man", "men" added.
        QCOMPARE(strip->marks().size(), 3);
        QCOMPARE(strip->marks()[0].startMs, 750);
        QCOMPARE(strip->marks()[1].startMs, 1700);
        QCOMPARE(strip->marks()[2].endMs, 2200);

        vx::AlignmentWindow* view = openView();
        QVERIFY(view && view->isVisible());
        QVERIFY(view->lbllegend->text().contains(QStringLiteral("请核对 2")));
        QVERIFY(view->lblnotimes->isHidden());
        // The first mistake: "an", left out; it plays the second around where it belonged.
        QVERIFY2(view->lblword->text().startsWith(QStringLiteral("原卷 an：漏读")),
                 qPrintable(view->lblword->text()));
        hears([&] { QTest::keyClick(view->txtalign, Qt::Key_Space); }, 0, 1750);
        // F3: "man", the answer's added "men", round to "he" and "not" (doubtful), "an".
        const QStringList stops = {QStringLiteral("原卷 man：读错，答卷读作 young"),
                                   QStringLiteral("答卷 men：多读"), QStringLiteral("原卷 he：相同"),
                                   QStringLiteral("原卷 not：相同"), QStringLiteral("原卷 an：漏读")};
        for (const QString& stop : stops) {
            QTest::keyClick(view->txtalign, Qt::Key_F3);
            QVERIFY2(view->lblword->text().startsWith(stop), qPrintable(view->lblword->text()));
        }
        // Right and Tab to the next word, Left and Shift+Tab back.
        const std::pair<Qt::Key, const char*> moves[] = {{Qt::Key_Right, "原卷 ill"},
                                                         {Qt::Key_Backtab, "原卷 an"},
                                                         {Qt::Key_Tab, "原卷 ill"},
                                                         {Qt::Key_Left, "原卷 an"},
                                                         {Qt::Key_Tab, "原卷 ill"}};
        for (const auto& [key, word] : moves) {
            QTest::keyClick(view->txtalign, key);
            QVERIFY2(view->lblword->text().startsWith(QString::fromUtf8(word)),
                     qPrintable(view->lblword->text()));
        }
        hears([&] { QTest::keyClick(view->txtalign, Qt::Key_Return); }, 700, 1200);
        // A click on the waveform's mark of "men" plays "men".
        hears([&] { QTest::mouseClick(strip, Qt::LeftButton, {}, strip->markRect(2).center()); }, 1700, 2400);
        QVERIFY2(view->lblword->text().startsWith(QStringLiteral("答卷 men")),
                 qPrintable(view->lblword->text()));
        QVERIFY(messages_.messages.empty());
    }

    // Y and N move the figures at once; nothing is recorded until the view closes, and
    // then once: one log line, one upload, the corrections kept with the recording.
    void verdictsRescoreAndAreRecordedWhenTheViewClosesAfterAChange()
    {
        RecordService service;
        scoreRun();
        QCOMPARE(service.requests, 1);
        const int logged = logLines();
        vx::AlignmentWindow* view = openView();
        QTest::keyClick(view->txtalign, Qt::Key_F3); // "man"
        QTest::keyClick(view->txtalign, Qt::Key_Y);
        // 7 of 8: the second "young" said for "man" counts.
        QVERIFY2(
            main_->lblscore->text().startsWith(QStringLiteral("得分：\r\n87% （已核对）\r\n流利度：\r\n88%")),
            qPrintable(main_->lblscore->text()));
        QCOMPARE(main_->CheckListBox1->item(7)->checkState(), Qt::Checked);
        QVERIFY(view->cmdcorrect->isChecked());
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(view->txtalign, Qt::Key_Left); // "was"
        QTest::keyClick(view->txtalign, Qt::Key_N);
        QVERIFY2(main_->lblscore->text().startsWith(QStringLiteral("得分：\r\n75% （已核对）")),
                 qPrintable(main_->lblscore->text()));
        QCOMPARE(main_->CheckListBox1->item(1)->checkState(), Qt::Unchecked);
        QVERIFY(main_->Memo1->toPlainText().endsWith(
            QStringLiteral("漏的字词：\n was an\n多的字词：\n was men")));
        QTest::mouseClick(view->cmdwrong, Qt::LeftButton); // again: taken back
        QVERIFY(main_->lblscore->text().startsWith(QStringLiteral("得分：\r\n87% （已核对）")));
        QVERIFY(main_->Memo1->toPlainText().endsWith(QStringLiteral("漏的字词：\n an\n多的字词：\n men")));
        QCOMPARE(service.requests, 1);
        QCOMPARE(logLines(), logged);

        QTest::keyClick(view->txtalign, Qt::Key_Escape);
        QVERIFY(!view->isVisible());
        QCOMPARE(service.requests, 2);
        QCOMPARE(service.note(), QStringLiteral("英文判分(&E)（已核对）: ") +
                                     main_->Memo1->toPlainText().remove(QChar('\n')).left(100) +
                                     QStringLiteral("..."));
        QCOMPARE(logLines(), logged + 1);
        const QString log = QString::fromUtf8(readBytes(folder_ + QStringLiteral("voxmira.log")));
        QVERIFY2(log.split(QStringLiteral("\r\n"))[logged].contains(
                     QStringLiteral("\t英文\tlesson.txt\tanna.wav\t得分：\t87% （已核对）\t流利度：\t88%\t")),
                 qPrintable(log));
        QCOMPARE(readBytes(vx::cachedCorrectionsPath(answer_)), QByteArray("7\tman\tcorrect\n"));
        QVERIFY(main_->lblinfo->text().startsWith(QStringLiteral("教师核对完毕！ (已记录)")));

        // Opened and closed again without a change: nothing more.
        view = openView();
        QTest::keyClick(view->txtalign, Qt::Key_F3);
        QVERIFY2(view->lblword->text().endsWith(QStringLiteral("已算读对")),
                 qPrintable(view->lblword->text()));
        view->close();
        QCOMPARE(service.requests, 2);
        QCOMPARE(logLines(), logged + 1);

        // The same answer scored again: the corrected figures, the verdict in the view.
        scoreRun();
        QVERIFY2(main_->lblscore->text().startsWith(QStringLiteral("得分：\r\n87% （已核对）")),
                 qPrintable(main_->lblscore->text()));
        QCOMPARE(main_->CheckListBox1->item(7)->checkState(), Qt::Checked);
        QCOMPARE(main_->playerWindow()->PaintBox1->marks().size(), 2); // "young" for "man" no longer
        view = openView();
        QTest::keyClick(view->txtalign, Qt::Key_F3); // from "an" on
        QVERIFY2(view->lblword->text().startsWith(QStringLiteral("原卷 man")) &&
                     view->lblword->text().endsWith(QStringLiteral("已算读对")),
                 qPrintable(view->lblword->text()));
        view->close();
        QCOMPARE(service.requests, 3); // the run's own upload, nothing for the view

        // vxscore scores the answer as the teacher corrected it, and says so.
        auto vxscore = [&](const QStringList& arguments) {
            QProcess tool;
            tool.setWorkingDirectory(folder_);
            tool.start(QStringLiteral(VX_PROGRAM_DIR "/vxscore"), QStringList{"--lang", "en"} + arguments);
            tool.waitForFinished(60000);
            return QString::fromUtf8(tool.readAllStandardOutput());
        };
        const QString json = vxscore({"--json", reference_, answer_});
        const QJsonObject row = QJsonDocument::fromJson(json.toUtf8()).object();
        QCOMPARE(row.value("score").toInt(), 87);
        QCOMPARE(row.value("teacher_checked").toBool(), true);
        QCOMPARE(row.value("recognised_score").toInt(), 75);
        // vxscore doubts by the default setting: "he", not "not".
        QVERIFY2(json.contains(
                     QStringLiteral("{\"op\":\"match\",\"reference\":\"he\",\"answer\":\"he\",\"start_ms\":"
                                    "100,\"end_ms\":250,\"confidence\":0.01,\"doubtful\":true}")),
                 qPrintable(json));
        QVERIFY(json.contains(QStringLiteral("\"end_ms\":700,\"confidence\":0.3}")));
        vxscore({"--csv", "class.csv", "--html", "class.html", reference_, answer_});
        QVERIFY(readBytes(folder_ + "class.csv").contains(",true,75,\"\"\r\n"));
        QVERIFY(
            QString::fromUtf8(readBytes(folder_ + "class.html")).contains(QStringLiteral("识别得分 75%")));
        // Through a share and its merge, the same row.
        vxscore({"--shard", "1/1", "--json", "share.json", reference_, answer_});
        QCOMPARE(vxscore({"--merge", "--json", "share.json"}), json);
    }

    // A recorded reference with its word record: its words play from it.
    void aRecordedReferencesWordsPlayFromIt()
    {
        // The answer at half its volume, so the two recordings never sound the same.
        const QString teacher = folder_ + QStringLiteral("mp3files/teacher.wav");
        QCOMPARE(QProcess::execute(QStringLiteral("sox"),
                                   {answer_, teacher, QStringLiteral("vol"), QStringLiteral("0.5")}),
                 0);
        const std::vector<float> teacherSamples = wavSamples(teacher);
        vx::WordTimes said;
        for (qsizetype i = 0; i < 8; ++i) // the teacher's words at their own times
            said.append({1, referenceLines[0].split(' ')[i], 200 + i * 300, 200 + i * 300 + 250, 0.99});
        QVERIFY(vx::saveCachedTranscript(vx::RecordingOutputs(teacher), referenceLines, {"en-US", {}},
                                         nullptr, said)
                    .saved);
        const QString text = reference_;
        reference_ = teacher;
        scoreRun();
        reference_ = text;
        QVERIFY2(main_->lblscore->text().contains(QStringLiteral("75% ")),
                 qPrintable(main_->lblscore->text()));
        vx::AlignmentWindow* view = openView();
        QTest::keyClick(view->txtalign, Qt::Key_Right); // "ill", the teacher's fifth word: 1400–1650 ms
        QVERIFY2(view->lblword->text().startsWith(QStringLiteral("原卷 ill")),
                 qPrintable(view->lblword->text()));
        hears([&] { QTest::keyClick(view->txtalign, Qt::Key_Space); }, 1300, 1850, &teacherSamples);
        // The omission still plays where it belonged in the answer.
        QTest::keyClick(view->txtalign, Qt::Key_Left);
        hears([&] { QTest::keyClick(view->txtalign, Qt::Key_Space); }, 0, 1750);
        view->close();
        QFile::remove(teacher);
    }

    // The answer transcribed afresh with another transcript: the corrections are
    // dropped with a note, and a transcript without times says so in the view.
    void aChangedTranscriptDropsTheCorrectionsWithANote()
    {
        QVERIFY(vx::saveCorrections(answer_, "en-US", referenceLines, answerLines, {{7, "man", true}}).saved);
        cacheAnswer({QStringLiteral("he was not an ill disposed young men")}, std::nullopt);
        scoreRun();
        QVERIFY2(main_->lblscore->text().startsWith(QStringLiteral("得分：\r\n87% \r\n")),
                 qPrintable(main_->lblscore->text()));
        QVERIFY2(main_->lblinfo->text().contains(
                     QStringLiteral("答卷“anna.wav”已重新识别，识别结果有变，教师先前的核对已作废")),
                 qPrintable(main_->lblinfo->text()));
        QVERIFY(!QFile::exists(vx::cachedCorrectionsPath(answer_)));
        QVERIFY(main_->playerWindow()->PaintBox1->marks().isEmpty());

        vx::AlignmentWindow* view = openView();
        QVERIFY(view->lblnotimes->isVisible());
        QVERIFY(!view->lbllegend->text().contains(QStringLiteral("请核对 ")));
        silencePlayer();
        const size_t mark = clock_->left.size();
        QTest::keyClick(view->txtalign, Qt::Key_Space);
        clock_->advanceMs(500);
        QVERIFY(std::all_of(clock_->left.begin() + qsizetype(mark), clock_->left.end(),
                            [](float f) { return f == 0; }));
        QVERIFY(view->lblword->text().contains(QStringLiteral("没有逐词时间")));
        view->close();
    }
};

QTEST_MAIN(TestAnswerCheck)
#include "test_answercheck.moc"
