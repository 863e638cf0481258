#include "visualstyle.h"

#include <QApplication>
#include <QFile>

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
    app.setStyleSheet(sheet);
    return true;
}

} // namespace vx
