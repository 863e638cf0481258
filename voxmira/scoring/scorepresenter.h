#pragma once
// The scoring side of the main window: runs the comparison of a finished scoring run
// and shows it (score panel, unit lists, analysis lines, status line), keeps the score
// log (lines in the hidden Memotemp, the file through ScoreLog), and handles the score
// panel's double-click and the clicks on the unit lists. Beside it, the aligned
// comparison of the last run that scored, in its own window (AlignmentWindow), made
// when that window is opened.
//
// Works on the controls of the ScoreView it is given (scoreview.h); the main window
// owns it and forwards its handlers to it. User-interface thread only.

#include "appcontext.h"
#include "scorelog.h"
#include "scoreview.h"

#include <QObject>
#include <QStringList>

#include <optional>

class QListWidget;

namespace vx {

class AlignmentWindow;
struct ScoreResult;

class ScorePresenter : public QObject
{
    Q_OBJECT

public:
    ScorePresenter(const ScoreView& view, const ScoredRunNames& names, const AppContext& context,
                   const QString& scoreLogPath, QObject* parent);

    // At start: the lines of the score log file into Memotemp.
    void loadScoreLog();

    // Compares the reference `txt1` with the answer `txt2` (word mode when `ifeng`)
    // and presents the result. True when the run's score log line was written; a score
    // whose line could not be written stays shown, and a message names the log file.
    bool processword(const QStringList& txt1, const QStringList& txt2, bool ifeng);

    // Presents the comparison as processword does, without a score log line: an answer
    // scored elsewhere (a class's answer) shown again.
    void showScored(const QStringList& txt1, const QStringList& txt2, bool ifeng);

    // Shows or hides the two unit lists.
    void toggleUnitLists();

    // Puts the clicked unit of `list`, between double quotes, in the window title.
    void showUnitInTitle(QListWidget* list);

    // Opens the window of the aligned comparison of the last run that scored.
    void showAlignment();

private:
    // Everything processword shows; true when the result has a score.
    bool present(const QStringList& txt1, const QStringList& txt2, bool ifeng);
    void fillUnitLists(const ScoreResult& result);
    // The score and the analysis lines.
    void showScore(const ScoreResult& result);
    // The shown score's line in the score log; false when the file could not be written.
    bool logScore();

    void refreshAlignment();

    // What the aligned comparison needs of the last comparison that scored.
    struct ScoredTexts
    {
        QStringList reference, answer;
        bool wordMode = true;
        QString referenceName, answerName;
    };

    ScoreView view_;
    const ScoredRunNames& names_;
    const AppContext& context_;
    ScoreLog log_;
    std::optional<ScoredTexts> lastScored_;
    AlignmentWindow* alignmentWindow_ = nullptr;
};

} // namespace vx
