#pragma once
// Tfrmcutplayer, the player window: the answer's waveform strip, the reference strip
// below it and a tools panel. Created hidden at start (third of the four windows), it
// opens the configuration file every window uses through `ini`, reads the player's
// command-line switches, prepares the recordings folder and initialises the audio
// library. The main window embeds it when a scoring run starts. Everything runs on
// the user-interface thread.

#include "appcontext.h"

#include "appversion.h"
#include "inifile.h"
#include "playerswitches.h"
#include "recordingloader.h"
#include "referenceloader.h"
#include "waveform.h"
#include "wavestrip.h"

#include "bass.h"

#include <QImage>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <vector>

class QComboBox;
class QFileDialog;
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
class StackColumn;
class WaveStrip;
} // namespace vx

class Tfrmcutplayer : public QWidget
{
    Q_OBJECT

signals:
    // A line for the teacher where the player lives: where an export went, why nothing
    // plays.
    void statusMessage(const QString& text);

public:
    Tfrmcutplayer(vx::AppContext& context, QWidget* owner);
    ~Tfrmcutplayer() override;

    void FormActivate();
    void FormDestroy();
    // Layout routine: shows the tools panel while `cmdmore` is down; called without a
    // sender by the main window on every resize.
    void cmdmoreClick();

    // Loading. The sender decides the file: none (activation, scoring run) loads the
    // requested file or "demo.Mp3" beside the program; FileListBox1 its selected entry;
    // anything else asks with the open dialog.
    // Each returns true when a recording was loaded and measured.
    enum class Sender
    {
        None,
        FileList,
        User
    };
    bool cmdopenClick(Sender sender);
    // A click on the file list (fromUser) or the batch's step: loads the selected entry.
    bool FileListBox1Click(bool fromUser);

    // Waveforms (drawing, painting, threshold, colours, channel choice).
    void DrawWave();
    void DrawTeacherWave();
    void PaintBox1Paint();
    void ComboBox1Change(bool fromUser);
    void ColorBox1Change();
    void ColorBox2Change();
    void cb_lrChange();

    // Playback with silence skipping.
    void cmdplayClick();
    void cmdpauseClick();
    void Timer1Timer();
    void PaintBox1MouseDown(Qt::MouseButton button, QPoint position);
    void TBvolumeChange();

    // The reference strip; without a sender the path comes from `cmdteacherHelpKeyword`.
    void cmdteacherClick(bool fromUser);

    // A word's stretch (playerwindow_stretch.cpp): `fromMs` to `toMs` of `file`, the
    // answer loaded or another recording (the reference), through the audio output
    // without skipping silence and stopping exactly at its end; the marker follows a
    // stretch of the answer. Whatever played before stops. False when the file cannot
    // be played.
    bool playStretch(const QString& file, qint64 fromMs, qint64 toMs);
    bool stretchPlaying() const { return stretchPlaying_; }
    // Marks over the answer's strip, gone when another recording is loaded; a click on
    // one is wordMarkClicked.
    void setWordMarks(const QList<vx::WaveMark>& marks);

    // Trimmed export of the loaded recording (the work is vx::exportTrimmedCopy's):
    // lines in Memo2 and Memotmp, the output, "log.txt". The playback stream is released.
    // Only MP3s are exported. A failure is shown through the message seam; returns true
    // when all was written.
    bool cmdexportClick();
    // Loads and exports every file of the list without playback, its buttons and list
    // disabled meanwhile and the progress ("3/10") in lblbatch. Skipped with a note in
    // Memo2: a file that does not load, one that is no MP3, and the batch's own outputs
    // (a name that is another listed name plus "new.mp3"). A failed export ends the
    // batch. At the end a message says where the outputs went and what was skipped.
    void cmdexportallClick();
    void cmdopenfolderClick();
    void cmdopenexportfolderClick();
    void cmdselectfolderClick();

    // What a scoring run shows: the answer loaded (without a sender) and the reference
    // strip for `reference`, with the tools panel laid out.
    void showForRun(const QString& answer, const QString& reference);
    // The loaded answer's and reference's lengths in seconds.
    double answerSeconds() const { return recording.seconds; }
    double referenceSeconds() const;

    // The batch flag, kept in the tag of `cmdexportall`: 1 while a batch export runs.
    int batchFlag() const;
    void setBatchFlag(int flag);

    // Public state other windows use.
    vx::IniFile ini{QString()};
    vx::AnswerRecording recording; // playback stream, envelope, duration, byte length, file
    QString requestedFile;         // loaded at activation or by the scoring run
    bool exportSwitch = false;     // "/export": export the requested file and end
    QString lastExportPath;        // the output of the last export
    std::vector<vx::LevelWord> teacherEnvelope;
    QString cmdteacherHelpKeyword; // the reference path handed over by the scoring run
    bool audioReady = false;       // the audio library opened its output device
    // How much wall time an analysis may run before it lets pending events in (0: after
    // every level window).
    std::chrono::milliseconds analysisHandOver = vx::kHandEventsEvery;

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
    QLabel* lblbatch = nullptr; // the batch's progress and outcome, above the folder buttons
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
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* FileOpenDialog2 = nullptr; // picks the list's folder
    TApplicationVer ApplicationVer1;

    // The column of answer strip, Splitter2, reference strip, Splitter3, tools panel.
    vx::StackColumn* strips = nullptr;
    QWidget* Splitter2 = nullptr;
    QWidget* Splitter3 = nullptr;

signals:
    void wordMarkClicked(int index);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void setupLayout();
    void layOutWhileHidden();
    void setupToolsPanel();
    QWidget* setupFileList();
    QWidget* setupVolumePanel();
    QWidget* setupChannelPanel();
    QWidget* setupSensitivityPanel();
    void connectHandlers();
    void prepareRecordingsFolder();
    void initAudio();
    bool loadFile(const QString& path);
    int threshold() const;
    vx::WaveColours colours() const;
    void placeMarker(double fraction);
    QString askForRecording();
    enum class ExportOutcome
    {
        Exported,
        NotMp3, // refused: the file holds no MP3 audio
        Failed
    };
    // The export of cmdexportClick; a refused non-MP3 is shown only when reportNotMp3.
    ExportOutcome exportRecording(bool reportNotMp3);
    void enableBatchControls(bool enabled);
    // Of the answer strip's width, the share its picture takes (vx::envelopeShare).
    double answerPictureShare() const;
    void endBatch(int exported, const QStringList& skipped);
    void stretchTick();
    void endStretch();
    HSTREAM streamFor(const QString& file);

    vx::AppContext& context_;
    vx::RecordingLoader loader_{recording};
    QImage answerPicture_;
    QImage teacherPicture_;
    vx::ReferenceLoader referenceLoader_; // a newer reference click makes a running load stale
    bool exported_ = false;               // the last export wrote everything; the exit status with "/export"
    bool stretchPlaying_ = false;         // a word's stretch plays: no silence is skipped
    HSTREAM stretchStream_ = 0;           // the stream it plays on
    QTimer* stretchTimer_ = nullptr;      // follows it with the marker and sees its end
    HSTREAM otherStream_ = 0;             // playback of another recording than the answer
    QString otherFile_;
    bool releasedForExport_ = false; // the stream was let go for an export and not opened since
};
