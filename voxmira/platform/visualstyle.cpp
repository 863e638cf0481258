#include "visualstyle.h"

#include <QApplication>
#include <QFile>

namespace vx {

bool tryApplyVisualStyle(QApplication& app, const QString& name)
{
    QString resource = name;
    resource.remove(QChar(' '));
    QFile file(QStringLiteral(":/styles/%1.qss").arg(resource));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString sheet = QString::fromUtf8(file.readAll());
    if (sheet.isEmpty())
        return false;
    app.setStyleSheet(sheet);
    return true;
}

} // namespace vx
