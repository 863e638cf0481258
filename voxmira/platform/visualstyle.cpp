#include "visualstyle.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

// The style sheets are compiled into this static library; nothing else refers to
// them, so the linker would drop them unless they are registered explicitly.
static void registerStyleResources()
{
    Q_INIT_RESOURCE(visualstyle);
}

namespace vx {

bool tryApplyVisualStyle(QApplication& app, const QString& name)
{
    registerStyleResources();
    QString resource = name;
    resource.remove(QChar(' '));
    QFile file(QStringLiteral(":/styles/%1.qss").arg(resource));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString sheet = QString::fromUtf8(file.readAll());
    if (sheet.isEmpty()) return false;
    // Colours come as a palette, so fonts set on windows still reach their controls.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x31));
    palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1f, 0x22));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x28, 0x2c));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3d, 0x43));
    palette.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Highlight, QColor(0x9b, 0x1b, 0x30));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x1f, 0x21, 0x24));
    palette.setColor(QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7a, 0x7d, 0x84));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7a, 0x7d, 0x84));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7a, 0x7d, 0x84));
    app.setPalette(palette);
    app.setStyleSheet(sheet);
    return true;
}

} // namespace vx
