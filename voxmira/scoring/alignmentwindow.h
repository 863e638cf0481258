#pragma once
// The window "逐词对照": one scored answer checked word by word. It shows the aligned
// comparison line by line (alignmentdocument), under the names of the reference and
// answer files, with a legend, the counts (and the doubtful words: "请核对 N") and a
// line about the selected word; a button copies the view as text.
//
// Keys: Left/Right and Tab/Shift+Tab move among the words, F3 to the next mistake or
// doubtful word, Space or Enter plays the selected word (a click plays the word under
// it), Y counts its reference word as read correctly and N as not ("算读对", "算读错",
// also buttons and a context menu with "恢复"), Escape closes. What a word plays and
// what a verdict does are the AnswerReview's; the window asks for playing
// (playRequested) and says when the verdicts changed and when it closed.
//
// A window of its own owned by the main window, not modal. User-interface thread only.

#include "alignmentdocument.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace vx {

class AnswerReview;
struct UnitAlignment;

class AlignmentWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AlignmentWindow(QWidget* owner);

    // Shows `review` (kept by the caller while shown), selecting the first word to
    // check; `referenceName` and `answerName` name the files.
    void setReview(AnswerReview* review, const QString& referenceName, const QString& answerName);
    // After the review's verdicts changed elsewhere: the view drawn again.
    void refresh();
    // The review is about to go: the window shows nothing until the next setReview.
    void clearReview();

    qsizetype selectedWord() const { return selected_; }
    void selectWord(qsizetype word);
    // Asks to play the selected word; a transcript without times says so instead.
    void playSelected();
    // Verdict on the selected word (toggling), or its verdict taken back.
    void decideSelected(bool readCorrectly);
    void restoreSelected();
    // A line under the view, until another word is selected.
    void showNote(const QString& text);

    // Puts the view as text (alignmentText) on the clipboard.
    void cmdcopyClick();

    QLabel* lblfiles = nullptr;
    QLabel* lbllegend = nullptr;
    QLabel* lblnotimes = nullptr; // shown when the answer's transcript has no times
    QTextBrowser* txtalign = nullptr;
    QLabel* lblword = nullptr; // the selected word, or a note
    QPushButton* cmdcorrect = nullptr;
    QPushButton* cmdwrong = nullptr;
    QPushButton* cmdcopy = nullptr;
    QPushButton* cmdclose = nullptr;

signals:
    void playRequested(qsizetype word);
    void verdictsChanged();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    qsizetype wordAt(QPoint viewportPosition) const;
    void showContextMenu(QPoint viewportPosition);
    void render();
    void showSelection();
    QString wordLine(qsizetype word) const;

    AnswerReview* review_ = nullptr;
    QList<WordSpan> spans_;
    qsizetype selected_ = -1;
    QString names_;
};

} // namespace vx
