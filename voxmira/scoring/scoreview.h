#pragma once
// What the score presenter works on in the main window, handed to it at construction
// by the window itself: the controls it shows a comparison in, and where the run's
// mode and file names come from. The presenter owns none of it.

#include <QString>

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace vx {

// The scored run's names, read when a comparison is presented.
class ScoredRunNames
{
public:
    virtual ~ScoredRunNames() = default;
    virtual QString mode() const = 0;          // the two first letters of the language button
    virtual QString referencePath() const = 0; // as chosen in the selection dialog
    virtual QString answerPath() const = 0;
};

struct ScoreView
{
    QWidget* window = nullptr;                  // parent of messages; its title shows a clicked unit
    QLabel* score = nullptr;                    // the score panel's text
    QLabel* status = nullptr;                   // the status line
    QListWidget* referenceUnits = nullptr;      // the reference's units, ticked where matched
    QListWidget* answerUnits = nullptr;         // the answer's units
    QPlainTextEdit* answerTranscript = nullptr; // gets the analysis lines
    QPlainTextEdit* scoreLog = nullptr;         // the hidden score log lines
    QAction* alignment = nullptr;               // enabled while the last run scored
};

} // namespace vx
