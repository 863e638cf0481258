#pragma once
// The main window as the subsystems see it: one adapter that implements the small
// interfaces the scoring run, the result channel, the score presenter and the class
// window declare in their folders (run/runwindow.h, run/resultchannel.h,
// scoring/scoreview.h, classscoring/classwindowhost.h) on the
// controls of Tfrmmainai, the selection dialog and the player. Owned by the main
// window; the dialog and the player are attached once they exist.
// User-interface thread only.

#include "classscoring/classwindowhost.h"
#include "run/resultchannel.h"
#include "run/runwindow.h"
#include "scoring/scoreview.h"

class Tfrmcutplayer;
class Tfrmmainai;
class Tfrmselectfile;

namespace vx {

class MainWindowPorts final : public RunWindow,
                              public RunPlayer,
                              public RecognitionTarget,
                              public ScoredRunNames,
                              public CheckedRunRecorder,
                              public WordPlayer,
                              public ClassWindowHost
{
public:
    explicit MainWindowPorts(Tfrmmainai& main);

    void attach(Tfrmselectfile& dialog, Tfrmcutplayer& player);

    // RunStatus, BusyView
    QString statusText() const override;
    void setStatusText(const QString& text, bool progress = false) override;
    void holdFailure(bool held) override;
    QString scoreText() const override;
    void setScoreText(const QString& text) override;
    void startBusy(const QString& what, double recordingSeconds) override;
    void stopBusy() override;
    // SpeechCoreSettings
    QString coreFileName() const override;
    SpeechServiceAccess speechAccess() const override;
    bool debugWindow() const override;
    // RunWindow
    QWidget* messageParent() override;
    bool isClosing() const override;
    void setToolsEnabled(bool enabled) override;
    void setLanguageButtonChecked(int languageIndex, bool checked) override;
    void showExamArea() override;
    void prepareAnswerArea() override;
    void clearScore() override;
    // RunPlayer
    void showRecordings(const QString& answer, const QString& reference) override;
    double answerSeconds() const override;
    double referenceSeconds() const override;
    // RecognitionTarget
    void showProgress(const QString& text) override;
    void passOn(const QString& text) override;
    // ScoredRunNames
    QString mode() const override;
    QString referencePath() const override;
    QString answerPath() const override;
    // CheckedRunRecorder
    bool keepCorrections(const ScoredRecordings& run, const QStringList& reference, const QStringList& answer,
                         const Corrections& corrections) override;
    QString uploadCheckedRun(const QString& label, const QString& text) override;
    // WordPlayer
    bool playStretch(const QString& recording, qint64 fromMs, qint64 toMs) override;
    void showWordMarks(const QList<WordMark>& marks) override;
    // ClassWindowHost
    int lastRunLanguage() const override;
    int defaultLanguage() const override;
    bool openAnswer(const OpenedAnswer& answer) override;

private:
    Tfrmmainai& main_;
    Tfrmselectfile* dialog_ = nullptr;
    Tfrmcutplayer* player_ = nullptr;
};

} // namespace vx
