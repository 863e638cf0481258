/*
 * Packs the image into 8-bit grey pixels, has a zbar scanner limited to QR codes search them, and
 * copies each symbol's bytes into the returned list.
 */
#include "zbardecoder.h"

#include <cstring>
#include <memory>
#include <zbar.h>

// zbar.h puts its C interface in namespace zbar when compiled as C++.
using namespace zbar;

QList<QByteArray> decodeQrCodes(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int width = gray.width();
    const int height = gray.height();
    // zbar wants rows without padding.
    QByteArray pixels(qsizetype(width) * height, Qt::Uninitialized);
    // QImage pads scan lines to a multiple of four bytes: a row 5 pixels wide takes 8, of which
    // only 5 are copied.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + qsizetype(y) * width, gray.constScanLine(y), size_t(width));

    const std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    // ZBAR_NONE addresses every symbology, so this must precede enabling QR codes; the other way
    // round it would switch them off too.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

    const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> zimage(zbar_image_create(),
                                                                              &zbar_image_destroy);
    zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage.get(), unsigned(width), unsigned(height));
    // With no cleanup handler the buffer stays owned by pixels, which is declared before zimage
    // and so outlives it.
    zbar_image_set_data(zimage.get(), pixels.constData(), size_t(pixels.size()), nullptr);

    QList<QByteArray> found;
    // Zero means no symbol and a negative result an error; both give an empty list.
    if (zbar_scan_image(scanner.get(), zimage.get()) <= 0) return found;
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(zimage.get()); symbol;
         symbol = zbar_symbol_next(symbol))
        found.append(QByteArray(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol))));
    return found;
}
