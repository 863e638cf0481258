#include "scorepresenter.h"

#include "alignmentwindow.h"
#include "apppaths.h"
#include "comparetranscripts.h"
#include "transcriptalignment.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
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

ScorePresenter::ScorePresenter(const ScoreView& view, const ScoredRunNames& names, const AppContext& context,
                               const QString& scoreLogPath, QObject* parent)
    : QObject(parent), view_(view), names_(names), context_(context), log_(scoreLogPath)
{}

void ScorePresenter::loadScoreLog()
{
    view_.scoreLog->setPlainText(log_.load().join(QChar('\n')));
}

bool ScorePresenter::processword(const QStringList& txt1, const QStringList& txt2, bool ifeng)
{
    if (!present(txt1, txt2, ifeng)) return false;
    const bool logged = logScore();
    if (!logged)
        context_.showMessage(view_.window, scoreLogFailedMessage(log_.path()), applicationTitle(),
                             MessageIcon::Warning);
    return logged;
}

void ScorePresenter::showScored(const QStringList& txt1, const QStringList& txt2, bool ifeng)
{
    present(txt1, txt2, ifeng);
}

bool ScorePresenter::present(const QStringList& txt1, const QStringList& txt2, bool ifeng)
{
    const ScoreResult result = comparetranscripts(txt1, txt2, ifeng);
    fillUnitLists(result);
    if (result.hasScore)
        showScore(result);
    else
        view_.score->setText(noResultText);
    view_.score->setAlignment(Qt::AlignCenter);
    view_.status->setText(finishedText);

    lastScored_.reset();
    if (result.hasScore) {
        lastScored_ = ScoredTexts{txt1, txt2, ifeng, extractFileName(names_.referencePath()),
                                  extractFileName(names_.answerPath())};
    }
    view_.alignment->setEnabled(lastScored_.has_value());
    if (alignmentWindow_ && alignmentWindow_->isVisible()) refreshAlignment();
    return result.hasScore;
}

void ScorePresenter::showAlignment()
{
    if (!lastScored_) return;
    if (!alignmentWindow_) alignmentWindow_ = new AlignmentWindow(view_.window);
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
    fillUnitList(view_.referenceUnits, result.referenceUnits);
    fillUnitList(view_.answerUnits, result.answerUnits);
}

void ScorePresenter::showScore(const ScoreResult& result)
{
    view_.score->setText(result.scoreText);
    QPlainTextEdit* transcript = view_.answerTranscript;
    for (const QString& line : result.analysisLines)
        transcript->appendPlainText(line);
    transcript->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    transcript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    transcript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// The line stays in the in-memory log when the file cannot be written, so the next
// write stores it too; the score stays shown.
bool ScorePresenter::logScore()
{
    const QString line =
        ScoreLog::formatLine(QDateTime::currentDateTime(), names_.mode(), names_.referencePath(),
                             names_.answerPath(), view_.score->text());
    view_.scoreLog->appendPlainText(line);
    return log_.append(line);
}

void ScorePresenter::toggleUnitLists()
{
    view_.referenceUnits->setVisible(view_.referenceUnits->isHidden());
    view_.answerUnits->setVisible(view_.answerUnits->isHidden());
}

void ScorePresenter::showUnitInTitle(QListWidget* list)
{
    if (const QListWidgetItem* item = list->currentItem())
        view_.window->setWindowTitle(QChar('"') + item->text() + QChar('"'));
}

} // namespace vx
