// Qrillo: shows the QR code of the text given on its command line.

#include "tfrm2code.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qrillo"));

    qrillo::Tfrm2code window(QCoreApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
