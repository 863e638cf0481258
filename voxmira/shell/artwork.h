#pragma once
// The banner, logo and window icon, drawn rather than shipped as files.

#include <QIcon>
#include <QPixmap>

namespace vx {

QPixmap bannerPicture(QSize size);
QPixmap logoPicture(QSize size);
QIcon windowIcon();

} // namespace vx
