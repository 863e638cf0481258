// The main window's side of the class window: the menu item, and an answer of the
// class shown here as a scoring run of it leaves the window.

#include "mainwindow.h"
#include "mainwindowports.h"

#include "classscoring/classwindow.h"
#include "classscoring/classwindowhost.h"
#include "run/scoringrun.h"
#include "run/selectdialog.h"
#include "scoring/scorepresenter.h"

#include <QLineEdit>

void Tfrmmainai::mnuclassClick()
{
    if (!classWindow_) classWindow_ = new vx::ClassWindow(context_, *ports_, this);
    classWindow_->showWindow();
}

bool Tfrmmainai::openClassAnswer(const vx::OpenedAnswer& answer)
{
    if (scoringRun_->isRunning()) return false;
    // The names and transcripts a run of this answer would leave, which the score
    // presentation and the word-by-word view read.
    modestr = answer.language.name;
    selectFile_->txttextfile->setText(answer.reference);
    selectFile_->txtmp3file->setText(answer.answer);
    selectFile_->referenceTranscript().setLines(answer.referenceLines);
    scoringRun_->setWordTimes(answer.answerWords, answer.referenceWords);
    ports_->showExamArea();
    ports_->prepareAnswerArea();
    if (vx::isRecordingPath(answer.answer)) ports_->showRecordings(answer.answer, answer.reference);
    ports_->answerTranscript().setLines(answer.answerLines);
    scoring_->showScored(answer.referenceLines, answer.answerLines, answer.language.wordMode);
    raise();
    activateWindow();
    scoring_->showAlignment();
    return true;
}
