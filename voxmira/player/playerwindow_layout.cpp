// Layout of the player window: the two strips, their bars and the tools panel.

#include "playerwindow.h"

#include "captionpanel.h"
#include "colorbox.h"
#include "filelistbox.h"
#include "stackcolumn.h"
#include "wavestrip.h"

#include "fonts.h"
#include "namedwidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using vx::named;

QLabel* barLabel(const char* name, const QString& text, int width = 0)
{
    auto* label = named<QLabel>(name, text);
    label->setAlignment(Qt::AlignCenter);
    if (width > 0) label->setFixedWidth(width);
    return label;
}

// A button of the design width, or wider where the font it is shown in (known only once
// it is in its window) needs more for its caption.
class DesignWidthButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override { return widened(QPushButton::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(QPushButton::minimumSizeHint()); }

private:
    static QSize widened(QSize size) { return {std::max(88, size.width()), size.height()}; }
};

QPushButton* flatToggle(const char* name, const QString& caption)
{
    auto* button = new DesignWidthButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setFlat(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QHBoxLayout* bar(QWidget* panel)
{
    panel->setFixedHeight(20);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QVBoxLayout* column(QWidget* panel)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

} // namespace

void Tfrmcutplayer::setupLayout()
{
    setFont(vx::yaheiFont(13));
    setAutoFillBackground(true); // embedded, it covers the host panel's caption
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);

    // Answer strip: the waveform, the marker, the bar with name and time.
    Panel7 = new vx::CaptionPanel(QStringLiteral("Panel7"));
    Panel7->setText(QStringLiteral("请稍候，正在读入分析中..."));
    Panel7->setFont(vx::yaheiFont(24));
    QPalette waiting = Panel7->palette();
    waiting.setColor(QPalette::WindowText, QColor(48, 144, 207));
    Panel7->setPalette(waiting);
    auto* answer = new QVBoxLayout(Panel7);
    answer->setContentsMargins(0, 0, 0, 0);
    answer->setSpacing(0);
    PaintBox1 = new vx::WaveStrip(QStringLiteral("PaintBox1"));
    answer->addWidget(PaintBox1, 1);
    Shape1 = named<QWidget>("Shape1", PaintBox1);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1->setAutoFillBackground(true);
    Panel5 = named<QWidget>("Panel5");
    Panel5->setFont(vx::yaheiFont(13)); // the waiting caption's look is Panel7's alone
    QPalette plain = palette();
    plain.setColor(QPalette::WindowText, plain.color(QPalette::WindowText)); // set, not inherited
    Panel5->setPalette(plain);
    Panel5->setAutoFillBackground(true);
    auto* answerBar = bar(Panel5);
    lblfilename = barLabel("lblfilename", QStringLiteral("文件名"));
    lblmp3info = barLabel("lblmp3info", QStringLiteral("0:0:0"), 209);
    answerBar->addWidget(lblfilename, 1);
    answerBar->addWidget(lblmp3info);
    answer->addWidget(Panel5);

    // Reference strip: its waveform and the bar with the two toggles.
    Panelteacher = named<QWidget>("Panelteacher");
    auto* reference = new QVBoxLayout(Panelteacher);
    reference->setContentsMargins(0, 0, 0, 0);
    reference->setSpacing(0);
    PaintBox2 = new vx::WaveStrip(QStringLiteral("PaintBox2"));
    reference->addWidget(PaintBox2, 1);
    Panel6 = named<QWidget>("Panel6");
    auto* referenceBar = bar(Panel6);
    cmdmore = flatToggle("cmdmore", QStringLiteral("显示更多(&M)..."));
    cmdteacher = flatToggle("cmdteacher", QStringLiteral("标准对比..."));
    lblmp3info_teacher = barLabel("lblmp3info_teacher", QString());
    lblteachertime = barLabel("lblteachertime", QString(), 209);
    referenceBar->addWidget(cmdmore);
    referenceBar->addWidget(cmdteacher);
    referenceBar->addWidget(lblmp3info_teacher, 1);
    referenceBar->addWidget(lblteachertime);
    reference->addWidget(Panel6);

    setupToolsPanel();

    strips = new vx::StackColumn(QStringLiteral("strips"));
    strips->addPanel(Panel7, 121);
    Splitter2 = strips->addSplitter(QStringLiteral("Splitter2"), 4);
    strips->addPanel(Panelteacher, 152);
    Splitter3 = strips->addSplitter(QStringLiteral("Splitter3"), 4);
    strips->addFill(Paneltools);
    window->addWidget(strips);

    Memo2 = named<QPlainTextEdit>("Memo2", this);
    Memotmp = named<QPlainTextEdit>("Memotmp", this);
    Memo2->hide();
    Memotmp->hide();
    resize(1031, 648);
    layOutWhileHidden();
}

void Tfrmcutplayer::layOutWhileHidden()
{
    // A hidden window keeps the resize events of its widgets until it is first shown, so
    // the strips would keep their default sizes; the command-line export draws the answer
    // picture without ever showing the window, and would draw it several times too tall.
    // Delivered now, parents before children, every layout takes the design sizes.
    QList<QWidget*> widgets{this};
    widgets += findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->testAttribute(Qt::WA_PendingResizeEvent)) continue;
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
    }
}

void Tfrmcutplayer::setupToolsPanel()
{
    Paneltools = named<QWidget>("Paneltools");
    auto* tools = new QHBoxLayout(Paneltools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    tools->addWidget(setupFileList());
    tools->addWidget(setupVolumePanel());
    tools->addWidget(setupChannelPanel());
    tools->addWidget(setupSensitivityPanel());
    tools->addStretch(1);
}

// The file list with the folder, export and playback buttons beside it.
QWidget* Tfrmcutplayer::setupFileList()
{
    auto* listSplitter = named<QSplitter>("Splitter1", Qt::Horizontal);
    listSplitter->setHandleWidth(5);
    FileListBox1 = new vx::FileListBox(QStringLiteral("FileListBox1"));
    listSplitter->addWidget(FileListBox1);

    // Two grids of buttons at the bottom of Panel8: folders above, playback below; the
    // batch's progress in the room above them.
    Panel8 = named<QWidget>("Panel8");
    auto* buttons = new QGridLayout(Panel8);
    buttons->setRowStretch(0, 1);
    lblbatch = named<QLabel>("lblbatch");
    lblbatch->setWordWrap(true);
    lblbatch->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    buttons->addWidget(lblbatch, 0, 0, 1, 2);
    cmdopenfolder = named<QPushButton>("cmdopenfolder", QStringLiteral("打开当前文件夹(&L)"));
    cmdselectfolder = named<QPushButton>("cmdselectfolder", QStringLiteral("指定新的文件夹(&S)..."));
    cmdopenexportfolder = named<QPushButton>("cmdopenexportfolder", QStringLiteral("打开导出文件夹(&T)"));
    cmdexportall = named<QPushButton>("cmdexportall", QStringLiteral("全部瘦身导出(&O)"));
    cmdplay = named<QPushButton>("cmdplay", QStringLiteral("播放(&P)"));
    cmdpause = named<QPushButton>("cmdpause", QStringLiteral("暂停(&A)"));
    cmdopen = named<QPushButton>("cmdopen", QStringLiteral("打开文件(&F)..."));
    cmdexport = named<QPushButton>("cmdexport", QStringLiteral("瘦身导出(&E)"));
    cmdexportall->setProperty("tag", 0);
    QPushButton* grid[4][2] = {{cmdopenfolder, cmdselectfolder},
                               {cmdopenexportfolder, cmdexportall},
                               {cmdplay, cmdpause},
                               {cmdopen, cmdexport}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            buttons->addWidget(grid[row][col], row + 1 + (row >= 2 ? 1 : 0), col);
    buttons->setRowMinimumHeight(3, 8);
    listSplitter->addWidget(Panel8);
    listSplitter->setSizes({292, 257});
    listSplitter->setStretchFactor(0, 0);
    Panel8->setFixedWidth(std::max(257, Panel8->sizeHint().width())); // captions stay whole
    return listSplitter;
}

// Volume, and the colour choices (hidden).
QWidget* Tfrmcutplayer::setupVolumePanel()
{
    Panel3 = named<QWidget>("Panel3");
    Panel3->setFixedWidth(220);
    auto* volume = column(Panel3);
    lblvolume = named<QLabel>("lblvolume", QStringLiteral("音量"));
    TBvolume = named<QSlider>("TBvolume", Qt::Horizontal);
    ColorBox1 = new vx::ColorBox(QStringLiteral("ColorBox1"));
    ColorBox2 = new vx::ColorBox(QStringLiteral("ColorBox2"));
    ColorBox3 = new vx::ColorBox(QStringLiteral("ColorBox3"));
    volume->addWidget(lblvolume);
    volume->addWidget(TBvolume);
    for (vx::ColorBox* box : {ColorBox1, ColorBox2, ColorBox3}) {
        box->hide();
        volume->addWidget(box);
    }
    volume->addStretch(1);
    return Panel3;
}

// The channel choice.
QWidget* Tfrmcutplayer::setupChannelPanel()
{
    Panel4 = named<QWidget>("Panel4");
    Panel4->setFixedWidth(145);
    auto* channel = column(Panel4);
    channel->addWidget(named<QLabel>("Label1", QStringLiteral("声道")));
    cb_lr = named<QComboBox>("cb_lr");
    cb_lr->addItems({QStringLiteral("只听左"), QStringLiteral("全听"), QStringLiteral("只听右")});
    cb_lr->setCurrentIndex(1);
    cb_lr->installEventFilter(this);
    channel->addWidget(cb_lr);
    channel->addStretch(1);
    return Panel4;
}

// The silence threshold ("灵敏度") and its value.
QWidget* Tfrmcutplayer::setupSensitivityPanel()
{
    Panel1 = named<QWidget>("Panel1");
    Panel1->setFixedWidth(63);
    auto* sensitivity = column(Panel1);
    auto* caption = named<QLabel>("Label3", QStringLiteral("灵敏度"));
    caption->setAlignment(Qt::AlignCenter);
    sensitivity->addWidget(caption);
    TrackBar1 = named<QSlider>("TrackBar1", Qt::Vertical);
    TrackBar1->setRange(0, 16384);
    TrackBar1->setValue(200);
    TrackBar1->setSingleStep(50);
    TrackBar1->setPageStep(50);
    TrackBar1->setInvertedAppearance(true); // the lowest threshold at the top
    TrackBar1->setTickPosition(QSlider::NoTicks);
    sensitivity->addWidget(TrackBar1, 1, Qt::AlignHCenter);
    Label2 = named<QLabel>("Label2", QStringLiteral("info"));
    Label2->setAlignment(Qt::AlignCenter);
    sensitivity->addWidget(Label2);
    return Panel1;
}
