// The main window's scoring methods and handlers; the work is done by ScorePresenter
// (with the window of the aligned comparison) and RecordUploader, which the window owns.

#include "mainwindow.h"
#include "mainwindowports.h"

#include "scoring/recorduploader.h"
#include "scoring/scorelog.h"
#include "scoring/scorepresenter.h"
#include "widgets/captionpanel.h"
#include "widgets/clickablelabel.h"

#include "apppaths.h"

#include <QListWidget>

void Tfrmmainai::setupScoring()
{
    // "<program>.log": beside the program, or in the user's data folder when that is read-only.
    const QString logName = vx::extractFileName(vx::ScoreLog::pathForProgram(context_.programPath));
    const vx::ScoreView view{.window = this,
                             .score = lblscore,
                             .status = lblinfo,
                             .referenceUnits = CheckListBox1,
                             .answerUnits = CheckListBox2,
                             .answerTranscript = Memo1,
                             .scoreLog = Memotemp,
                             .alignment = mnualign,
                             .recorder = ports_.get(),
                             .player = ports_.get()};
    scoring_ = new vx::ScorePresenter(view, *ports_, context_, context_.writable().file(logName), this);
    Panelscore->installEventFilter(this); // its double-click: PanelscoreDblClick
    connect(CheckListBox1, &QListWidget::itemClicked, this, &Tfrmmainai::CheckListBox1Click);
    connect(CheckListBox2, &QListWidget::itemClicked, this, &Tfrmmainai::CheckListBox2Click);
    recordUploader_ = new vx::RecordUploader(vx::RecordServiceSettings{},
                                             QStringLiteral("Ver:") + ApplicationVer1.FileVersion(), this);
}

void Tfrmmainai::loadScoreLog()
{
    scoring_->loadScoreLog();
}

bool Tfrmmainai::processword(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                             const vx::ScoredRecordings& recordings)
{
    return scoring_->processword(txt1, txt2, ifeng, recordings);
}

void Tfrmmainai::clearScore()
{
    scoring_->clearResult();
}

QString Tfrmmainai::saveailog(const QString& title, const QString& note)
{
    // Read at every upload, so an administrator's change applies without a restart.
    recordUploader_->setSettings(vx::RecordServiceSettings::load(context_.programFolder));
    return recordUploader_->saveailog(title, note);
}

QString Tfrmmainai::uploadRecord(const QString& title, const QString& note)
{
    recordUploader_->setSettings(vx::RecordServiceSettings::load(context_.programFolder));
    const vx::RecordUploader::Outcome outcome = recordUploader_->upload(title, note);
    return outcome.status == vx::RecordUploader::Outcome::Status::Failed ? outcome.problem : QString();
}

void Tfrmmainai::mnualignClick()
{
    scoring_->showAlignment();
}

void Tfrmmainai::wordMarkClicked(int index)
{
    scoring_->playWordMark(index);
}

void Tfrmmainai::finishReview()
{
    scoring_->finishReview();
}

void Tfrmmainai::PanelscoreDblClick()
{
    scoring_->toggleUnitLists();
}

void Tfrmmainai::CheckListBox1Click()
{
    scoring_->showUnitInTitle(CheckListBox1);
}

void Tfrmmainai::CheckListBox2Click()
{
    scoring_->showUnitInTitle(CheckListBox2);
}
