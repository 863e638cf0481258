/*
 * Builds a window of its own, filled by one unwrapped text box, whose text is replaced on each
 * call before the window is shown and activated.
 */
#include "logwindow.h"

#include "fonts.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

Tfrmlog::Tfrmlog(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmlog"));
    setWindowTitle(QStringLiteral("显示判分记录"));
    setFont(vx::yaheiFont(12));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(Memo1);
    resize(1206, 521);
    // Centring uses rect(), so it has to follow the resize; without a screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tfrmlog::showLog(const QString& log)
{
    Memo1->setPlainText(log);
    show();
    raise();
    activateWindow();
}
