#include "qrencoder.h"

#include "nativepath.h"

#include <cstring>
#include <memory>
#include <zint.h>

namespace qrillo {

QByteArray systemBytes(const QString& text)
{
    return vx::nativeFromPath(text); // UTF-8, and bytes that were no UTF-8 as they came
}

QImage encodeQrCode(const QByteArray& bytes)
{
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(),
                                                                          &ZBarcode_Delete);
    if (!symbol) return {};
    symbol->symbology = BARCODE_QRCODE;
    // An error leaves no raster behind, which is all that matters here.
    ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                               int(bytes.size()), 0);
    if (!symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0) return {};

    // libzint packs rows without gaps; QImage pads each row to 32 bits.
    QImage raster(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB888);
    const qsizetype rowBytes = qsizetype(symbol->bitmap_width) * 3;
    for (int y = 0; y < raster.height(); ++y)
        std::memcpy(raster.scanLine(y), symbol->bitmap + y * rowBytes, size_t(rowBytes));
    return raster;
}

} // namespace qrillo
