#include "mainwindowports.h"

#include "mainwindow.h"
#include "player/playerwindow.h"
#include "run/keptcorrections.h"
#include "run/recordnote.h"
#include "run/selectdialog.h"
#include "widgets/busyindicator.h"
#include "widgets/clickablelabel.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUdpSocket>

namespace vx {

MainWindowPorts::MainWindowPorts(Tfrmmainai& main) : main_(main) {}

void MainWindowPorts::attach(Tfrmselectfile& dialog, Tfrmcutplayer& player)
{
    dialog_ = &dialog;
    player_ = &player;
}

QString MainWindowPorts::statusText() const
{
    return main_.lblinfo->text();
}

void MainWindowPorts::setStatusText(const QString& text, bool progress)
{
    // A hold stops progress texts only: with lblinfoHeld set, a call with progress true changes
    // nothing, while one with progress false still replaces the text.
    if (!progress || !main_.lblinfoHeld) main_.lblinfo->setText(text);
}

void MainWindowPorts::holdFailure(bool held)
{
    // Only the flag changes. Releasing the hold does not bring back progress texts that were
    // skipped meanwhile; the next one shows again.
    main_.lblinfoHeld = held;
}

QString MainWindowPorts::scoreText() const
{
    return main_.lblscore->text();
}

void MainWindowPorts::setScoreText(const QString& text)
{
    main_.lblscore->setText(text);
}

void MainWindowPorts::startBusy(const QString& what, double recordingSeconds)
{
    main_.busyIndicator->start(what, recordingSeconds);
}

void MainWindowPorts::stopBusy()
{
    main_.busyIndicator->stop();
}

QString MainWindowPorts::coreFileName() const
{
    return main_.corefilename;
}

SpeechServiceAccess MainWindowPorts::speechAccess() const
{
    return {main_.SubscriptionKey, main_.SubscriptionArea};
}

bool MainWindowPorts::debugWindow() const
{
    return main_.mnudebug->isChecked();
}

void MainWindowPorts::clearScore()
{
    main_.clearScore();
}

QWidget* MainWindowPorts::messageParent()
{
    return &main_;
}

bool MainWindowPorts::isClosing() const
{
    return main_.isClosing();
}

void MainWindowPorts::setToolsEnabled(bool enabled)
{
    main_.enabletools(enabled);
}

void MainWindowPorts::setLanguageButtonChecked(int languageIndex, bool checked)
{
    // The order is the index mapping: 0 is cn, 1 is eng, 2 is de.
    QPushButton* const buttons[] = {main_.cmdselect_cn, main_.cmdselect_eng, main_.cmdselect_de};
    // Other indexes, such as -1, change nothing. setChecked does not emit clicked, so this cannot
    // start a run through the buttons' handler.
    if (languageIndex >= 0 && languageIndex < 3) buttons[languageIndex]->setChecked(checked);
}

void MainWindowPorts::showExamArea()
{
    main_.Panelexam->setVisible(true);
}

void MainWindowPorts::prepareAnswerArea()
{
    main_.Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    main_.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fifth of the window's height at the time of the call, in whole pixels: 803 gives 160.
    main_.setPanelbottomHeight(main_.height() / 5);
}

void MainWindowPorts::showRecordings(const QString& answer, const QString& reference)
{
    // Puts the player into Panelwave and shows it before it is given the two recordings.
    main_.cmdshowcutClick();
    player_->showForRun(answer, reference);
}

double MainWindowPorts::answerSeconds() const
{
    return player_->answerSeconds();
}

double MainWindowPorts::referenceSeconds() const
{
    return player_->referenceSeconds();
}

void MainWindowPorts::showProgress(const QString& text)
{
    // Marked as progress, so it does not overwrite a held failure text.
    setStatusText(text, true);
}

void MainWindowPorts::passOn(const QString& text)
{
    main_.processstring(text);
}

QString MainWindowPorts::mode() const
{
    return main_.modestr;
}

QString MainWindowPorts::referencePath() const
{
    // Empty until a dialog is attached.
    return dialog_ ? dialog_->referencePath() : QString();
}

QString MainWindowPorts::answerPath() const
{
    return dialog_ ? dialog_->answerPath() : QString();
}

bool MainWindowPorts::keepCorrections(const ScoredRecordings& run, const QStringList& reference,
                                      const QStringList& answer, const Corrections& corrections)
{
    return saveCorrections(run.answerRecording, run.languageCode, reference, answer, corrections).saved;
}

QString MainWindowPorts::uploadCheckedRun(const QString& label, const QString& text)
{
    return main_.uploadRecord(QStringLiteral("VoxMira"), scoredRunNote(label, text));
}

bool MainWindowPorts::playStretch(const QString& recording, qint64 fromMs, qint64 toMs)
{
    return player_ && player_->playStretch(recording, fromMs, toMs);
}

void MainWindowPorts::showWordMarks(const QList<WordMark>& marks)
{
    if (!player_) return;
    QList<WaveMark> shown;
    for (const WordMark& mark : marks)
        shown.append({mark.startMs, mark.endMs, mark.colour});
    player_->setWordMarks(shown);
}

int MainWindowPorts::lastRunLanguage() const
{
    return dialog_ ? dialog_->lastRunLanguage() : -1;
}

// The first language whose button is shown.
int MainWindowPorts::defaultLanguage() const
{
    const QPushButton* const buttons[] = {main_.cmdselect_cn, main_.cmdselect_eng, main_.cmdselect_de};
    for (int i = 0; i < 3; ++i)
        if (!buttons[i]->isHidden()) return i;
    return 0;
}

bool MainWindowPorts::openAnswer(const OpenedAnswer& answer)
{
    return main_.openClassAnswer(answer);
}

} // namespace vx
