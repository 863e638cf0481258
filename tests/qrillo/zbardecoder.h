#pragma once
// Reads QR codes out of an image with zbar, as raw bytes (no guessing of
// character sets), so a test can compare them with the bytes that were encoded.

#include <QByteArray>
#include <QImage>
#include <QList>

// Every QR code zbar finds in `image`, in the order it reports them.
QList<QByteArray> decodeQrCodes(const QImage& image);
