// Qrillo's window: caption, the drawn code read back by a real QR decoder, the
// margins of the code, and the click that opens the text.

#include "picturebox.h"
#include "tfrm2code.h"
#include "zbardecoder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QUrl>

using qrillo::Tfrm2code;

namespace {

const QString designText = QStringLiteral("这里输入内容");

QString thousandCharacters()
{
    QString text;
    for (int i = 0; text.size() < 1000; ++i)
        text += QStringLiteral("第%1行 line %1; ").arg(i);
    return text.left(1000);
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The smallest rectangle holding every dark pixel; empty when there is none.
QRect darkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isDark(image.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// Stands in for the browser or file manager: receives what the desktop would open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class TestTfrm2code : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(existingFile_.open()); }
    void controlsAtDesignSize();
    void caption_data();
    void caption();
    void drawnCodeDecodesToTheText_data();
    void drawnCodeDecodesToTheText();
    void codeFillsTheRectangleInsideTheMargin();
    void noCodeWithoutArgumentOrWhenTooLong_data();
    void noCodeWithoutArgumentOrWhenTooLong();
    void resizedWindowStretchesThePicture();
    void clickOpensTheText_data();
    void clickOpensTheText();
    void longTextIsTakenWhole();

private:
    QTemporaryFile existingFile_;
};

void TestTfrm2code::controlsAtDesignSize()
{
    Tfrm2code window({QStringLiteral("https://example.org")});
    QCOMPARE(window.size(), QSize(401, 408));
    QCOMPARE(window.Image1->geometry(), QRect(0, 0, 401, 408));
    QCOMPARE(window.Image1->picture().size(), QSize(401, 408));
    QVERIFY(window.isWindow());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.txt2code->isVisible());
    QVERIFY(!window.cmd2code->isVisible());
    QCOMPARE(window.cmd2code->text(), QStringLiteral("生成 二维码"));
}

void TestTfrm2code::caption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("web address") << QStringList{QStringLiteral("https://example.org")}
                                 << QStringLiteral("https://example.org");
    QTest::newRow("only the first") << QStringList{QStringLiteral("甲"), QStringLiteral("乙")}
                                    << QStringLiteral("甲");
}

void TestTfrm2code::caption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);

    Tfrm2code window(arguments);
    QCOMPARE(window.txt2code->text(), text);
    QCOMPARE(window.windowTitle(), QStringLiteral("二维码 ") + text);
}

void TestTfrm2code::drawnCodeDecodesToTheText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("web address") << QStringLiteral("https://example.org");
    QTest::newRow("chinese") << QStringLiteral("你好，世界！请扫描这个二维码。");
    QTest::newRow("1000 characters") << thousandCharacters();
}

void TestTfrm2code::drawnCodeDecodesToTheText()
{
    QFETCH(QString, text);

    Tfrm2code window({text});
    const QList<QByteArray> expected{text.toUtf8()};
    QCOMPARE(decodeQrCodes(window.Image1->picture()), expected);

    // And what the control paints on screen.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(decodeQrCodes(window.Image1->grab().toImage()), expected);
}

void TestTfrm2code::codeFillsTheRectangleInsideTheMargin()
{
    // The code's finder patterns reach its left, top and right edges, and its bottom.
    Tfrm2code window({QStringLiteral("https://example.org")});
    QCOMPARE(darkBounds(window.Image1->picture()), QRect(10, 10, 381, 388));
}

void TestTfrm2code::noCodeWithoutArgumentOrWhenTooLong_data()
{
    QTest::addColumn<QStringList>("arguments");

    // Without an argument the design text must not be encoded either.
    QTest::newRow("no argument") << QStringList{};
    QTest::newRow("empty argument") << QStringList{QString()};
    QTest::newRow("too long for any QR code") << QStringList{QString(3000, QLatin1Char('a'))};
}

void TestTfrm2code::noCodeWithoutArgumentOrWhenTooLong()
{
    QFETCH(QStringList, arguments);

    Tfrm2code window(arguments);
    QVERIFY(window.txt2code->text() != designText);
    const QImage& picture = window.Image1->picture();
    QCOMPARE(picture.size(), QSize(401, 408));
    QVERIFY(darkBounds(picture).isEmpty());
}

void TestTfrm2code::resizedWindowStretchesThePicture()
{
    Tfrm2code window({QStringLiteral("https://example.org")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(700, 500);
    QTRY_COMPARE(window.Image1->size(), QSize(700, 500));

    const QImage shown = window.Image1->grab().toImage();
    QCOMPARE(window.Image1->picture().size(), QSize(401, 408));
    const QRect bounds = darkBounds(shown);
    QVERIFY2(qAbs(bounds.left() - 700 * 10 / 401) <= 1, qPrintable(QString::number(bounds.left())));
    QVERIFY2(qAbs(bounds.right() - 700 * 391 / 401) <= 2, qPrintable(QString::number(bounds.right())));
    QCOMPARE(decodeQrCodes(shown), QList<QByteArray>{"https://example.org"});
}

void TestTfrm2code::clickOpensTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("web address") << QStringLiteral("https://example.org/路径?q=1") << true;
    QTest::newRow("mail address") << QStringLiteral("mailto:teacher@example.org") << true;
    QTest::newRow("existing file") << existingFile_.fileName() << true;
    QTest::newRow("existing file, relative")
        << QDir::current().relativeFilePath(existingFile_.fileName()) << true;
    QTest::newRow("a word") << QStringLiteral("word") << false;
    QTest::newRow("a host without scheme") << QStringLiteral("example.org") << false;
    QTest::newRow("a missing file") << QStringLiteral("/no/such/file.txt") << false;
    QTest::newRow("nothing") << QString() << false;
}

// A click opens the text only when it is an address with a scheme or a file that
// exists; nothing is guessed.
void TestTfrm2code::clickOpensTheText()
{
    QFETCH(QString, text);
    QFETCH(bool, opens);
    OpenedUrls opened;
    for (const char* scheme : {"https", "mailto", "file", "http"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened, "open");

    Tfrm2code window({text});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.Image1, Qt::LeftButton, {}, QPoint(200, 200));
    for (const char* scheme : {"https", "mailto", "file", "http"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    const QUrl expected =
        QFileInfo::exists(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()) : QUrl(text);
    QCOMPARE(opened.urls, opens ? QList<QUrl>{expected} : QList<QUrl>{});
}

// The text is taken whole, however long (a text field holds 32,767 characters unless told).
void TestTfrm2code::longTextIsTakenWhole()
{
    const QString text = QStringLiteral("https://example.org/?q=") + QString(40000, QLatin1Char('x'));
    Tfrm2code window({text});
    QCOMPARE(window.txt2code->text(), text);
    QCOMPARE(window.windowTitle(), QStringLiteral("二维码 ") + text);
}

QTEST_MAIN(TestTfrm2code)
#include "test_tfrm2code.moc"
