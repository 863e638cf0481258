// Voxmira: scores a student's spoken answer against a reference.

#include "app/startup.h"
#include "run/heldtemporary.h"
#include "shell/mainwindow.h"

#include "apppaths.h"
#include "endonsignal.h"
#include "nativepath.h"
#include "qttranslations.h"
#include "visualstyle.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("voxmira"));
    QGuiApplication::setDesktopFileName(QStringLiteral("voxmira")); // its menu entry and icon
    vx::tryApplyVisualStyle(app, QStringLiteral("Ruby Graphite"));
    vx::installQtChineseTranslations(app);

    // Without anyone to press OK (scripts, CI, a screen nobody sees), messages go to
    // standard error.
    vx::DialogMessageSink dialogs;
    vx::StderrMessageSink printed;
    const bool toStderr = qEnvironmentVariable("VOXMIRA_MESSAGES") == QLatin1String("stderr") ||
                          QGuiApplication::platformName() == QLatin1String("offscreen");

    // Ended by a signal, Voxmira ends the speech cores and converters it started and
    // removes its temporary files; what a SIGKILL left of an earlier run goes now.
    vx::endStartedProgramsOnSignal();
    vx::removeLeftoverTemporaries();

    vx::AppContext context;
    context.programPath = vx::programPath();
    context.programFolder = vx::programFolder();
    // File names as given, byte for byte, also where they are not UTF-8 ("/file:").
    context.arguments = vx::nativeArguments(argc, argv).mid(1);
    context.messages = toStderr ? static_cast<vx::MessageSink*>(&printed) : &dialogs;

    auto mainWindow = vx::createWindows(context);
    if (context.terminateRequested) return 1;
    mainWindow->show();
    mainWindow->activateWindow();
    return app.exec();
}
