#pragma once
// Driving the class window as a teacher would, for its tests: the end of a run, a name
// typed into the export dialog, the table's status column, and vxscore run beside it.

#include "classtablemodel.h"
#include "classwindow.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <QtTest>

namespace vx::test {

struct ToolRun
{
    int status = -1;
    QString err;
};

inline ToolRun vxscore(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VX_PROGRAM_DIR "/vxscore"), arguments);
    const bool ended = process.waitForFinished(300000);
    if (!ended) process.kill();
    process.waitForFinished();
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Waits until the window's run has ended; false when it did not within `ms`.
inline bool waitForEnd(ClassWindow* window, int ms)
{
    return QTest::qWaitFor([window] { return !window->run().isRunning(); }, ms);
}

// Answers the export dialog as typed, once it shows: the name, then Enter.
inline void typeIntoSaveDialog(ClassWindow* window, const QString& name)
{
    auto* watch = new QTimer(window);
    QObject::connect(watch, &QTimer::timeout, window, [window, watch, name] {
        QFileDialog* dialog = window->FileSaveDialog;
        if (!dialog->isVisible()) return;
        watch->deleteLater();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible()) {
            dialog->reject(); // never leave a test waiting in the dialog
            QFAIL("the dialog did not take the typed name");
        }
    });
    watch->start(50);
}

inline QStringList statusColumn(ClassWindow* window)
{
    QStringList status;
    for (int row = 0; row < window->table().rowCount(); ++row)
        status << window->table()
                      .data(window->table().index(row, ClassTableModel::Status), Qt::DisplayRole)
                      .toString();
    return status;
}

} // namespace vx::test
