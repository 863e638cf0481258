#pragma once
// Tfrmselectfile, the modal dialog "选择文件" of a scoring run: the student's answer
// recording, the reference (a recording or a text file) and, in Memo1, the reference's
// lines, which are the reference transcript of the run. Created once at start and
// reused for every run; the scoring run fills, shows and reads it.
//
// OK closes the dialog only when the answer path names an existing file. The refresh
// step (cmdopentextClick without a user action) reloads Memo1 from the reference's
// transcript file: the reference path with the extension ".txt", a text reference
// (".txt" in any case) being its own transcript, and a recording without one there
// taking the transcript Voxmira kept for it in its private place; a transcript file that
// is there but cannot be read (no regular file, too large, not text) is reported in a
// message. User-interface thread only.

#include "appcontext.h"
#include "textareatranscript.h"
#include "transcriptfile.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tfrmselectfile : public QDialog
{
    Q_OBJECT

public:
    Tfrmselectfile(vx::AppContext& context, QWidget* owner);

    // The answer browser: the chosen path into txtmp3file.
    void cmdopenmp3Click();
    // The reference browser when fromUser; without it, the refresh step alone.
    void cmdopentextClick(bool fromUser);
    void cmdokClick();

    // The reference path whose transcript file Memo1 last received (or tried to).
    QString loadedReferencePath() const { return loadedReference_; }

    // Memo1 holds no line at all: it was emptied and received nothing since. A
    // transcript file of one empty line is not empty.
    bool referenceIsEmpty() const;

    // Why the last reload left Memo1 empty (Missing also for an empty reference path
    // or a recording not transcribed yet); None when it read the file.
    vx::InputProblem referenceProblem() const { return referenceProblem_; }

    // What the scoring run reads and sets: the two paths, "always recognise", the
    // reference transcript (Memo1 and its file side).
    QString answerPath() const;
    QString referencePath() const;
    bool mustRecognise() const;
    vx::TranscriptSink& referenceTranscript() { return *referenceTranscript_; }
    // Readies the dialog for a run of the language: its paths, then the refresh step.
    void prepareForRun(int languageIndex, const QString& reference, const QString& answer);

    // The language index of the last run confirmed with OK (-1 before any), kept in tag.
    int lastRunLanguage() const { return tag - 1; }
    void setLastRunLanguage(int languageIndex) { tag = languageIndex + 1; }

    // Language index plus 1 of the last run confirmed with OK; 0 before any.
    int tag = 0;

    // The file side of Memo1: a saved reference transcript keeps the encoding of the
    // transcript file Memo1 last read.
    vx::TranscriptFile referenceFile;

    QLabel* Label2 = nullptr;
    QComboBox* comblang = nullptr;
    QCheckBox* cbmustai = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtmp3file = nullptr;
    QPushButton* cmdopenmp3 = nullptr;
    QLabel* lbltxt = nullptr;
    QLineEdit* txttextfile = nullptr;
    QPushButton* cmdopentext = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* Button2 = nullptr;
    QFileDialog* FileOpenDialog1 = nullptr; // reference
    QFileDialog* FileOpenDialog2 = nullptr; // answer

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupLayout();
    void placeControls(QSize size);
    void setBrowserFolders(const QString& folder);
    QString browse(QFileDialog* browser, const QStringList& filters);
    void reloadReferenceTranscript();

    vx::AppContext& context_;
    QString lastReferenceChoice_; // in this program run; empty before the first
    QString loadedReference_;
    bool loadedOneEmptyLine_ = false;
    vx::InputProblem referenceProblem_ = vx::InputProblem::None;
    std::unique_ptr<vx::TextAreaTranscript> referenceTranscript_; // over Memo1, made with it
};
