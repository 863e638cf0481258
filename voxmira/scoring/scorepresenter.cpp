#include "scorepresenter.h"

#include "alignmentwindow.h"
#include "apppaths.h"
#include "comparetranscripts.h"
#include "run/selectdialog.h"
#include "shell/mainwindow.h"
#include "transcriptalignment.h"
#include "widgets/captionpanel.h"
#include "widgets/clickablelabel.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace vx {
namespace {

const QString noResultText = QStringLiteral("标准正确率无结果。");
const QString finishedText = QStringLiteral("口语分析完毕！");

QString scoreLogFailedMessage(const QString& path)
{
    return QStringLiteral("成绩已经算出，但无法写入成绩记录文件：\n%1\n\n"
                          "这次的成绩仍在“显示判分记录”中，下次写入成功时会一并保存。"
                          "请检查这个文件和它所在的文件夹是否可以写入。")
        .arg(path);
}

void fillUnitList(QListWidget* list, const QList<ScoringUnit>& units)
{
    list->clear();
    for (const ScoringUnit& unit : units) {
        auto* item = new QListWidgetItem(unit.text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(unit.matched ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace

ScorePresenter::ScorePresenter(Tfrmmainai& window, const QString& scoreLogPath)
    : QObject(&window), window_(window), log_(scoreLogPath)
{
    window_.Panelscore->installEventFilter(this);
    connect(window_.CheckListBox1, &QListWidget::itemClicked, this, [this] { window_.CheckListBox1Click(); });
    connect(window_.CheckListBox2, &QListWidget::itemClicked, this, [this] { window_.CheckListBox2Click(); });
}

void ScorePresenter::loadScoreLog()
{
    window_.Memotemp->setPlainText(log_.load().join(QChar('\n')));
}

bool ScorePresenter::processword(const QStringList& txt1, const QStringList& txt2, bool ifeng)
{
    const ScoreResult result = comparetranscripts(txt1, txt2, ifeng);
    fillUnitLists(result);
    const bool logged = result.hasScore && showScoreAndLog(result);
    if (!result.hasScore) window_.lblscore->setText(noResultText);
    window_.lblscore->setAlignment(Qt::AlignCenter);
    window_.lblinfo->setText(finishedText);

    lastScored_.reset();
    if (result.hasScore) {
        const Tfrmselectfile* dialog = window_.context().frmselectfile;
        lastScored_ =
            ScoredTexts{txt1, txt2, ifeng, dialog ? extractFileName(dialog->txttextfile->text()) : QString(),
                        dialog ? extractFileName(dialog->txtmp3file->text()) : QString()};
    }
    window_.mnualign->setEnabled(lastScored_.has_value());
    if (alignmentWindow_ && alignmentWindow_->isVisible()) refreshAlignment();
    if (result.hasScore && !logged)
        window_.context().showMessage(&window_, scoreLogFailedMessage(log_.path()), applicationTitle(),
                                      MessageIcon::Warning);
    return logged;
}

void ScorePresenter::showAlignment()
{
    if (!lastScored_) return;
    if (!alignmentWindow_) alignmentWindow_ = new AlignmentWindow(&window_);
    refreshAlignment();
    alignmentWindow_->show();
    alignmentWindow_->raise();
    alignmentWindow_->activateWindow();
}

// A window left open follows the runs; after a run without a score it closes, as it
// would show another run's answer.
void ScorePresenter::refreshAlignment()
{
    if (!lastScored_) {
        alignmentWindow_->close();
        return;
    }
    const ScoredTexts& s = *lastScored_;
    alignmentWindow_->setAlignment(alignTranscripts(s.reference, s.answer, s.wordMode), s.referenceName,
                                   s.answerName);
}

void ScorePresenter::fillUnitLists(const ScoreResult& result)
{
    fillUnitList(window_.CheckListBox1, result.referenceUnits);
    fillUnitList(window_.CheckListBox2, result.answerUnits);
}

// Each step stays done when a later one fails: the score and the analysis lines stay
// shown and the new line in the in-memory log, so the next write stores it too.
bool ScorePresenter::showScoreAndLog(const ScoreResult& result)
{
    window_.lblscore->setText(result.scoreText);

    QPlainTextEdit* transcript = window_.Memo1;
    for (const QString& line : result.analysisLines)
        transcript->appendPlainText(line);
    transcript->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    transcript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    transcript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    const Tfrmselectfile* dialog = window_.context().frmselectfile;
    const QString line = ScoreLog::formatLine(
        QDateTime::currentDateTime(), window_.modestr, dialog ? dialog->txttextfile->text() : QString(),
        dialog ? dialog->txtmp3file->text() : QString(), window_.lblscore->text());
    window_.Memotemp->appendPlainText(line);
    return log_.append(line);
}

void ScorePresenter::toggleUnitLists()
{
    window_.CheckListBox1->setVisible(window_.CheckListBox1->isHidden());
    window_.CheckListBox2->setVisible(window_.CheckListBox2->isHidden());
}

void ScorePresenter::showUnitInTitle(QListWidget* list)
{
    if (const QListWidgetItem* item = list->currentItem())
        window_.setWindowTitle(QChar('"') + item->text() + QChar('"'));
}

bool ScorePresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_.Panelscore && event->type() == QEvent::MouseButtonDblClick) {
        window_.PanelscoreDblClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vx
