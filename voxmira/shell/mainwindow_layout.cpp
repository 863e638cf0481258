// Layout of the main window: controls, menu and non-visual components.

#include "mainwindow.h"

#include "artwork.h"
#include "fonts.h"
#include "widgets/busyindicator.h"
#include "widgets/captionpanel.h"
#include "widgets/clickablelabel.h"
#include "widgets/fittinglabel.h"
#include "widgets/namedwidget.h"
#include "widgets/statusline.h"
#include "widgets/togglebuttongroup.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace {

using vx::named;

// Makes one button of the tool column. The tag numbers the languages (0 Chinese, 1 English, 2
// German), but the two other buttons also carry 0, so the tag alone does not identify a button.
QPushButton* modeButton(const char* name, const QString& caption, int tag, int height)
{
    auto* button = named<QPushButton>(name, caption);
    button->setProperty("tag", tag);
    button->setFixedHeight(height);
    button->setFont(vx::yaheiFont(21, true));
    // The first rule alone would colour disabled buttons silver too; the second keeps them visibly
    // grey when enabletools(false) switches the column off.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: silver; } QPushButton:disabled { color: #6b6e75; }"));
    // Reachable with the Tab key, while a mouse click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Both lists start hidden, and a hidden widget takes no room in its layout, so the transcript
// beside them gets the full width until they are shown. Uniform item sizes hold because the style
// gives each row the same height.
QListWidget* unitList(const char* name)
{
    auto* list = named<QListWidget>(name);
    list->setFixedWidth(121);
    list->setUniformItemSizes(true);
    list->setStyleSheet(QStringLiteral("QListWidget::item { height: 28px; }"));
    list->hide();
    return list;
}

} // namespace

// Builds the window from the outside in. The helpers return panels without a parent, and adding
// them to a layout or splitter hands over ownership. Nearly all control pointers are set here, so
// this has to run before the menu, component and start steps that use them.
void Tfrmmainai::setupLayout()
{
    setFont(vx::yaheiFont(21));
    setWindowIcon(vx::windowIcon());

    auto* central = new QWidget;
    windowLayout_ = new QVBoxLayout(central);
    windowLayout_->setContentsMargins(0, 0, 0, 0);
    windowLayout_->setSpacing(0);
    setCentralWidget(central);

    windowLayout_->addWidget(setupBanner());
    Splitter1 = named<QSplitter>("Splitter1", Qt::Horizontal);
    Splitter1->setHandleWidth(8);
    Splitter1->addWidget(setupToolColumn());
    Splitter1->addWidget(setupWorkingArea());
    // Only the working area has a stretch factor, so extra width goes there and the tool column
    // keeps its own. The start sizes are 177 and 1355 - 177 - 8 = 1170, the 8 being the handle.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({177, 1355 - 177 - 8});
    windowLayout_->addWidget(Splitter1, 1);

    resize(1355, 781);
}

// Banner: background picture, the title over it, the logo at its left.
QWidget* Tfrmmainai::setupBanner()
{
    Paneltop = new vx::CaptionPanel(QStringLiteral("Paneltop"));
    Paneltop->setFixedHeight(85);
    const QFont bannerFont = vx::yaheiFont(29);
    Paneltop->setFont(bannerFont);
    auto* banner = new QGridLayout(Paneltop);
    banner->setContentsMargins(0, 0, 0, 0);
    Image2 = named<QLabel>("Image2");
    Image2->setScaledContents(true);
    Image2->setPixmap(vx::bannerPicture(QSize(1355, 85)));
    // With the Ignored policy the 1355 pixel picture sets no minimum width, so the window can
    // become narrower; the scaled contents then fit the picture to the panel.
    Image2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lbllogo = named<QLabel>("lbllogo");
    lbllogo->setAlignment(Qt::AlignCenter);
    lbllogo->setFont(bannerFont);
    lbllogo->setStyleSheet(QStringLiteral("color: #f0f0f0; background: transparent;"));
    banner->addWidget(Image2, 0, 0);
    // Shares the grid cell with the picture, so both fill the banner. The title is added second
    // and lies on top, and its transparent background lets the picture through.
    banner->addWidget(lbllogo, 0, 0);
    // The logo is a direct child outside the grid, so it keeps its place when the banner is
    // resized. Its box has the pixmap's size, so nothing is scaled, and 8 + 75 = 83 stays inside
    // the 85 pixel height.
    Image1 = named<QLabel>("Image1", Paneltop);
    Image1->setGeometry(6, 8, 200, 75);
    Image1->setScaledContents(true);
    Image1->setPixmap(vx::logoPicture(QSize(200, 75)));
    Image1->setStyleSheet(QStringLiteral("background: transparent;"));
    Image1->raise();
    return Paneltop;
}

// Tool column: mode buttons from the top, the score panel below them.
QWidget* Tfrmmainai::setupToolColumn()
{
    Paneltool = named<QWidget>("Paneltool");
    Paneltool->setFont(vx::yaheiFont(21, true));
    Paneltool->setMinimumWidth(0);
    auto* tools = new QVBoxLayout(Paneltool);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    cmdselect_cn = modeButton("cmdselect_cn", QStringLiteral("中文判分(&C)"), 0, 48);
    cmdselect_eng = modeButton("cmdselect_eng", QStringLiteral("英文判分(&E)"), 1, 48);
    cmdselect_de = modeButton("cmdselect_de", QStringLiteral("德文判分(&D)"), 2, 48);
    cmdxiaolan = modeButton("cmdxiaolan", QStringLiteral("小岚同学"), 0, 48);
    cmdshowcut = modeButton("cmdshowcut", QStringLiteral("showcutplayer"), 0, 57);
    cmdselect_de->hide();
    cmdxiaolan->hide();
    cmdshowcut->hide();
    modeButtons_ = new vx::ToggleButtonGroup(this);
    for (QPushButton* b : {cmdselect_cn, cmdselect_eng, cmdselect_de, cmdxiaolan, cmdshowcut}) {
        modeButtons_->addButton(b);
        tools->addWidget(b);
    }
    Panelscore = new vx::CaptionPanel(QStringLiteral("Panelscore"));
    auto* scoreLayout = new QVBoxLayout(Panelscore);
    scoreLayout->setContentsMargins(8, 8, 8, 8);
    // The score's lines shrink to the panel rather than making the window taller.
    lblscore = named<vx::FittingLabel>("lblscore", QStringLiteral("\r\n\r\n得分：\r\n暂无"));
    lblscore->setAlignment(Qt::AlignCenter);
    lblscore->setWordWrap(true);
    lblscore->setFont(vx::yaheiFont(21, true));
    lblscore->setStyleSheet(QStringLiteral("color: rgb(255, 255, 191); background: transparent;"));
    scoreLayout->addWidget(lblscore);
    tools->addWidget(Panelscore, 1);
    Memotemp = named<QPlainTextEdit>("Memotemp");
    Memotemp->setFixedHeight(159);
    Memotemp->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memotemp->hide();
    tools->addWidget(Memotemp);
    return Paneltool;
}

// Working area: the exam panel hosting the player above the transcript area.
QWidget* Tfrmmainai::setupWorkingArea()
{
    Panel2 = named<QWidget>("Panel2");
    auto* work = new QVBoxLayout(Panel2);
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    Splitter2 = named<QSplitter>("Splitter2", Qt::Vertical);
    Splitter2->setHandleWidth(11);
    // Dragging the handle cannot fold the exam area or the transcript away completely.
    Splitter2->setChildrenCollapsible(false);
    Panelexam = named<QWidget>("Panelexam");
    auto* exam = new QVBoxLayout(Panelexam);
    exam->setContentsMargins(0, 0, 0, 0);
    Panelwave = new vx::CaptionPanel(QStringLiteral("Panelwave"));
    Panelwave->setText(QStringLiteral("请选择文件进行判分。"));
    Panelwave->setFont(vx::yaheiFont(21)); // splitters in between do not pass the window's font on
    auto* waveLayout = new QVBoxLayout(Panelwave);
    waveLayout->setContentsMargins(0, 0, 0, 0);
    exam->addWidget(Panelwave);

    Splitter2->addWidget(Panelexam);
    Splitter2->addWidget(setupTranscriptArea());
    // Extra height goes to the transcript, while the exam area keeps its own. The start sizes are
    // 312 and 781 - 85 - 312 - 11 = 373; the splitter treats them as proportions when the menu bar
    // leaves it less room.
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({312, 781 - 85 - 312 - 11});
    work->addWidget(Splitter2);
    return Panel2;
}

// Transcript area: the unit lists, the answer transcript, the status line.
QWidget* Tfrmmainai::setupTranscriptArea()
{
    Panelbottom = named<QWidget>("Panelbottom");
    // Sends the panel's events through eventFilter(), which calls PanelbottomResize() when its
    // size changes, also when the splitter handle is dragged.
    Panelbottom->installEventFilter(this);
    auto* bottom = new QVBoxLayout(Panelbottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(0);
    CheckListBox1 = unitList("CheckListBox1");
    CheckListBox2 = unitList("CheckListBox2");
    Memo1 = named<QPlainTextEdit>("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFont(vx::yaheiFont(21));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A permanent scroll bar keeps the visible text height the same whether or not a line is too
    // long.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lists->addWidget(CheckListBox1);
    lists->addWidget(CheckListBox2);
    lists->addWidget(Memo1, 1);
    bottom->addLayout(lists, 1);
    // The member is a ClickableLabel pointer, so StatusLine has to stay derived from it;
    // setupComponents() connects its clicked signal.
    lblinfo = named<vx::StatusLine>("lblinfo");
    lblinfo->setFixedHeight(16);
    lblinfo->setTextFormat(Qt::PlainText); // recognised text is shown as it is, never as markup
    lblinfo->setFont(vx::yaheiFont(12));
    lblinfo->setToolTip(QStringLiteral("点击打开文件位置"));
    lblinfo->setCursor(Qt::PointingHandCursor);
    // A separate widget beside the label: showAssistantLayout() moves only lblinfo out, so the
    // indicator stays behind in the hidden panel.
    busyIndicator = new vx::BusyIndicator;
    auto* status = new QHBoxLayout;
    status->setSpacing(0);
    status->addWidget(lblinfo, 1);
    status->addWidget(busyIndicator);
    bottom->addLayout(status);
    return Panelbottom;
}

void Tfrmmainai::setupMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    mnushowlog = file->addAction(QStringLiteral("显示判分记录"));
    mnualign = file->addAction(QStringLiteral("逐词对照(&A)..."));
    mnualign->setEnabled(false);
    mnuclass = file->addAction(QStringLiteral("全班判分(&K)..."));
    file->addSeparator();
    mnuexit = file->addAction(QStringLiteral("退出(&X)"));

    QMenu* settings = menuBar()->addMenu(QStringLiteral("设置(&T)"));
    mnulangcn = settings->addAction(QStringLiteral("启用中文判分"));
    mnulangen = settings->addAction(QStringLiteral("启用英文判分"));
    mnulangde = settings->addAction(QStringLiteral("启用德文判分"));
    settings->addSeparator();
    mnudebug = settings->addAction(QStringLiteral("调试(&D)"));

    const std::pair<QAction*, const char*> names[] = {{mnushowlog, "mnushowlog"}, {mnuexit, "mnuexit"},
                                                      {mnulangcn, "mnulangcn"},   {mnulangen, "mnulangen"},
                                                      {mnulangde, "mnulangde"},   {mnudebug, "mnudebug"},
                                                      {mnualign, "mnualign"},     {mnuclass, "mnuclass"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QString::fromLatin1(name));
    int tag = 0;
    for (QAction* item : {mnulangcn, mnulangen, mnulangde}) {
        item->setCheckable(true);
        item->setData(tag++);
        connect(item, &QAction::triggered, this, [this, item] { mnulangcnClick(item); });
    }
    mnudebug->setCheckable(true);
    connect(mnushowlog, &QAction::triggered, this, &Tfrmmainai::mnushowlogClick);
    connect(mnualign, &QAction::triggered, this, &Tfrmmainai::mnualignClick);
    connect(mnuclass, &QAction::triggered, this, &Tfrmmainai::mnuclassClick);
    connect(mnuexit, &QAction::triggered, this, &Tfrmmainai::mnuexitClick);
}

void Tfrmmainai::setupComponents()
{
    IdUDPServer1 = new QUdpSocket(this);
    IdUDPServer1->setObjectName(QStringLiteral("IdUDPServer1"));

    TrayIcon1 = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->show();

    connect(lblinfo, &vx::ClickableLabel::clicked, this, &Tfrmmainai::lblinfoClick);
    connect(cmdxiaolan, &QPushButton::clicked, this, &Tfrmmainai::cmdxiaolanClick);
    connect(cmdshowcut, &QPushButton::clicked, this, &Tfrmmainai::cmdshowcutClick);
}
