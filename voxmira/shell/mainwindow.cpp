// Start, activation and close sequences of the main window and its menu handlers. What
// the main window does with each subsystem has a file of its own beside this one:
// mainwindow_player.cpp (the player's embedding), mainwindow_run.cpp (the scoring run
// and the result channel), mainwindow_scoring.cpp (the score display, the record
// upload), mainwindow_assistant.cpp (the voice assistant).

#include "mainwindow.h"

#include "applicationactivation.h"
#include "assistant/assistant.h"
#include "assistant/slotvoice.h"
#include "logwindow.h"
#include "mainwindowports.h"
#include "run/textareatranscript.h"
#include "widgets/captionpanel.h"
#include "widgets/clickablelabel.h"

#include "apppaths.h"
#include "desktop.h"
#include "inifile.h"
#include "processcontrol.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace {

const QString startCaption = QStringLiteral("启动");
const QString coreMissingSuffix = QStringLiteral("    (组件丢失！)");

} // namespace

// The order matters: the setup steps create the controls, socket and timer that FormCreate() uses,
// so it comes last. activation_ has to exist before the first activation event, because event()
// calls it without a null test.
Tfrmmainai::Tfrmmainai(vx::AppContext& context) : context_(context)
{
    setObjectName(QStringLiteral("frmmainai"));
    corefilename = QStringLiteral("nimbrelspeechcore.exe");
    setupLayout();
    setupMenu();
    setupComponents();
    setupRun();
    setupScoring();
    setupAssistant();
    activation_ = new vx::ApplicationActivation(*this);
    FormCreate();
}

Tfrmmainai::~Tfrmmainai() = default;

void Tfrmmainai::FormCreate()
{
    loadScoreLog();

    // DontShareAddress lets the bind fail while another process holds the port, which is how a
    // second instance is noticed. The flag set below only requests the end; the rest of
    // FormCreate() still runs.
    if (!IdUDPServer1->bind(QHostAddress::AnyIPv4, context_.udpPort, QAbstractSocket::DontShareAddress)) {
        Timer1->stop();
        context_.showMessage(
            this,
            QStringLiteral("网络端口已经被绑定，请检查后再运行。可能是已经启动了程序的一个实例。"
                           "\r\n\r\n按确定退出。"),
            startCaption);
        context_.terminateRequested = true;
    }

    loadSpeechServiceAccess();

    resizeSuspended_ = true;
    limitToWorkArea();
    resizeSuspended_ = false;

    // The match is case-sensitive, so "/Xiaolan" leaves the button hidden. FormActivate() later
    // reads this visibility to choose the assistant layout.
    cmdxiaolan->setVisible(context_.arguments.contains(QStringLiteral("/xiaolan"), Qt::CaseSensitive));

    setWindowTitle(vx::applicationTitle() + QStringLiteral("   (Ver:") + ApplicationVer1.FileVersion() +
                   QStringLiteral(")"));
    Paneltop->setText(vx::applicationTitle());
    lbllogo->setText(Paneltop->text());

    // One stamp serves both names, so the two files of a session pair up; it is exact to the
    // second only.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    floorfilename = context_.writable().file(stamp + QStringLiteral("_src.txt"));
    tranfilename = context_.writable().file(stamp + QStringLiteral("_tra.txt"));

    lblinfo->setText(QStringLiteral("自动保存文件名：") + vx::extractFileName(floorfilename));
}

// Shrinks each dimension on its own and never enlarges: 1355 by 781 on a work area of 1280 by 984
// becomes 1280 by 781. The move comes after the resize because it centres by the new rect().
void Tfrmmainai::limitToWorkArea()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QSize size = this->size();
    if (size.width() > area.width()) size.setWidth(area.width());
    if (size.height() > area.height()) size.setHeight(area.height());
    resize(size);
    move(area.center() - rect().center());
}

void Tfrmmainai::FormActivate()
{
    applyLanguageSwitches();
    assistant_->teacherip =
        context_.ini->readString(QStringLiteral("system"), QStringLiteral("teacherip"), {});
    corefilename = QStringLiteral("nimbrelspeechcore.exe");

    if (!QFileInfo::exists(context_.programFolder + corefilename)) {
        Paneltop->setText(Paneltop->text() + coreMissingSuffix);
        lbllogo->setText(Paneltop->text());
        enabletools(false);
        showStartMessage(QStringLiteral("没有找到核心文件，不能运行"));
        return;
    }
    if (!cmdxiaolan->isHidden()) // visible once the window is shown
        showAssistantLayout();
}

void Tfrmmainai::showStartMessage(const QString& text)
{
    // The message box takes the activation away and gives it back; event() reads this flag to
    // recognise both as caused by the message.
    inActivationMessage_ = true;
    context_.showMessage(this, text, startCaption);
    inActivationMessage_ = false;
}

void Tfrmmainai::applyLanguageSwitches()
{
    const vx::IniFile& ini = *context_.ini;
    const QString section = QStringLiteral("vxlab");
    cmdselect_de->setVisible(ini.readBool(section, QStringLiteral("showbtn_de"), false));
    cmdselect_eng->setVisible(ini.readBool(section, QStringLiteral("showbtn_en"), true));
    cmdselect_cn->setVisible(ini.readBool(section, QStringLiteral("showbtn_cn"), true));
    // isVisible() is false while the window itself is hidden; the flag is what was asked.
    mnulangcn->setChecked(!cmdselect_cn->isHidden());
    // setChecked() does not emit triggered, so setting the ticks does not call mnulangcnClick()
    // and writes nothing back.
    mnulangen->setChecked(!cmdselect_eng->isHidden());
    mnulangde->setChecked(!cmdselect_de->isHidden());
}

void Tfrmmainai::showAssistantLayout()
{
    Paneltool->hide();
    Panelexam->hide();
    Panelbottom->hide();
    Splitter1->hide();
    // lblinfo starts inside Panelbottom, hidden just above, so it has to move to the window's own
    // layout to be seen. On later calls it is already there and stays put.
    if (lblinfo->parentWidget() != centralWidget()) windowLayout_->addWidget(lblinfo);
    lblinfo->show();
    resize(500, menuBar()->sizeHint().height() + Paneltop->height() + lblinfo->height());
    // setChecked() does not emit clicked, hence the direct call to the handler. The tick comes
    // first because processstring() ignores texts while the button is unchecked.
    cmdxiaolan->setChecked(true);
    cmdxiaolanClick();
}

// Keeps the sum of both parts: with 685 in total, a height of 373 leaves 312 for the exam area. A
// height above the total gives the upper part 0 instead of a negative size.
void Tfrmmainai::setPanelbottomHeight(int height)
{
    const QList<int> sizes = Splitter2->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    Splitter2->setSizes({std::max(total - height, 0), height});
}

void Tfrmmainai::mnulangcnClick(QAction* item)
{
    static const QString keys[] = {QStringLiteral("showbtn_cn"), QStringLiteral("showbtn_en"),
                                   QStringLiteral("showbtn_de")};
    vx::guarded(*context_.messages, this, vx::applicationTitle(), [&] {
        vx::IniFile& ini = *context_.ini;
        const QString section = QStringLiteral("vxlab");
        // The item's data is its index in keys, as numbered in setupMenu(). The buttons are then
        // set from the stored values, with the same defaults as in applyLanguageSwitches().
        ini.writeBool(section, keys[item->data().toInt()], item->isChecked());
        cmdselect_cn->setVisible(ini.readBool(section, keys[0], true));
        cmdselect_eng->setVisible(ini.readBool(section, keys[1], true));
        cmdselect_de->setVisible(ini.readBool(section, keys[2], false));
    });
}

void Tfrmmainai::enabletools(bool enabled)
{
    Paneltool->setEnabled(enabled);
}

void Tfrmmainai::Timer1Timer()
{
    assistant_->endAwakeWindow();
}

void Tfrmmainai::mnuexitClick()
{
    close();
}

void Tfrmmainai::mnushowlogClick()
{
    log_->showLog(Memotemp->toPlainText());
}

void Tfrmmainai::lblinfoClick()
{
    if (QFileInfo::exists(floorfilename))
        vx::showInFileBrowser(floorfilename);
    else
        vx::openWithDesktop(context_.writable().writableFolder());
}

void Tfrmmainai::FormClose()
{
    finishReview(); // a teacher's check still open is recorded, not lost
    vx::killexe(corefilename, ownCores());
}

bool Tfrmmainai::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        // Remembered separately because the matching activation may arrive after
        // showStartMessage() has cleared its flag.
        if (inActivationMessage_) skipNextActivation_ = true;
        break;
    case QEvent::WindowActivate: {
        const bool ofTheApplication = activation_->activated();
        // The skip is used up by one activation. Otherwise FormActivate() waits until
        // attachWindows() has set player_, and no longer runs once closing has begun.
        if (skipNextActivation_ || inActivationMessage_)
            skipNextActivation_ = false;
        else if (ofTheApplication && !closing_ && player_)
            FormActivate();
        break;
    }
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool Tfrmmainai::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed and still reaches the panel, while the double click below is
    // consumed by returning true.
    if (watched == Panelbottom && event->type() == QEvent::Resize) PanelbottomResize();
    if (watched == Panelscore && event->type() == QEvent::MouseButtonDblClick) {
        PanelscoreDblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tfrmmainai::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void Tfrmmainai::closeEvent(QCloseEvent* event)
{
    // Set before the cores are ended, so waits that poll isClosing() and activations arriving
    // meanwhile already see the closing state.
    closing_ = true;
    FormClose();
    event->accept();
    QApplication::quit();
}
