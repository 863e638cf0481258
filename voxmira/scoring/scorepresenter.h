#pragma once
// The scoring side of the main window: runs the comparison of a finished scoring run
// and shows it (score panel, unit lists, analysis lines, status line), keeps the score
// log (lines in the hidden Memotemp, the file through ScoreLog), and handles the score
// panel's double-click and the clicks on the unit lists.
//
// Beside it, the teacher's check of the last run that scored, in the window of the
// aligned comparison (AlignmentWindow over an AnswerReview): the words play through
// the player, the mistakes are marked on the answer's waveform, and the figures follow
// the teacher's verdicts at once, marked "（已核对）". When the window closes after a
// change, the corrected run is recorded as a scored run is (one score log line, one
// record upload) and its corrections are kept with the answer recording; the same
// answer scored again is shown with them.
//
// Works on the controls of the ScoreView it is given (scoreview.h); the main window
// owns it and forwards its handlers to it. User-interface thread only.

#include "appcontext.h"
#include "scoredrecordings.h"
#include "scorelog.h"
#include "scoreresult.h"
#include "scoreview.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QListWidget;

namespace vx {

class AlignmentWindow;
class AnswerReview;

class ScorePresenter : public QObject
{
    Q_OBJECT

public:
    ScorePresenter(const ScoreView& view, const ScoredRunNames& names, const AppContext& context,
                   const QString& scoreLogPath, QObject* parent);
    ~ScorePresenter() override;

    // At start: the lines of the score log file into Memotemp.
    void loadScoreLog();

    // Compares the reference `txt1` with the answer `txt2` (word mode when `ifeng`)
    // and presents the result, with the corrections kept for the answer applied. True
    // when the run's score log line was written; a score whose line could not be
    // written stays shown, and a message names the log file. A check of the run before
    // that was changed and not yet recorded is recorded first.
    bool processword(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                     const ScoredRecordings& recordings = {});

    // Presents the comparison as processword does, without a score log line: an answer
    // scored before (one of a class) shown again, ready to be checked.
    void showScored(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                    const ScoredRecordings& recordings);

    // Forgets the last result: the unit lists empty, the word-by-word view closed and
    // unavailable until a run scores again.
    void clearResult();

    // Shows or hides the two unit lists.
    void toggleUnitLists();

    // Puts the clicked unit of `list`, between double quotes, in the window title.
    void showUnitInTitle(QListWidget* list);

    // Opens the window of the aligned comparison of the last run that scored.
    void showAlignment();

    // Plays the word of the waveform's mark `index`.
    void playWordMark(int index);

    // Records the check when it changed since it was last recorded (the window closed,
    // another run scores, the program ends).
    void finishReview();

private:
    // processword's presentation, with its score log line when `log`; true when that was written.
    bool present(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                 const ScoredRecordings& recordings, bool log);
    void fillUnitLists(const ScoreResult& result);
    // A result with a score: shown, and logged when `log`; false when no line was written.
    bool showScoreAndLog(const ScoreResult& result, bool log);
    void showAnalysisLines(const ScoreResult& result);
    bool appendLogLine(const QString& scoreText);
    void showScoreLogFailure();

    AnswerReview& review();
    void refreshAlignment();
    void showVerdicts();
    void showWordMarks();
    void playWord(qsizetype word);
    double doubtfulBelow() const;

    // What the check needs of the last comparison that scored.
    struct ScoredTexts
    {
        QStringList reference, answer;
        bool wordMode = true;
        QString mode, referencePath, answerPath;
        ScoredRecordings recordings;
        ScoreResult recognised;
        int analysisBlock = 0; // the first of Memo1's blocks that hold the analysis lines
    };

    ScoreView view_;
    const ScoredRunNames& names_;
    const AppContext& context_;
    ScoreLog log_;
    std::optional<ScoredTexts> lastScored_;
    std::unique_ptr<AnswerReview> review_; // made when first needed
    QList<qsizetype> markedWords_;         // the word each mark on the waveform plays
    AlignmentWindow* alignmentWindow_ = nullptr;
};

} // namespace vx
