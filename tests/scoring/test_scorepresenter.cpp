// The score presenter on controls like the main window's, in a window of the test's
// own, with fakes of the window's side (scoreview.h): the score panel, unit lists,
// analysis lines and score log after a comparison; the mistakes marked on the
// waveform and the words played; a teacher's check kept and recorded when the view
// closes.

#include "fakescoreview.h"
#include "testfiles.h"

#include "alignmentwindow.h"
#include "scorepresenter.h"
#include "textcodec.h"
#include "visualstyle.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

// What the score panel shows when a comparison gives no score.
const QString noResult = QStringLiteral("标准正确率无结果。");

// An empty edit gives a list with one empty string and not an empty list, so the test for an empty
// log asks the document instead.
QStringList lines(const QPlainTextEdit* edit)
{
    return edit->toPlainText().split(QChar('\n'));
}

// The controls the presenter works on, named as the main window names them, and the
// window's side: the run's names, the recorder of a checked run and the word player.
struct ScorePanel
{
    QWidget window;
    QLabel* lblscore = new QLabel(&window);
    QLabel* lblinfo = new QLabel(&window);
    QListWidget* CheckListBox1 = new QListWidget(&window);
    QListWidget* CheckListBox2 = new QListWidget(&window);
    QPlainTextEdit* Memo1 = new QPlainTextEdit(&window);
    QPlainTextEdit* Memotemp = new QPlainTextEdit(&window);
    QAction* mnualign = new QAction(&window);
    vx::test::FakeScoredRunNames names;
    vx::test::FakeCheckedRunRecorder recorder;
    vx::test::FakeWordPlayer player;
    std::unique_ptr<vx::ScorePresenter> presenter;

    ScorePanel(const vx::AppContext& context, const QString& logPath)
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* control :
             std::initializer_list<QWidget*>{lblscore, CheckListBox1, CheckListBox2, Memo1})
            layout->addWidget(control);
        layout->addWidget(lblinfo);
        CheckListBox1->hide();
        CheckListBox2->hide();
        Memotemp->hide();
        names.runMode = QStringLiteral("英文");
        names.reference = context.programFolder + QStringLiteral("参考/ref.txt");
        names.answer = QStringLiteral("/home/学生/ans.mp3");
        const vx::ScoreView view{.window = &window,
                                 .score = lblscore,
                                 .status = lblinfo,
                                 .referenceUnits = CheckListBox1,
                                 .answerUnits = CheckListBox2,
                                 .answerTranscript = Memo1,
                                 .scoreLog = Memotemp,
                                 .alignment = mnualign,
                                 .recorder = &recorder,
                                 .player = &player};
        presenter = std::make_unique<vx::ScorePresenter>(view, names, context, logPath, nullptr);
        presenter->loadScoreLog(); // as the main window does at start
    }

    bool processword(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                     const vx::ScoredRecordings& recordings = {})
    {
        return presenter->processword(txt1, txt2, ifeng, recordings);
    }
};

// An answer with its word record: "an" left out, "young" said twice, "men" after it;
// the alignment sets the second "young" against "man" and has "men" added.
const QStringList checkedReference = {QStringLiteral("he was not an ill disposed young man")};
const QStringList checkedAnswer = {QStringLiteral("he was not ill disposed young young men")};
const vx::WordTimes checkedWords = {{1, "he", 100, 250, 0.95},        {1, "was", 250, 450, 0.95},
                                    {1, "not", 450, 700, 0.95},       {1, "ill", 800, 1000, 0.95},
                                    {1, "disposed", 1000, 1500, 0.9}, {1, "young", 1500, 1700, 0.9},
                                    {1, "young", 1700, 1800, 0.8},    {1, "men", 1800, 2200, 0.9}};

vx::ScoredRecordings checkedRecordings()
{
    return {.languageCode = QStringLiteral("en-US"),
            .recordLabel = QStringLiteral("英文判分(&E)"),
            .answerRecording = QStringLiteral("/home/学生/anna.wav"),
            .answerWords = checkedWords};
}

} // namespace

class TestScorePresenter : public QObject
{
    Q_OBJECT

private:
    // A program folder with Chinese characters in its name, holding the score log.
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
    vx::RecordingMessageSink messages_;
    vx::AppContext context_;
    std::unique_ptr<ScorePanel> panel_;

    QString logPath() const { return folder_ + QStringLiteral("voxmira.log"); }

    ScorePanel* start()
    {
        context_ = vx::AppContext{};
        context_.programPath = folder_ + QStringLiteral("voxmira");
        context_.programFolder = folder_;
        context_.messages = &messages_;
        panel_ = std::make_unique<ScorePanel>(context_, logPath());
        panel_->window.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&panel_->window)); }();
        return panel_.get();
    }

    void runExample(ScorePanel* w)
    {
        w->Memo1->setPlainText(QStringLiteral("the cat sat on mat"));
        w->processword({QStringLiteral("The cat sat on the mat.")}, lines(w->Memo1), true);
    }

    // The word-by-word view of the last run that scored, shown.
    vx::AlignmentWindow* openView(ScorePanel* w)
    {
        w->presenter->showAlignment();
        auto* view = w->window.findChild<vx::AlignmentWindow*>();
        if (view) (void)QTest::qWaitForWindowExposed(view);
        return view;
    }

private slots:
    void initTestCase() { vx::tryApplyVisualStyle(*qApp, QStringLiteral("Ruby Graphite")); }

    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        folder_ = dir_->filePath(QStringLiteral("程序 目录")) + QChar('/');
        QVERIFY(QDir().mkpath(folder_));
        messages_.messages.clear();
    }

    void cleanup()
    {
        panel_.reset();
        dir_.reset();
    }

    void processwordShowsTheScoreAndLogsInTheEncodingFound()
    {
        const QString oldLine = QStringLiteral("25-01-02 03:04:05\t中文\ta.txt\tb.mp3\t得分：\t50% \t");
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(vx::encodeText(oldLine + QStringLiteral("\r\n"), vx::TextEncoding::Utf8Bom));
        file.close();

        ScorePanel* w = start();
        QCOMPARE(lines(w->Memotemp), QStringList{oldLine});
        runExample(w);

        const struct
        {
            QListWidget* list;
            QStringList texts;
            QList<Qt::CheckState> ticks;
        } lists[] = {{w->CheckListBox1,
                      {"The", "cat", "sat", "on", "the", "mat"},
                      {Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked}},
                     {w->CheckListBox2,
                      {"the", "cat", "sat", "on", "mat"},
                      {Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked}}};
        for (const auto& l : lists) {
            QCOMPARE(l.list->count(), l.texts.size());
            for (int i = 0; i < l.list->count(); ++i) {
                QCOMPARE(l.list->item(i)->text(), l.texts[i]);
                QCOMPARE(l.list->item(i)->checkState(), l.ticks[i]);
            }
        }

        const QString scoreText =
            QStringLiteral("得分：\r\n83% \r\n流利度：\r\n100%\r\n符合度：\r\n83% \r\n原卷总词数：\r\n6\r\n"
                           "答卷总词数：\r\n5 \r\n正确数:\r\n5\r\n遗漏数：\r\n1\r\n错误数：\r\n0\r\n");
        QCOMPARE(w->lblscore->text(), scoreText);
        QCOMPARE(w->lblscore->alignment(), Qt::AlignCenter);
        QCOMPARE(w->lblinfo->text(), QStringLiteral("口语分析完毕！"));
        QCOMPARE(lines(w->Memo1), (QStringList{"the cat sat on mat", "", "以上是原文。参考分析如下：",
                                               "漏的字词：", " The", "多的字词：", ""}));
        QCOMPARE(w->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(w->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        const QStringList log = lines(w->Memotemp);
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0], oldLine);
        const QRegularExpression stamp(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t"));
        QVERIFY2(stamp.match(log[1]).hasMatch(), qPrintable(log[1]));
        QCOMPARE(log[1].mid(18),
                 QStringLiteral("英文\tref.txt\tans.mp3\t") + QString(scoreText).replace("\r\n", "\t"));
        QCOMPARE(readBytes(logPath()),
                 vx::encodeText(log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                vx::TextEncoding::Utf8Bom));
    }

    void oldLogLinesComeBackByteForByte()
    {
        // A no-break space and a line separator, which a text area would turn into a
        // plain space and a line break.
        const QByteArray old =
            QStringLiteral("25-01-02 03:04:05\t中文\ta\u00a0b.txt\tc\u2028d.mp3\t\r\n").toUtf8();
        QVERIFY(writeBytes(logPath(), old));
        ScorePanel* w = start();
        runExample(w);
        const QByteArray now = readBytes(logPath());
        QVERIFY(now.startsWith(old));
        QCOMPARE(now.count("\r\n"), 2);
        QVERIFY(now.mid(old.size()).contains("\tref.txt\tans.mp3\t"));
    }

    void noScoreChangesNeitherTranscriptNorLog()
    {
        ScorePanel* w = start();
        w->Memo1->setPlainText(QString());
        w->processword({QStringLiteral("a b")}, {}, true);
        QCOMPARE(w->lblscore->text(), noResult);
        QCOMPARE(w->lblinfo->text(), QStringLiteral("口语分析完毕！"));
        QCOMPARE(w->Memo1->toPlainText(), QString());
        QVERIFY(w->Memotemp->document()->isEmpty());
        QVERIFY(!QFile::exists(logPath()));
        QCOMPARE(w->CheckListBox1->count(), 2);
        QCOMPARE(w->CheckListBox1->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(w->CheckListBox2->count(), 0);
    }

    // The score stands and a message names the log that could not be written.
    void anUnwritableLogKeepsTheLineForTheNextWrite()
    {
        ScorePanel* w = start();
        messages_.messages.clear();
        QVERIFY(QDir(folder_).mkdir(QStringLiteral("voxmira.log")));
        QVERIFY(!w->processword({QStringLiteral("The cat sat on the mat.")}, {QStringLiteral("the cat sat")},
                                true));
        QVERIFY(w->lblscore->text().startsWith(QStringLiteral("得分：")));
        QCOMPARE(messages_.messages.size(), size_t(1));
        QVERIFY(messages_.messages[0].text.contains(logPath()));
        QCOMPARE(messages_.messages[0].icon, vx::MessageIcon::Warning);
        QCOMPARE(lines(w->Memotemp).size(), 1);
        runExample(w);
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("以上是原文。参考分析如下：")));
        QCOMPARE(lines(w->Memotemp).size(), 2);
        messages_.messages.clear();

        QVERIFY(QDir(folder_).rmdir(QStringLiteral("voxmira.log")));
        runExample(w);
        QVERIFY(w->lblscore->text().startsWith(QStringLiteral("得分：")));
        QVERIFY(messages_.messages.empty());
        const QStringList stored = QString::fromUtf8(readBytes(logPath())).split(QStringLiteral("\r\n"));
        QCOMPARE(stored.size(), 4); // three lines and the break after the last
        QCOMPARE(stored.mid(0, 3), lines(w->Memotemp));
    }

    // The answer's mistakes are marked where they were said (an omission at its point),
    // a mark plays its word's stretch of the answer, and a word the player cannot play
    // is said in the view.
    void mistakesAreMarkedAndPlayedFromTheAnswer()
    {
        ScorePanel* w = start();
        w->processword(checkedReference, checkedAnswer, true, checkedRecordings());
        // "an" left out between "not" and "ill", "young" for "man", "men" added.
        QCOMPARE(w->player.marks.size(), 3);
        QCOMPARE(std::pair(w->player.marks[0].startMs, w->player.marks[0].endMs), std::pair(750LL, 750LL));
        QCOMPARE(std::pair(w->player.marks[1].startMs, w->player.marks[1].endMs), std::pair(1700LL, 1800LL));
        QCOMPARE(std::pair(w->player.marks[2].startMs, w->player.marks[2].endMs), std::pair(1800LL, 2200LL));
        QVERIFY(w->player.marks[0].colour != w->player.marks[2].colour);

        w->presenter->playWordMark(2); // "men": 100 ms before it to 200 ms after
        QCOMPARE(w->player.played.size(), 1);
        QCOMPARE(w->player.played[0].recording, checkedRecordings().answerRecording);
        QCOMPARE(std::pair(w->player.played[0].fromMs, w->player.played[0].toMs), std::pair(1700LL, 2400LL));
        w->presenter->playWordMark(3); // no such mark
        QCOMPARE(w->player.played.size(), 1);

        vx::AlignmentWindow* view = openView(w);
        QVERIFY(view && view->isVisible());
        QVERIFY2(view->lblword->text().startsWith(QStringLiteral("原卷 an：漏读")),
                 qPrintable(view->lblword->text()));
        w->player.plays = false;
        QTest::keyClick(view->txtalign, Qt::Key_Space);
        QCOMPARE(w->player.played.size(), 2);
        QCOMPARE(std::pair(w->player.played[1].fromMs, w->player.played[1].toMs), std::pair(0LL, 1750LL));
        QCOMPARE(view->lblword->text(),
                 QStringLiteral("无法播放录音：") + checkedRecordings().answerRecording);

        // A run without times marks nothing.
        w->processword(checkedReference, checkedAnswer, true, {});
        QVERIFY(w->player.marks.isEmpty());
    }

    // A verdict changed in the view is recorded when the view closes, once: the
    // corrections kept with the answer, the checked run uploaded with its note's label
    // and text, a score log line; the status line says what did not go through.
    void aChangedCheckIsKeptAndRecordedWhenTheViewCloses_data()
    {
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<QString>("uploadProblem");
        QTest::addColumn<QString>("status");
        const QString done = QStringLiteral("教师核对完毕！ (已记录)");
        QTest::newRow("kept and recorded") << true << QString() << done;
        QTest::newRow("not kept") << false << QString()
                                  << done + QStringLiteral("；教师的核对未能保存在录音旁");
        QTest::newRow("record refused")
            << true << QStringLiteral("503") << done + QStringLiteral("；记录服务没有收到这次的记录：503");
    }

    void aChangedCheckIsKeptAndRecordedWhenTheViewCloses()
    {
        QFETCH(bool, keeps);
        QFETCH(QString, uploadProblem);
        QFETCH(QString, status);
        ScorePanel* w = start();
        w->recorder.keeps = keeps;
        w->recorder.uploadProblem = uploadProblem;
        w->Memo1->setPlainText(checkedAnswer.join(QChar('\n')));
        w->processword(checkedReference, checkedAnswer, true, checkedRecordings());
        QCOMPARE(lines(w->Memotemp).size(), 1);
        vx::AlignmentWindow* view = openView(w);
        QVERIFY(view);
        QTest::keyClick(view->txtalign, Qt::Key_F3); // "man", heard as "young"
        QTest::keyClick(view->txtalign, Qt::Key_Y);
        QVERIFY2(w->lblscore->text().startsWith(QStringLiteral("得分：\r\n87% （已核对）")),
                 qPrintable(w->lblscore->text()));
        QVERIFY(w->recorder.kept.isEmpty() && w->recorder.uploads.isEmpty());

        QTest::keyClick(view->txtalign, Qt::Key_Escape);
        QVERIFY(!view->isVisible());
        QCOMPARE(w->recorder.kept.size(), 1);
        QCOMPARE(w->recorder.kept[0].corrections, (vx::Corrections{{7, QStringLiteral("man"), true}}));
        QCOMPARE(w->recorder.kept[0].run.answerRecording, checkedRecordings().answerRecording);
        QCOMPARE(w->recorder.kept[0].answer, checkedAnswer);
        QCOMPARE(w->recorder.uploads.size(), 1);
        QCOMPARE(w->recorder.uploads[0].label, QStringLiteral("英文判分(&E)（已核对）"));
        QCOMPARE(w->recorder.uploads[0].text, w->Memo1->toPlainText());
        QCOMPARE(lines(w->Memotemp).size(), 2);
        QVERIFY(lines(w->Memotemp)[1].contains(
            QStringLiteral("\t英文\tref.txt\tans.mp3\t得分：\t87% （已核对）")));
        QCOMPARE(w->lblinfo->text(), status);

        // Opened and closed again without a change: nothing more.
        view = openView(w);
        view->close();
        QCOMPARE(w->recorder.uploads.size(), 1);
        QCOMPARE(lines(w->Memotemp).size(), 2);
    }
};

QTEST_MAIN(TestScorePresenter)
#include "test_scorepresenter.moc"
