#pragma once
// The balloon the tray icon showed last. Kept also where no tray exists (no balloon
// appears there), so the last message can still be read.

#include <QString>
#include <QSystemTrayIcon>

namespace vx {

struct BalloonHint
{
    QString title;
    QString text;
    int timeoutMs = 0;
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    int shown = 0; // balloons shown since start
};

} // namespace vx
