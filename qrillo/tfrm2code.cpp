#include "tfrm2code.h"

#include "desktop.h"
#include "nativepath.h"
#include "picturebox.h"
#include "qrencoder.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <limits>

namespace qrillo {

namespace {

const QSize designClientSize(401, 408);
constexpr int codeMargin = 10; // pixels left blank around the code on every side
const QString caption = QStringLiteral("二维码");

} // namespace

Tfrm2code::Tfrm2code(const QStringList& arguments, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm2code"));
    setWindowTitle(caption);

    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    connect(Image1, &PictureBox::clicked, this, &Tfrm2code::Image1Click);

    txt2code = new QLineEdit(QStringLiteral("这里输入内容"), this);
    txt2code->setObjectName(QStringLiteral("txt2code"));
    txt2code->setMaxLength(std::numeric_limits<int>::max()); // the text whole, not 32,767 of it
    txt2code->hide();

    cmd2code = new QPushButton(QStringLiteral("生成 二维码"), this);
    cmd2code->setObjectName(QStringLiteral("cmd2code"));
    cmd2code->hide();
    connect(cmd2code, &QPushButton::clicked, this, &Tfrm2code::cmd2codeClick);

    resize(designClientSize);
    Image1->setGeometry(rect());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate(arguments);
}

void Tfrm2code::FormCreate(const QStringList& arguments)
{
    txt2code->setText(arguments.value(0));
    cmd2codeClick();
    setWindowTitle(caption + QLatin1Char(' ') + vx::shownPath(txt2code->text()));
}

void Tfrm2code::cmd2codeClick()
{
    const QImage code = encodeQrCode(systemBytes(txt2code->text()));

    // The picture takes the control's size the first time it is drawn on.
    QImage& picture = Image1->picture();
    if (picture.isNull()) {
        picture = QImage(Image1->size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    if (!code.isNull()) {
        // Nearest-neighbour scaling keeps the modules sharp; the code is
        // stretched in both directions independently.
        QPainter painter(&picture);
        painter.drawImage(picture.rect().adjusted(codeMargin, codeMargin, -codeMargin, -codeMargin), code);
    }
    Image1->update();
}

void Tfrm2code::Image1Click()
{
    // Opening the text is this program's whole purpose; failures are not reported.
    // Only an address with a scheme or a file that exists opens: a plain word is no
    // web address to guess.
    vx::openWithDesktop(txt2code->text());
}

void Tfrm2code::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Image1->setGeometry(rect());
}

} // namespace qrillo
