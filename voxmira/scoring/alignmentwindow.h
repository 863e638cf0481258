#pragma once
// The window "逐词对照": the aligned comparison of the last scored run, line by line
// (alignmentview), under the names of the reference and answer files, with a legend,
// the counts and a button that copies the view as text. It only shows: nothing of the
// main window changes when it opens, refreshes or closes.
//
// A window of its own owned by the main window, not modal. User-interface thread only.

#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace vx {

struct UnitAlignment;

class AlignmentWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AlignmentWindow(QWidget* owner);

    // Replaces what the window shows; `referenceName` and `answerName` name the files.
    void setAlignment(const UnitAlignment& alignment, const QString& referenceName,
                      const QString& answerName);

    // Puts the view as text (alignmentText) on the clipboard.
    void cmdcopyClick();

    QLabel* lblfiles = nullptr;
    QLabel* lbllegend = nullptr;
    QTextBrowser* txtalign = nullptr;
    QPushButton* cmdcopy = nullptr;
    QPushButton* cmdclose = nullptr;

private:
    QString text_;
};

} // namespace vx
