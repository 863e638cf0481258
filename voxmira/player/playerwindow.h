#pragma once
// Tfrmcutplayer, the player window: the answer's waveform strip, the reference strip
// below it and a tools panel. Created hidden at start (third of the four windows), it
// opens the configuration file every window uses through `ini`, reads the player's
// command-line switches, prepares the recordings folder and initialises the audio
// library. The main window embeds it when a scoring run starts. Everything runs on
// the user-interface thread.

#include "shell/appcontext.h"

#include "appversion.h"
#include "inifile.h"
#include "playerswitches.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSplitter;
class QTimer;

namespace vx {
class CaptionPanel;
class ColorBox;
class FileListBox;
class WaveStrip;
} // namespace vx

class Tfrmcutplayer : public QWidget
{
    Q_OBJECT

public:
    Tfrmcutplayer(vx::AppContext& context, QWidget* owner);
    ~Tfrmcutplayer() override;

    void FormActivate();
    // Layout routine: shows the tools panel while `cmdmore` is down; called without a
    // sender by the main window on every resize.
    void cmdmoreClick();
    void ComboBox1Change(bool fromUser);

    // Public state other windows use.
    vx::IniFile ini{QString()};
    QString requestedFile;        // loaded at activation or by the scoring run
    bool exportSwitch = false;    // "/export": export the requested file and end
    quint32 playbackByteLength = 0;

    // Controls.
    vx::CaptionPanel* Panel7 = nullptr;
    vx::WaveStrip* PaintBox1 = nullptr;
    QWidget* Shape1 = nullptr;
    QWidget* Panel5 = nullptr;
    QLabel* lblfilename = nullptr;
    QLabel* lblmp3info = nullptr;
    QWidget* Panelteacher = nullptr;
    vx::WaveStrip* PaintBox2 = nullptr;
    QWidget* Panel6 = nullptr;
    QPushButton* cmdmore = nullptr;
    QPushButton* cmdteacher = nullptr;
    QLabel* lblmp3info_teacher = nullptr;
    QLabel* lblteachertime = nullptr;
    QWidget* Paneltools = nullptr;
    vx::FileListBox* FileListBox1 = nullptr;
    QWidget* Panel8 = nullptr;
    QPushButton* cmdopenfolder = nullptr;
    QPushButton* cmdselectfolder = nullptr;
    QPushButton* cmdopenexportfolder = nullptr;
    QPushButton* cmdexportall = nullptr;
    QPushButton* cmdplay = nullptr;
    QPushButton* cmdpause = nullptr;
    QPushButton* cmdopen = nullptr;
    QPushButton* cmdexport = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* lblvolume = nullptr;
    QSlider* TBvolume = nullptr;
    vx::ColorBox* ColorBox1 = nullptr;
    vx::ColorBox* ColorBox2 = nullptr;
    vx::ColorBox* ColorBox3 = nullptr;
    QWidget* Panel4 = nullptr;
    QComboBox* cb_lr = nullptr;
    QWidget* Panel1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memotmp = nullptr;
    QTimer* Timer1 = nullptr;
    TApplicationVer ApplicationVer1;

    // The window splitter: answer strip, reference strip, tools panel.
    QSplitter* strips = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void setupLayout();
    void setupToolsPanel();
    void prepareRecordingsFolder();
    int threshold() const;

    vx::AppContext& context_;
    QImage answerPicture_;
};
