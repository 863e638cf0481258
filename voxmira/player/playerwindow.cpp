// Creation, activation and layout sequences of the player window.

#include "playerwindow.h"

#include "colorbox.h"
#include "filelistbox.h"
#include "shell/captionpanel.h"
#include "wavestrip.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTimer>

Tfrmcutplayer::Tfrmcutplayer(vx::AppContext& context, QWidget* owner)
    : QWidget(owner, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("frmcutplayer"));
    setWindowTitle(QStringLiteral("疾播——更快的播放器"));
    setupLayout();
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    Paneltools->hide();
    FormCreate();
}

Tfrmcutplayer::~Tfrmcutplayer() = default;

void Tfrmcutplayer::FormCreate()
{
    ini = vx::IniFile(vx::IniFile::pathInFolder(QDir::currentPath(), QStringLiteral("labcfg.dll")));

    const vx::PlayerSwitches switches = vx::parsePlayerSwitches(context_.arguments);
    if (switches.threshold)
        TrackBar1->setValue(*switches.threshold);
    ComboBox1Change(false);
    requestedFile = switches.requestedFile;
    exportSwitch = switches.exportSwitch;
    if (switches.channelIndex)
        cb_lr->setCurrentIndex(*switches.channelIndex);

    playbackByteLength = 0;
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
    Memo2->hide();
}

void Tfrmcutplayer::prepareRecordingsFolder()
{
    const QString folder = context_.programFolder + QStringLiteral("mp3files");
    bool ok = true;
    if (!QDir(folder).exists()) {
        ok = QDir().mkpath(folder);
        if (ok)
            context_.showMessage(this, QStringLiteral("提示：请将mp3文件放到 mp3files文件夹: ") + folder,
                                 QStringLiteral("提示"), vx::MessageIcon::Information);
    }
    if (!ok || !FileListBox1->setDirectory(folder))
        context_.showMessage(this, QStringLiteral("操作错误！") + folder, vx::applicationTitle(),
                             vx::MessageIcon::Error);
}

void Tfrmcutplayer::FormActivate()
{
}

int Tfrmcutplayer::threshold() const
{
    return TrackBar1->value();
}

void Tfrmcutplayer::ComboBox1Change(bool fromUser)
{
    const QString value = QString::number(threshold());
    Label2->setText(QStringLiteral("过滤:\r\n") + value);
    TrackBar1->setToolTip(value);
    Q_UNUSED(fromUser);
}

void Tfrmcutplayer::cmdmoreClick()
{
    const bool more = cmdmore->isChecked();
    Paneltools->setVisible(more);
    const int strip = more ? 100 : height() / 2 - 1;
    QList<int> sizes{strip, strip, more ? std::max(0, height() - 2 * strip - 8) : 0};
    strips->setSizes(sizes);
}

bool Tfrmcutplayer::eventFilter(QObject* watched, QEvent* event)
{
    // The channel choice cannot be changed by typing; only Enter passes.
    if (watched == cb_lr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
