#include "playerwindow.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tfrmcutplayer::Tfrmcutplayer(vx::AppContext& context, QWidget* owner) : QWidget(owner, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("frmcutplayer"));
    setWindowTitle(QStringLiteral("疾播——更快的播放器"));
    auto* layout = new QVBoxLayout(this);
    Memo2 = new QPlainTextEdit;
    Memo2->setObjectName(QStringLiteral("Memo2"));
    layout->addWidget(Memo2);
    resize(1031, 648);
    FormCreate();
}

void Tfrmcutplayer::FormCreate()
{
    ini = vx::IniFile(vx::IniFile::pathInFolder(QDir::currentPath(), QStringLiteral("labcfg.dll")));
    Memo2->hide();
}

void Tfrmcutplayer::cmdmoreClick()
{
    // The tools panel and the two strips come with the player's own layout.
}
