// The raster libzint returns, read back by a real QR decoder.

#include "qrencoder.h"
#include "zbardecoder.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

QString thousandCharacters()
{
    QString text;
    for (int i = 0; text.size() < 1000; ++i)
        text += QStringLiteral("%1-Qrillo ").arg(i);
    return text.left(1000);
}

// libzint adds no quiet zone, which decoders need: put the raster on white,
// enlarged so each module is several pixels.
QImage withQuietZone(const QImage& raster)
{
    constexpr int scale = 3;
    constexpr int margin = 8 * scale;
    QImage framed(raster.size() * scale + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(QRect(QPoint(margin, margin), raster.size() * scale), raster);
    return framed;
}

struct TextCase
{
    const char* name;
    QString text;
};

class RoundTrip : public testing::TestWithParam<TextCase>
{
};

TEST_P(RoundTrip, RasterIsBlackOnWhiteAndDecodesToTheTextsBytes)
{
    const QByteArray bytes = qrillo::systemBytes(GetParam().text);
    const QImage raster = qrillo::encodeQrCode(bytes);
    ASSERT_FALSE(raster.isNull());
    EXPECT_EQ(raster.format(), QImage::Format_RGB888);
    EXPECT_EQ(raster.width(), raster.height());
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb pixel = raster.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
        }
    // Finder patterns sit in three corners, none in the bottom right.
    EXPECT_EQ(raster.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(raster.pixel(raster.width() - 1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(raster.pixel(0, raster.height() - 1), qRgb(0, 0, 0));

    EXPECT_EQ(decodeQrCodes(withQuietZone(raster)), QList<QByteArray>{bytes});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RoundTrip,
    testing::Values(TextCase{"WebAddress", QStringLiteral("https://example.org")},
                    TextCase{"Chinese", QStringLiteral("你好，世界！请扫描这个二维码。")},
                    TextCase{"ThousandCharacters", thousandCharacters()},
                    TextCase{"OneCharacter", QStringLiteral("x")}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(SystemBytes, AreUtf8)
{
    EXPECT_EQ(qrillo::systemBytes(QStringLiteral("二维码")),
              QByteArray("\xe4\xba\x8c\xe7\xbb\xb4\xe7\xa0\x81"));
}

TEST(NoRaster, ForEmptyOrOversizedInput)
{
    // 2953 bytes is the most a QR code holds (version 40, lowest correction level).
    EXPECT_TRUE(qrillo::encodeQrCode(QByteArray()).isNull());
    EXPECT_FALSE(qrillo::encodeQrCode(QByteArray(2953, 'a')).isNull());
    EXPECT_TRUE(qrillo::encodeQrCode(QByteArray(2954, 'a')).isNull());
    EXPECT_TRUE(qrillo::encodeQrCode(qrillo::systemBytes(QString(1000, QChar(0x4e8c)))).isNull());
}

} // namespace
