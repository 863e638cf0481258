#pragma once
// Text to QR Code raster through libzint.
//
// The symbol keeps every setting libzint gives it on creation (scale 1, so two
// pixels per module; no border or quiet zone; black on white; automatic version
// and error-correction level; data mode), only the symbology is chosen.

#include <QImage>
#include <QString>

namespace qrillo {

// The text's bytes in the system's 8-bit encoding (UTF-8 here); bytes of a command
// line that were no UTF-8 (see nativepath.h) come back as they were.
QByteArray systemBytes(const QString& text);

// The raster libzint returns for `bytes`, copied unchanged into a 24-bit image
// (QImage::Format_RGB888) of bitmap_width x bitmap_height pixels. A null image
// when libzint delivers no raster: no bytes, more than any QR code holds, or no
// symbol could be created. Failures are not reported otherwise.
QImage encodeQrCode(const QByteArray& bytes);

} // namespace qrillo
