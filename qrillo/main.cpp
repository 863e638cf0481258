// Qrillo: shows the QR code of the text given on its command line.

#include "tfrm2code.h"

#include "nativepath.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The first argument is the text, whole, whatever it looks like: the toolkit sees
    // none of the arguments, so a text such as "-reverse" or "-platform" is not taken
    // as one of its options. Bytes that are not UTF-8 are kept as they are.
    const QStringList text = argc > 1 ? QStringList{vx::pathFromNative(argv[1])} : QStringList{};
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qrillo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("qrillo")); // its menu entry and icon

    qrillo::Tfrm2code window(text);
    window.show();
    return app.exec();
}
