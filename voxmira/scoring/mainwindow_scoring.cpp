// The main window's scoring methods and handlers; the work is done by ScorePresenter
// (with the window of the aligned comparison) and RecordUploader, which the window owns.

#include "recorduploader.h"
#include "scorelog.h"
#include "scorepresenter.h"
#include "shell/mainwindow.h"

void Tfrmmainai::setupScoring()
{
    scoring_ = new vx::ScorePresenter(*this, vx::ScoreLog::pathForProgram(context_.programPath));
    recordUploader_ = new vx::RecordUploader(vx::RecordServiceSettings{},
                                             QStringLiteral("Ver:") + ApplicationVer1.FileVersion(), this);
}

void Tfrmmainai::loadScoreLog()
{
    scoring_->loadScoreLog();
}

void Tfrmmainai::processword(const QStringList& txt1, const QStringList& txt2, bool ifeng)
{
    scoring_->processword(txt1, txt2, ifeng);
}

QString Tfrmmainai::saveailog(const QString& title, const QString& note)
{
    // Read at every upload, so an administrator's change applies without a restart.
    recordUploader_->setSettings(vx::RecordServiceSettings::load(context_.programFolder));
    return recordUploader_->saveailog(title, note);
}

void Tfrmmainai::mnualignClick()
{
    scoring_->showAlignment();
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
