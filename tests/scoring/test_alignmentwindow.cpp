// The window of the aligned comparison, opened from the main window's menu after a
// comparison: its colours read back from its document, the copied text, and a main
// window left as it was.

#include "app/startup.h"
#include "run/selectdialog.h"
#include "scoring/alignmentwindow.h"
#include "shell/mainwindow.h"
#include "visualstyle.h"
#include "widgets/captionpanel.h"
#include "widgets/clickablelabel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <memory>

namespace {

// One run of text with the format the view gives it. An invalid background stands for a run
// without any background brush, so it can't be confused with a run painted in black.
struct Fragment
{
    QString text;
    QColor foreground, background;
    bool struckOut = false;
};

// Every run of equally formatted text in the window's view.
QList<Fragment> fragments(const QTextDocument* document)
{
    QList<Fragment> out;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // A brush with style NoBrush still reports a colour, so the style is asked first and
            // an unpainted background is stored as an invalid QColor.
            out.append({it.fragment().text(), f.foreground().color(),
                        f.background().style() == Qt::NoBrush ? QColor() : f.background().color(),
                        f.fontStrikeOut()});
        }
    return out;
}

// The first run, in document order, whose trimmed text equals the one asked for. If there is none,
// the result is an empty Fragment with invalid colours, and a comparison with an expected colour
// then fails instead of reading past the list.
Fragment fragmentWith(const QList<Fragment>& all, const QString& text)
{
    for (const Fragment& f : all)
        if (f.text.trimmed() == text) return f;
    return {};
}

} // namespace

class TestAlignmentWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    vx::RecordingMessageSink messages_;
    vx::AppContext context_;
    // Declared after the sink and the context, so it is destroyed before them; the context holds a
    // pointer to messages_.
    std::unique_ptr<Tfrmmainai> main_;

    // The answer goes through Memo1 and is read back from there, so the compared lines are those
    // the transcript shows. The reference is passed as a single line.
    void score(const QString& reference, const QString& answer, bool wordMode)
    {
        main_->Memo1->setPlainText(answer);
        main_->processword({reference}, main_->Memo1->toPlainText().split(QChar('\n')), wordMode);
    }

    // Null until a window has been created. A hidden window is found as well, so the tests check
    // existence and visibility separately.
    vx::AlignmentWindow* window() const { return main_->findChild<vx::AlignmentWindow*>(); }

private slots:
    // The program's style sheet, so the colours read back are those a teacher sees.
    void initTestCase() { vx::tryApplyVisualStyle(*qApp, QStringLiteral("Ruby Graphite")); }

    void init()
    {
        context_ = vx::AppContext{};
        // The closing slash matters: the program path below is made by plain concatenation.
        context_.programFolder = dir_.path() + QChar('/');
        context_.programPath = context_.programFolder + QStringLiteral("voxmira");
        context_.messages = &messages_;
        context_.udpPort = 0;
        main_ = vx::createWindows(context_);
        // Only the names lesson.txt and anna.mp3 are expected in the window and in the copied
        // text; the folders must be cut off.
        main_->selectFileDialog()->txttextfile->setText(QStringLiteral("/课本/lesson.txt"));
        main_->selectFileDialog()->txtmp3file->setText(QStringLiteral("/学生/anna.mp3"));
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }

    void cleanup() { main_.reset(); }

    void opensFromTheMenuWithTheColoursOfEachEditAndLeavesTheMainWindowAsItWas()
    {
        QVERIFY(!main_->mnualign->isEnabled());
        QCOMPARE(main_->mnualign->text(), QStringLiteral("逐词对照(&A)..."));
        score(QStringLiteral("The cat sat on the mat."), QStringLiteral("The dog on the big mat"), true);
        QVERIFY(main_->mnualign->isEnabled());
        QVERIFY(!window());

        const QString transcript = main_->Memo1->toPlainText();
        const QString scoreText = main_->lblscore->text();
        const QString log = main_->Memotemp->toPlainText();
        const QRect geometry = main_->geometry();
        const QString status = main_->lblinfo->text();
        const size_t messages = messages_.messages.size();
        main_->mnualign->trigger();
        vx::AlignmentWindow* w = window();
        QVERIFY(w && w->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("逐词对照"));
        QCOMPARE(w->lblfiles->text(), QStringLiteral("原卷文件：lesson.txt　　答卷文件：anna.mp3"));
        QVERIFY(w->lbllegend->text().contains(QStringLiteral("相同 4 · 读错 1 · 漏读 1 · 多读 1")));
        // Beside the view's counts, the score panel's, named as the panel names them.
        QVERIFY(w->lbllegend->text().contains(QStringLiteral("成绩面板：正确数 4 · 遗漏数 2 · 错误数 2")));
        // Over the main window, centred on it.
        QVERIFY((w->frameGeometry().center() - main_->frameGeometry().center()).manhattanLength() <= 4);

        const QList<Fragment> all = fragments(w->txtalign->document());
        const Fragment sat = fragmentWith(all, QStringLiteral("sat"));
        QCOMPARE(sat.foreground, QColor(0xc6, 0x28, 0x28));
        QVERIFY(sat.struckOut);
        for (const QString& substituted : {QStringLiteral("cat"), QStringLiteral("dog")}) {
            const Fragment f = fragmentWith(all, substituted);
            QCOMPARE(f.background, QColor(0xff, 0xd5, 0x4f));
            QVERIFY(!f.struckOut);
        }
        const Fragment big = fragmentWith(all, QStringLiteral("big"));
        QCOMPARE(big.foreground, QColor(0x15, 0x65, 0xc0));
        QVERIFY(!big.struckOut);
        QVERIFY(!fragmentWith(all, QStringLiteral("on the")).struckOut);
        QCOMPARE(w->txtalign->document()->toPlainText(),
                 QStringLiteral("原卷：The cat sat on the mat\n答卷：The dog on the big mat"));

        QTest::mouseClick(w->cmdcopy, Qt::LeftButton);
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral("原卷文件：lesson.txt\n答卷文件：anna.mp3\n图例：[-漏读-]  [~读错~]  {+多读+}\n\n"
                           "原卷：The [~cat~] [-sat-] on the mat\n答卷：The [~dog~] on the {+big+} mat\n"));

        const QString screenshot = qEnvironmentVariable("VX_SCREENSHOT");
        if (!screenshot.isEmpty()) QVERIFY(w->grab().save(screenshot));

        QCOMPARE(main_->Memo1->toPlainText(), transcript);
        QCOMPARE(main_->lblscore->text(), scoreText);
        QCOMPARE(main_->Memotemp->toPlainText(), log);
        QCOMPARE(main_->geometry(), geometry);
        QCOMPARE(main_->lblinfo->text(), status);
        QCOMPARE(messages_.messages.size(), messages);
    }

    void followsTheRunsWhileOpenAndClosesAfterARunWithoutScore()
    {
        // In character mode 们 is missed and 了 is extra; the other four characters agree.
        score(QStringLiteral("我们去学校。"), QStringLiteral("我去学校了"), false);
        main_->mnualign->trigger();
        vx::AlignmentWindow* w = window();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->txtalign->document()->toPlainText(),
                 QStringLiteral("原卷：我们去学校\n答卷：我去学校了"));
        QCOMPARE(fragmentWith(fragments(w->txtalign->document()), QStringLiteral("们")).foreground,
                 QColor(0xc6, 0x28, 0x28));

        // No second trigger: the window that is already open must take over the new result by
        // itself.
        score(QStringLiteral("我们去学校。"), QStringLiteral("我们去学校"), false);
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtalign->document()->toPlainText(),
                 QStringLiteral("原卷：我们去学校\n答卷：我们去学校"));

        score(QStringLiteral("我们去学校。"), QString(), false); // nothing recognised: no score
        QVERIFY(!main_->mnualign->isEnabled());
        QVERIFY(!w->isVisible());
        main_->mnualign->trigger(); // a disabled action does nothing
        QVERIFY(!w->isVisible());
        // The window is hidden and not deleted, and all the runs above used the same one.
        QCOMPARE(main_->findChildren<vx::AlignmentWindow*>().size(), 1);
    }
};

QTEST_MAIN(TestAlignmentWindow)
#include "test_alignmentwindow.moc"
