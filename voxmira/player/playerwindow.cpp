// Creation, activation and layout sequences of the player window.

#include "playerwindow.h"

#include "captionpanel.h"
#include "colorbox.h"
#include "filelistbox.h"
#include "recordingsfolder.h"
#include "stackcolumn.h"
#include "trimmedexport.h"
#include "wavestrip.h"

#include "bass.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTimer>

// Builds the player window, starts the audio library, and reacts to activation, resizing and a
// scoring run. The constructor creates the controls first, then FormCreate fills them from the
// configuration file and the switches, and the signals are connected last, so that setting start
// values runs no handler. Activation and showForRun both load through cmdopenClick without a
// sender, which makes requestedFile the state they share. An export started from the command line
// ends the program from FormActivate, with exported_ deciding the exit status.
Tfrmcutplayer::Tfrmcutplayer(vx::AppContext& context, QWidget* owner)
    : QWidget(owner, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("frmcutplayer"));
    setWindowTitle(QStringLiteral("疾播——更快的播放器"));
    setupLayout();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    // Runs before its handler is connected, so a timeout during the rest of the construction
    // reaches nothing.
    Timer1->start();
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    FileOpenDialog2 = new QFileDialog(this);
    FileOpenDialog2->setObjectName(QStringLiteral("FileOpenDialog2"));
    FileOpenDialog2->setFileMode(QFileDialog::Directory);
    FileOpenDialog2->setOption(QFileDialog::ShowDirsOnly);
    Paneltools->hide();
    Splitter3->hide();
    FormCreate();
    connectHandlers();
}

Tfrmcutplayer::~Tfrmcutplayer()
{
    FormDestroy();
}

void Tfrmcutplayer::connectHandlers()
{
    connect(cmdmore, &QPushButton::clicked, this, [this] { cmdmoreClick(); });
    connect(cmdteacher, &QPushButton::clicked, this, [this] { cmdteacherClick(true); });
    connect(cmdplay, &QPushButton::clicked, this, &Tfrmcutplayer::cmdplayClick);
    connect(cmdpause, &QPushButton::clicked, this, &Tfrmcutplayer::cmdpauseClick);
    connect(cmdopen, &QPushButton::clicked, this, [this] { cmdopenClick(Sender::User); });
    connect(FileListBox1, &QListWidget::itemClicked, this, [this] { FileListBox1Click(true); });
    connect(cmdexport, &QPushButton::clicked, this, &Tfrmcutplayer::cmdexportClick);
    connect(cmdexportall, &QPushButton::clicked, this, &Tfrmcutplayer::cmdexportallClick);
    connect(cmdopenfolder, &QPushButton::clicked, this, &Tfrmcutplayer::cmdopenfolderClick);
    connect(cmdopenexportfolder, &QPushButton::clicked, this, &Tfrmcutplayer::cmdopenexportfolderClick);
    connect(cmdselectfolder, &QPushButton::clicked, this, &Tfrmcutplayer::cmdselectfolderClick);
    connect(Timer1, &QTimer::timeout, this, &Tfrmcutplayer::Timer1Timer);
    connect(TBvolume, &QSlider::valueChanged, this, &Tfrmcutplayer::TBvolumeChange);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { ComboBox1Change(true); });
    connect(ColorBox1, &QComboBox::currentIndexChanged, this, &Tfrmcutplayer::ColorBox1Change);
    connect(ColorBox2, &QComboBox::currentIndexChanged, this, &Tfrmcutplayer::ColorBox2Change);
    connect(ColorBox3, &QComboBox::currentIndexChanged, this, &Tfrmcutplayer::ColorBox2Change);
    connect(cb_lr, &QComboBox::currentIndexChanged, this, &Tfrmcutplayer::cb_lrChange);
    connect(PaintBox1, &vx::WaveStrip::painted, this, &Tfrmcutplayer::PaintBox1Paint);
    connect(PaintBox1, &vx::WaveStrip::pressed, this, &Tfrmcutplayer::PaintBox1MouseDown);
    connect(PaintBox2, &vx::WaveStrip::pressed, this, &Tfrmcutplayer::PaintBox1MouseDown);
    connect(PaintBox1, &vx::WaveStrip::markClicked, this, &Tfrmcutplayer::wordMarkClicked);
}

void Tfrmcutplayer::FormCreate()
{
    ini = vx::IniFile(vx::IniFile::pathInFolder(QDir::currentPath(), QStringLiteral("labcfg.dll")));
    context_.ini = &ini;

    const vx::PlayerSwitches switches = vx::parsePlayerSwitches(context_.arguments);
    if (switches.threshold) TrackBar1->setValue(*switches.threshold);
    ComboBox1Change(false);
    requestedFile = switches.requestedFile;
    exportSwitch = switches.exportSwitch;
    if (switches.channelIndex) cb_lr->setCurrentIndex(*switches.channelIndex);

    recording.playbackBytes = 0;
    recording.bytesPerSecond = 0;
    setWindowTitle(windowTitle() + QStringLiteral(" Ver:") + ApplicationVer1.FileVersion());

    Shape1->setStyleSheet(QStringLiteral("background: white; border: none;"));
    Shape1->setGeometry(-1, 0, 3, PaintBox1->height());

    {
        const QSignalBlocker detached(TBvolume); // no volume call at start
        TBvolume->setRange(0, 40);
        TBvolume->setPageStep(1);
        TBvolume->setValue(40);
    }
    Label2->setText(QString::number(threshold()));

    answerPicture_ = QImage();
    ColorBox1->setSelected(QColor(0, 0, 0));
    ColorBox2->setSelected(QColor(0, 255, 0));
    ColorBox3->setSelected(QColor(255, 255, 255));

    prepareRecordingsFolder();
    initAudio();
    Memo2->hide();
}

void Tfrmcutplayer::initAudio()
{
    if ((BASS_GetVersion() >> 16) != BASSVERSION)
        context_.showMessage(this, QStringLiteral("\"Bass.dll\" 文件版本不合适! "), vx::applicationTitle(),
                             vx::MessageIcon::Error);
    audioReady = BASS_Init(-1, 44100, 0, nullptr, nullptr) != 0;
    if (audioReady) return;
    context_.showMessage(this, QStringLiteral("初始化错误"), vx::applicationTitle());
    // Without a sound device recordings still load, show their waveforms and export.
    BASS_Init(0, 44100, 0, nullptr, nullptr);
}

void Tfrmcutplayer::FormDestroy()
{
    Timer1->stop();
    endStretch();
    if (otherStream_) BASS_StreamFree(otherStream_);
    otherStream_ = 0;
    loader_.releaseStream();
    BASS_Free();
    answerPicture_ = QImage();
}

void Tfrmcutplayer::prepareRecordingsFolder()
{
    const vx::RecordingsFolder folder = vx::prepareRecordingsFolder(context_.writable());
    if (folder.created)
        context_.showMessage(this, QStringLiteral("提示：请将mp3文件放到 mp3files文件夹: ") + folder.path,
                             QStringLiteral("提示"), vx::MessageIcon::Information);
    // When the folder could not be prepared, the list is not pointed at it; either failure gives
    // the same message.
    if (!folder.ok || !FileListBox1->setDirectory(folder.path))
        context_.showMessage(this, QStringLiteral("操作错误！") + folder.path, vx::applicationTitle(),
                             vx::MessageIcon::Error);
}

void Tfrmcutplayer::FormActivate()
{
    // Cleared before loading, so an earlier export cannot turn a failed one into exit status 0.
    exported_ = false;
    const bool loaded = cmdopenClick(Sender::None);
    cb_lrChange();
    if (!exportSwitch) return;
    // A successful load ran the export; a failed one leaves nothing exported.
    if (!loaded)
        context_.showMessage(this, vx::cannotLoadForExportMessage(recording.currentFile),
                             vx::applicationTitle(), vx::MessageIcon::Error);
    // This only asks the running event loop to end; control still returns to the caller.
    QCoreApplication::exit(exported_ ? 0 : 1);
}

bool Tfrmcutplayer::event(QEvent* event)
{
    // Only a player standing as a window of its own is activated; embedded in the main
    // window it is a panel, so clicks inside it reload nothing.
    if (event->type() == QEvent::WindowActivate && isWindow()) FormActivate();
    return QWidget::event(event);
}

// The flag lives in a dynamic property of the button, and a property that was never set would read
// as 0, meaning no batch.
int Tfrmcutplayer::batchFlag() const
{
    return cmdexportall->property("tag").toInt();
}

void Tfrmcutplayer::setBatchFlag(int flag)
{
    cmdexportall->setProperty("tag", flag);
}

// Reads the button's state without changing it, so repeated calls are harmless. With the tools
// hidden, each strip gets half the height less one pixel: 648 gives 323. With them shown, both
// shrink to 100.
void Tfrmcutplayer::cmdmoreClick()
{
    const bool more = cmdmore->isChecked();
    Paneltools->setVisible(more);
    Splitter3->setVisible(more);
    const int strip = more ? 100 : height() / 2 - 1;
    strips->setPanelHeight(Panel7, strip);
    strips->setPanelHeight(Panelteacher, strip);
}

bool Tfrmcutplayer::eventFilter(QObject* watched, QEvent* event)
{
    // The channel choice cannot be changed by typing; only Enter passes.
    if (watched == cb_lr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key. Keys that produce no text, such as the arrows, are
        // passed on like Enter.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrmcutplayer::showForRun(const QString& answer, const QString& reference)
{
    requestedFile = answer;
    // The result is ignored, so the reference strip is set up even when the answer does not load.
    cmdopenClick(Sender::None);
    // Must be set before cmdteacherClick(false), which takes its path from here.
    cmdteacherHelpKeyword = reference;
    // setChecked does not emit clicked, so the handler runs once, through the explicit call below.
    cmdteacher->setChecked(true);
    cmdteacherClick(false);
    cmdmoreClick();
}

double Tfrmcutplayer::referenceSeconds() const
{
    // Each envelope entry is one level window; dividing by a double keeps the fraction of a
    // second, and an empty envelope gives 0.
    return teacherEnvelope.size() / double(vx::kWindowsPerSecond);
}
