#pragma once
// The scoring side of the main window: runs the comparison of a finished scoring run
// and shows it (score panel, unit lists, analysis lines, status line), keeps the score
// log (lines in the hidden Memotemp, the file through ScoreLog), and handles the score
// panel's double-click and the clicks on the unit lists.
//
// Works on the controls of the Tfrmmainai it is given, which owns it. User-interface
// thread only.

#include "scorelog.h"

#include <QObject>

class QListWidget;
class Tfrmmainai;

namespace vx {

struct ScoreResult;

class ScorePresenter : public QObject
{
    Q_OBJECT

public:
    ScorePresenter(Tfrmmainai& window, const QString& scoreLogPath);

    // At start: the lines of the score log file into Memotemp.
    void loadScoreLog();

    // Compares the reference `txt1` with the answer `txt2` (word mode when `ifeng`)
    // and presents the result.
    void processword(const QStringList& txt1, const QStringList& txt2, bool ifeng);

    // Shows or hides the two unit lists.
    void toggleUnitLists();

    // Puts the clicked unit of `list`, between double quotes, in the window title.
    void showUnitInTitle(QListWidget* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillUnitLists(const ScoreResult& result);
    bool showScoreAndLog(const ScoreResult& result);

    Tfrmmainai& window_;
    ScoreLog log_;
};

} // namespace vx
