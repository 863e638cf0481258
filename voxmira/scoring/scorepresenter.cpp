#include "scorepresenter.h"

#include "alignmentwindow.h"
#include "answerreview.h"
#include "answertimes.h"
#include "apppaths.h"
#include "comparetranscripts.h"
#include "doubtfulwords.h"
#include "inifile.h"
#include "transcriptalignment.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace vx {
namespace {

const QString noResultText = QStringLiteral("标准正确率无结果。");
const QString finishedText = QStringLiteral("口语分析完毕！");
const QString checkedText = QStringLiteral("教师核对完毕！");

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
        // Passing the list as parent appends the item to it and gives it ownership.
        auto* item = new QListWidgetItem(unit.text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(unit.matched ? Qt::Checked : Qt::Unchecked);
    }
}

// The view's colours of the edits, as the marks on the waveform show them.
QColor markColour(AlignmentOp op)
{
    switch (op) {
    case AlignmentOp::Omission:
        return QColor(0xe5, 0x39, 0x35);
    case AlignmentOp::Substitution:
        return QColor(0xff, 0xd5, 0x4f);
    case AlignmentOp::Insertion:
        return QColor(0x42, 0x8b, 0xf0);
    case AlignmentOp::Match:
        break;
    }
    return {};
}

} // namespace

ScorePresenter::ScorePresenter(const ScoreView& view, const ScoredRunNames& names, const AppContext& context,
                               const QString& scoreLogPath, QObject* parent)
    : QObject(parent), view_(view), names_(names), context_(context), log_(scoreLogPath)
{}

ScorePresenter::~ScorePresenter() = default;

// Replaces the shown log and also primes log_ with the stored bytes, so it has to run before the
// first scored run.
void ScorePresenter::loadScoreLog()
{
    view_.scoreLog->setPlainText(log_.load().join(QChar('\n')));
}

double ScorePresenter::doubtfulBelow() const
{
    return context_.ini ? doubtfulBelowSetting(context_.ini->readString(QStringLiteral("vxlab"),
                                                                        QStringLiteral("doubtfulbelow"), {}))
                        : defaultDoubtfulBelow;
}

bool ScorePresenter::processword(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                                 const ScoredRecordings& recordings)
{
    return present(txt1, txt2, ifeng, recordings, true);
}

void ScorePresenter::showScored(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                                const ScoredRecordings& recordings)
{
    present(txt1, txt2, ifeng, recordings, false);
}

bool ScorePresenter::present(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                             const ScoredRecordings& recordings, bool log)
{
    finishReview();
    if (alignmentWindow_) alignmentWindow_->clearReview();
    review_.reset();
    lastScored_.reset();
    const ScoreResult result = comparetranscripts(txt1, txt2, ifeng);
    if (result.hasScore) {
        lastScored_ =
            ScoredTexts{txt1,       txt2,   ifeng, names_.mode(), names_.referencePath(), names_.answerPath(),
                        recordings, result, 0};
    }
    // Corrections kept for the answer are shown as the teacher left them.
    const ScoreResult& shown =
        lastScored_ && !recordings.corrections.isEmpty() ? review().corrected() : result;
    fillUnitLists(shown);
    const bool logged = result.hasScore && showScoreAndLog(shown, log);
    if (!result.hasScore) view_.score->setText(noResultText);
    view_.score->setAlignment(Qt::AlignCenter);
    QString status = finishedText;
    if (!recordings.correctionsNote.isEmpty())
        status += QStringLiteral("（%1）").arg(recordings.correctionsNote);
    view_.status->setText(status);

    view_.alignment->setEnabled(lastScored_.has_value());
    showWordMarks();
    if (alignmentWindow_ && alignmentWindow_->isVisible()) refreshAlignment();
    if (log && result.hasScore && !logged) showScoreLogFailure();
    return logged;
}

void ScorePresenter::clearResult()
{
    finishReview(); // a check of the last run not yet recorded is recorded first
    if (alignmentWindow_) {
        alignmentWindow_->clearReview();
        alignmentWindow_->close();
    }
    review_.reset();
    lastScored_.reset();
    view_.referenceUnits->clear();
    view_.answerUnits->clear();
    view_.alignment->setEnabled(false);
    showWordMarks();
}

AnswerReview& ScorePresenter::review()
{
    if (!review_) {
        const ScoredTexts& s = *lastScored_;
        const ScoredRecordings& r = s.recordings;
        UnitAlignment alignment = alignTranscripts(s.reference, s.answer, s.wordMode, r.answerWords);
        QList<std::optional<UnitTime>> referenceTimes;
        if (r.referenceWords && !r.referenceRecording.isEmpty())
            referenceTimes = tieUnitsToWords(alignment.referenceUnits, *r.referenceWords, s.wordMode);
        review_ = std::make_unique<AnswerReview>(s.recognised, std::move(alignment),
                                                 std::move(referenceTimes), r.corrections, doubtfulBelow());
    }
    return *review_;
}

void ScorePresenter::showAlignment()
{
    if (!lastScored_) return;
    const bool opening = !alignmentWindow_;
    if (opening) {
        alignmentWindow_ = new AlignmentWindow(view_.window);
        connect(alignmentWindow_, &AlignmentWindow::playRequested, this, &ScorePresenter::playWord);
        connect(alignmentWindow_, &AlignmentWindow::verdictsChanged, this, &ScorePresenter::showVerdicts);
        connect(alignmentWindow_, &AlignmentWindow::closed, this, &ScorePresenter::finishReview);
    }
    refreshAlignment();
    if (opening) {
        // It opens over the main window, centred on it, at the size its content gives it.
        alignmentWindow_->layout()->activate();
        alignmentWindow_->move(view_.window->frameGeometry().center() - alignmentWindow_->rect().center());
    }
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
    alignmentWindow_->setReview(&review(), extractFileName(lastScored_->referencePath),
                                extractFileName(lastScored_->answerPath));
}

// The teacher's verdicts changed: the figures, the unit lists, the analysis lines and
// the marks follow at once; nothing is recorded yet.
void ScorePresenter::showVerdicts()
{
    const ScoreResult& corrected = review().corrected();
    fillUnitLists(corrected);
    view_.score->setText(corrected.scoreText);
    view_.score->setAlignment(Qt::AlignCenter);
    showAnalysisLines(corrected);
    showWordMarks();
}

void ScorePresenter::finishReview()
{
    if (!review_ || !lastScored_ || !review_->changed()) return;
    ScoredTexts& s = *lastScored_;
    const ScoreResult corrected = review_->corrected();
    s.recordings.corrections = review_->corrections();
    review_->markRecorded(); // what was recorded is where the next change starts from

    const bool logged = appendLogLine(corrected.scoreText);
    bool kept = s.recordings.answerRecording.isEmpty();
    if (!kept && view_.recorder)
        kept = view_.recorder->keepCorrections(s.recordings, s.reference, s.answer, s.recordings.corrections);
    const QString problem =
        view_.recorder
            ? view_.recorder->uploadCheckedRun(s.recordings.recordLabel + QStringLiteral("（已核对）"),
                                               (s.answer + corrected.analysisLines).join(QChar('\n')))
            : QString();
    QString status = checkedText;
    if (logged) status += QStringLiteral(" (已记录)");
    if (!kept) status += QStringLiteral("；教师的核对未能保存在录音旁");
    if (!problem.isEmpty()) status += QStringLiteral("；记录服务没有收到这次的记录：") + problem;
    view_.status->setText(status);
    if (!logged) showScoreLogFailure();
}

void ScorePresenter::playWord(qsizetype word)
{
    if (!lastScored_ || !review_ || !alignmentWindow_) return;
    const std::optional<PlayedStretch> stretch = review_->stretch(word);
    const ScoredRecordings& r = lastScored_->recordings;
    const QString& recording = stretch && stretch->recording == PlayedRecording::Reference
                                   ? r.referenceRecording
                                   : r.answerRecording;
    if (!stretch || recording.isEmpty()) {
        alignmentWindow_->showNote(QStringLiteral("这个字词没有录音时间，不能播放。"));
        return;
    }
    if (!view_.player || !view_.player->playStretch(recording, stretch->fromMs, stretch->toMs))
        alignmentWindow_->showNote(QStringLiteral("无法播放录音：") + recording);
}

void ScorePresenter::playWordMark(int index)
{
    if (index < 0 || index >= markedWords_.size() || !lastScored_) return;
    if (alignmentWindow_ && alignmentWindow_->isVisible()) alignmentWindow_->selectWord(markedWords_[index]);
    const std::optional<PlayedStretch> stretch = review().stretch(markedWords_[index]);
    if (stretch && view_.player)
        view_.player->playStretch(lastScored_->recordings.answerRecording, stretch->fromMs, stretch->toMs);
}

// A mark for each word the teacher would look at: an answer word read wrong or added,
// a reference word left out at its point; a verdict moves the mark to what it says.
void ScorePresenter::showWordMarks()
{
    markedWords_.clear();
    QList<WordMark> marks;
    if (lastScored_ && lastScored_->recordings.answerWords &&
        !lastScored_->recordings.answerRecording.isEmpty()) {
        const AnswerReview& r = review();
        for (qsizetype w = 0; w < r.words().size(); ++w) {
            const AlignedPiece& piece = r.piece(w);
            const bool reference = r.words()[w].reference;
            const std::optional<bool> verdict = r.verdict(w);
            AlignmentOp op = piece.op;
            if (verdict) op = *verdict ? AlignmentOp::Match : AlignmentOp::Substitution;
            if (op == AlignmentOp::Match) continue;
            if (reference && piece.op == AlignmentOp::Omission && piece.pointMs && !verdict)
                marks.append({*piece.pointMs, *piece.pointMs, markColour(op)});
            else if (!reference && piece.time)
                marks.append({piece.time->startMs, piece.time->endMs, markColour(op)});
            else
                continue;
            markedWords_.append(w);
        }
    }
    if (view_.player) view_.player->showWordMarks(marks);
}

void ScorePresenter::fillUnitLists(const ScoreResult& result)
{
    fillUnitList(view_.referenceUnits, result.referenceUnits);
    fillUnitList(view_.answerUnits, result.answerUnits);
}

// Each step stays done when a later one fails: the score and the analysis lines stay
// shown and the new line in the in-memory log, so the next write stores it too.
bool ScorePresenter::showScoreAndLog(const ScoreResult& result, bool log)
{
    view_.score->setText(result.scoreText);
    QPlainTextEdit* transcript = view_.answerTranscript;
    if (lastScored_) lastScored_->analysisBlock = transcript->document()->blockCount();
    for (const QString& line : result.analysisLines)
        transcript->appendPlainText(line);
    transcript->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    transcript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    transcript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return log && appendLogLine(view_.score->text());
}

// The analysis lines after the answer's transcript replaced by the result's.
void ScorePresenter::showAnalysisLines(const ScoreResult& result)
{
    QPlainTextEdit* transcript = view_.answerTranscript;
    const QTextBlock first = transcript->document()->findBlockByNumber(lastScored_->analysisBlock);
    if (!first.isValid()) return;
    QTextCursor cursor(first);
    cursor.movePosition(QTextCursor::PreviousCharacter); // the line break before them
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    for (const QString& line : result.analysisLines)
        transcript->appendPlainText(line);
}

bool ScorePresenter::appendLogLine(const QString& scoreText)
{
    const ScoredTexts* s = lastScored_ ? &*lastScored_ : nullptr;
    const QString line = ScoreLog::formatLine(QDateTime::currentDateTime(), s ? s->mode : names_.mode(),
                                              s ? s->referencePath : names_.referencePath(),
                                              s ? s->answerPath : names_.answerPath(), scoreText);
    view_.scoreLog->appendPlainText(line);
    return log_.append(line);
}

void ScorePresenter::showScoreLogFailure()
{
    context_.showMessage(view_.window, scoreLogFailedMessage(log_.path()), applicationTitle(),
                         MessageIcon::Warning);
}

void ScorePresenter::toggleUnitLists()
{
    // isHidden() tells whether the list itself was hidden, whereas isVisible() would also be false
    // when a parent is not showing. Each list flips its own state, so if one is shown and the
    // other hidden, they swap.
    view_.referenceUnits->setVisible(view_.referenceUnits->isHidden());
    view_.answerUnits->setVisible(view_.answerUnits->isHidden());
}

void ScorePresenter::showUnitInTitle(QListWidget* list)
{
    // An empty list or one without a current item gives null, and the title then stays as it is.
    if (const QListWidgetItem* item = list->currentItem())
        view_.window->setWindowTitle(QChar('"') + item->text() + QChar('"'));
}

} // namespace vx
