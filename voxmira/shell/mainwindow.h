#pragma once
// Tfrmmainai, Voxmira's main window: language buttons, score panel, the panel that
// hosts the embedded player, the answer transcript, status line, menu and tray icon.
// It owns the UDP server of the recognition result channel and the sequences of start
// (FormCreate), activation (FormActivate), resize and close. It stands on the
// subsystems: its handlers call into them, and they see it only through the small
// interfaces MainWindowPorts implements (mainwindowports.h). It owns the other three
// windows, attached once they exist (attachWindows). Everything runs on the
// user-interface thread.

#include "appcontext.h"
#include "appversion.h"
#include "balloonhint.h"
#include "processcontrol.h"
#include "scoredrecordings.h"
#include "transcriptfile.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAction;
class QHostAddress;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QUdpSocket;
class QVBoxLayout;
class Tfrmcutplayer;
class Tfrmlog;
class Tfrmselectfile;

namespace vx {
class ApplicationActivation;
class ClassWindow;
struct OpenedAnswer;
class CaptionPanel;
class ClickableLabel;
class Assistant;
class LiveCoreWatch;
class SlotVoice;
class MainWindowPorts;
class RecordUploader;
class ResultChannel;
struct RunOutcome;
class TextAreaTranscript;
class BusyIndicator;
class ScorePresenter;
class ScoringRun;
class TeacherConsoleClient;
class ToggleButtonGroup;
class VoiceSlot;
} // namespace vx

class Tfrmmainai : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tfrmmainai(vx::AppContext& context);
    ~Tfrmmainai() override;

    // The other three windows, created after this one with it as their owner; the
    // scoring run is made here, as it works with the dialog and the player.
    void attachWindows(Tfrmselectfile& dialog, Tfrmcutplayer& player, Tfrmlog& log);
    Tfrmselectfile* selectFileDialog() const { return selectFile_; }
    Tfrmcutplayer* playerWindow() const { return player_; }
    Tfrmlog* logWindow() const { return log_; }

    // Sequences and handlers, named as the rest of the system calls them.
    void FormActivate();
    void FormClose();
    void FormResize();
    void PanelbottomResize();
    void cmdshowcutClick();
    void mnulangcnClick(QAction* item);
    void mnuexitClick();
    void mnushowlogClick();
    void lblinfoClick();
    void Timer1Timer();
    void enabletools(bool enabled);
    void cmdxiaolanClick();
    // The scoring run of the language button `sender` (vx::ScoringRun), then the
    // comparison, the score log and the record of what it found.
    void cmdselect_cnClick(QPushButton* sender);

    // One datagram of the recognition result channel (vx::ResultChannel), on the
    // user-interface thread, as if it had just arrived.
    void IdUDPServer1UDPRead(const QByteArray& data, const QHostAddress& peer);
    // Which transcript the result channel fills: the reference's while the scoring run
    // recognises it. The channel holds it; the run sets it.
    bool AIst() const;
    void setAIst(bool referenceActive);
    // Voice assistant (mainwindow_assistant.cpp, its behaviour vx::Assistant's): the
    // command matcher, handed every recognised text; speaking a text until it has ended;
    // the tray icon's balloon.
    vx::Assistant& assistant() { return *assistant_; }
    void processstring(const QString& cmdstr);
    void funspeek(const QString& text);
    void ShowBalloonHint(const QString& b);
    // Scoring (mainwindow_scoring.cpp, vx::ScorePresenter): the comparison and its
    // presentation (true when the run's score log line was written), the unit lists,
    // the record upload.
    // `recordings`: what the run knows of the recordings behind the texts (times, the
    // corrections kept for the answer), for the check in the aligned view.
    bool processword(const QStringList& txt1, const QStringList& txt2, bool ifeng,
                     const vx::ScoredRecordings& recordings = {});
    // A run starts: nothing of the last one's result stays shown.
    void clearScore();
    QString saveailog(const QString& title, const QString& note);
    // The record upload of a scored run: empty when the record service took the record
    // or none is configured, otherwise why a configured one did not (refused, not reached).
    QString uploadRecord(const QString& title, const QString& note);
    void PanelscoreDblClick();
    void mnualignClick();
    // A click on a mark of the answer's waveform: its word plays.
    void wordMarkClicked(int index);
    // A teacher's check changed and not yet recorded is recorded now.
    void finishReview();
    void CheckListBox1Click();
    void CheckListBox2Click();

    vx::ScoringRun& scoringRun() { return *scoringRun_; }

    // The class window (mainwindow_class.cpp): opened from the menu, one instance; an
    // answer of its table shown here as after a scoring run of it, without a score
    // log line or a record (false while a run is under way).
    void mnuclassClick();
    bool openClassAnswer(const vx::OpenedAnswer& answer);
    vx::ClassWindow* classWindow() const { return classWindow_; }

    // The speech cores this window ends by name (killexe): those that
    // report to its UDP server (mainwindow_run.cpp).
    vx::ArgumentsFilter ownCores() const;
    // The lower panel (answer transcript) gets this height; the exam area the rest.
    void setPanelbottomHeight(int height);
    // True once the main window is closing; running waits then give up.
    bool isClosing() const { return closing_; }

    // Non-visual state.
    QString corefilename;
    QString SubscriptionKey;
    QString SubscriptionArea;
    // The status line shows why a run failed: recognised texts leave it alone until the
    // next run or live listening starts.
    bool lblinfoHeld = false;
    QString floorfilename;
    QString tranfilename;
    QString modestr;
    // The file side of Memo1: a saved answer transcript keeps the encoding of the
    // transcript file Memo1 last read.
    vx::TranscriptFile answerFile;
    vx::VoiceSlot* objSAPI = nullptr;
    vx::TeacherConsoleClient* IdUDPClient1 = nullptr;
    vx::BalloonHint lastBalloon;

    // Controls (each also carries its name as objectName).
    vx::CaptionPanel* Paneltop = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* lbllogo = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Paneltool = nullptr;
    QPushButton* cmdselect_cn = nullptr;
    QPushButton* cmdselect_eng = nullptr;
    QPushButton* cmdselect_de = nullptr;
    QPushButton* cmdxiaolan = nullptr;
    QPushButton* cmdshowcut = nullptr;
    vx::CaptionPanel* Panelscore = nullptr;
    QLabel* lblscore = nullptr;
    QPlainTextEdit* Memotemp = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panelexam = nullptr;
    vx::CaptionPanel* Panelwave = nullptr;
    QSplitter* Splitter2 = nullptr;
    QWidget* Panelbottom = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QListWidget* CheckListBox2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    vx::ClickableLabel* lblinfo = nullptr;
    vx::BusyIndicator* busyIndicator = nullptr; // busy indicator beside the status line

    QAction* mnushowlog = nullptr;
    QAction* mnualign = nullptr; // the aligned comparison, enabled while the last run scored
    QAction* mnuclass = nullptr; // the class window
    QAction* mnuexit = nullptr;
    QAction* mnulangcn = nullptr;
    QAction* mnulangen = nullptr;
    QAction* mnulangde = nullptr;
    QAction* mnudebug = nullptr;

    QUdpSocket* IdUDPServer1 = nullptr;
    QTimer* Timer1 = nullptr; // the assistant's awake window (vx::Assistant::Timer1)
    QSystemTrayIcon* TrayIcon1 = nullptr;
    TApplicationVer ApplicationVer1;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void setupLayout();
    QWidget* setupBanner();
    QWidget* setupToolColumn();
    QWidget* setupWorkingArea();
    QWidget* setupTranscriptArea();
    void setupMenu();
    void setupComponents();
    void applyLanguageSwitches();
    void showAssistantLayout();
    void limitToWorkArea();
    bool embeddedPlayer() const;
    void fitEmbeddedPlayer();
    void showStartMessage(const QString& text);
    void setupRun();                          // mainwindow_run.cpp
    void scoreRun(const vx::RunOutcome& run); // mainwindow_run.cpp
    void loadSpeechServiceAccess();           // mainwindow_run.cpp
    // Each language button's tool tip says when the core has no model for its language.
    void showMissingModels(); // mainwindow_run.cpp
    void setupScoring();      // mainwindow_scoring.cpp
    void loadScoreLog();      // mainwindow_scoring.cpp
    void setupAssistant();
    void sayListeningProblem(const QString& problem);

    vx::AppContext& context_;
    Tfrmselectfile* selectFile_ = nullptr;
    Tfrmcutplayer* player_ = nullptr;
    Tfrmlog* log_ = nullptr;
    std::unique_ptr<vx::MainWindowPorts> ports_;
    vx::ToggleButtonGroup* modeButtons_ = nullptr;
    QVBoxLayout* windowLayout_ = nullptr;
    bool resizeSuspended_ = false;
    bool closing_ = false;
    // Messages shown by the activation sequence do not re-trigger it when they close.
    bool inActivationMessage_ = false;
    bool skipNextActivation_ = false;

    std::unique_ptr<vx::TextAreaTranscript> answerTranscript_; // over Memo1
    vx::ResultChannel* channel_ = nullptr;
    vx::ScoringRun* scoringRun_ = nullptr;
    vx::ClassWindow* classWindow_ = nullptr;
    vx::ScorePresenter* scoring_ = nullptr;
    vx::RecordUploader* recordUploader_ = nullptr;

    vx::ApplicationActivation* activation_ = nullptr;
    vx::LiveCoreWatch* liveCore_ = nullptr;
    std::unique_ptr<vx::SlotVoice> voice_; // the assistant's, on objSAPI
    vx::Assistant* assistant_ = nullptr;
};
