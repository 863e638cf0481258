// The main window's side of the class window: the menu item, and an answer of the
// class shown here as a scoring run of it leaves the window.

#include "mainwindow.h"
#include "mainwindowports.h"

#include "classscoring/classtranscripts.h"
#include "classscoring/classwindow.h"
#include "classscoring/classwindowhost.h"
#include "run/keptcorrections.h"
#include "run/recordingfiles.h"
#include "run/scoringrun.h"
#include "run/selectdialog.h"
#include "run/textareatranscript.h"
#include "scoring/scorepresenter.h"

#include "apppaths.h"

#include <QLineEdit>
#include <QPushButton>

void Tfrmmainai::mnuclassClick()
{
    if (!classWindow_) classWindow_ = new vx::ClassWindow(context_, *ports_, this);
    classWindow_->showWindow();
}

bool Tfrmmainai::openClassAnswer(const vx::OpenedAnswer& answer)
{
    if (scoringRun_->isRunning()) return false;
    const vx::RunLanguage& language = answer.language;
    const QPushButton* const buttons[] = {cmdselect_cn, cmdselect_eng, cmdselect_de};
    // The names and transcripts a run of this answer would leave, which the score
    // presentation and the word-by-word view read, and what the run knows of the
    // recordings: their times and the corrections kept for the answer.
    modestr = language.name;
    selectFile_->txttextfile->setText(answer.reference);
    selectFile_->txtmp3file->setText(answer.answer);
    selectFile_->referenceTranscript().setLines(answer.referenceLines);
    vx::ScoredRecordings recordings{.languageCode = language.code,
                                    .recordLabel = buttons[language.index]->text(),
                                    .answerWords = answer.answerWords,
                                    .referenceWords = answer.referenceWords};
    if (!vx::isTextReference(answer.reference)) recordings.referenceRecording = answer.reference;
    ports_->showExamArea();
    ports_->prepareAnswerArea();
    if (vx::isRecordingPath(answer.answer)) {
        recordings.answerRecording = answer.answer;
        const vx::KeptCorrections kept =
            vx::lookUpCorrections(answer.answer, language.code, answer.referenceLines, answer.answerLines);
        recordings.corrections = kept.corrections;
        if (kept.dropped)
            recordings.correctionsNote = vx::droppedCorrectionsNote(vx::extractFileName(answer.answer));
        ports_->showRecordings(answer.answer, answer.reference);
    }
    answerTranscript_->setLines(answer.answerLines);
    scoring_->showScored(answer.referenceLines, answer.answerLines, language.wordMode, recordings);
    raise();
    activateWindow();
    scoring_->showAlignment();
    return true;
}
