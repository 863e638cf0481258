// Trimmed export, the batch over the file list and the folder buttons of the player
// window. The work itself is vx::exportTrimmedCopy's (voxmira/mp3export).

#include "apppaths.h"
#include "desktop.h"
#include "filelistbox.h"
#include "playerwindow.h"
#include "processcontrol.h"
#include "trimmedexport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The batch's pause after loading each file, while events are handled.
constexpr int kBatchPauseMs = 1500;

QStringList memoLines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().split(QChar('\n'));
}

} // namespace

bool Tfrmcutplayer::cmdexportClick()
{
    exported_ = false;
    // Only a recording measured to the end can be cut by its envelope: after a failed
    // or still running load the envelope belongs to another file.
    if (recording.envelope.empty() || recording.measuredFile != recording.currentFile || loader_.loading()) {
        context_.showMessage(this, vx::noRecordingToExportMessage(), vx::applicationTitle(),
                             vx::MessageIcon::Warning);
        return false;
    }
    Memotmp->clear();
    // An empty line, then the first record line (in one append, so the empty line also
    // shows in a memo that is still empty).
    const QString startLine = vx::exportStartLine(recording.currentFile);
    Memo2->appendPlainText(QChar('\n') + startLine);
    Memotmp->appendPlainText(startLine);
    loader_.releaseStream(); // the audio library lets go of the file

    const vx::TrimmedExportResult result =
        vx::exportTrimmedCopy({recording.currentFile, recording.envelope, threshold(), recording.seconds,
                               vx::exportFolder(context_.writable()), requestedFile});
    if (!result.ok) {
        context_.showMessage(this, result.error, vx::applicationTitle(), vx::MessageIcon::Error);
        return false;
    }
    lastExportPath = result.outputPath;
    for (const QString& line : result.damageLines)
        Memo2->appendPlainText(line);
    for (const QString& line : result.durationLines)
        Memo2->appendPlainText(line);
    for (const QString& line : result.durationLines)
        Memotmp->appendPlainText(line);
    const QString recordPath = vx::exportRecordPath(context_.writable());
    if (!vx::saveExportRecord(recordPath, memoLines(Memotmp))) {
        context_.showMessage(this, vx::exportRecordFailedMessage(recordPath), vx::applicationTitle(),
                             vx::MessageIcon::Error);
        return false;
    }
    // The export kept all that follows a damaged stretch; the teacher is told where.
    if (!result.damageLines.isEmpty())
        context_.showMessage(this, vx::exportDamageMessage(result.damageLines), vx::applicationTitle(),
                             vx::MessageIcon::Warning);
    exported_ = true;
    return true;
}

void Tfrmcutplayer::cmdexportallClick()
{
    Memo2->appendPlainText(QStringLiteral("准备批处理导出文件..."));
    setBatchFlag(1);
    const int count = FileListBox1->count(); // files added meanwhile wait for the next batch
    for (int i = 0; i < count && i < FileListBox1->count(); ++i) {
        FileListBox1->setCurrentRow(i);
        const QString path = FileListBox1->selectedFilePath();
        if (!FileListBox1Click(false)) {
            Memo2->appendPlainText(QStringLiteral("无法读入，已跳过：") + vx::extractFileName(path));
            continue;
        }
        vx::PDelay(kBatchPauseMs);
        QCoreApplication::processEvents();
        if (!cmdexportClick()) {
            setBatchFlag(0); // the failure was shown; the batch ends at this file
            return;
        }
    }
    Memo2->appendPlainText(QStringLiteral("成功完成批处理导出文件操作，请打开结果文件夹查看新文件。"));
    setBatchFlag(0);
}

void Tfrmcutplayer::cmdopenfolderClick()
{
    vx::openWithDesktop(FileListBox1->directory());
}

void Tfrmcutplayer::cmdopenexportfolderClick()
{
    // The folder comes into being with the first export; before that there is nothing
    // to show, and the teacher is told why.
    const QString folder = vx::exportFolder(context_.writable());
    if (!vx::openWithDesktop(folder))
        context_.showMessage(this, QStringLiteral("导出文件夹还没有建立，第一次导出时会建立：") + folder,
                             QStringLiteral("提示"), vx::MessageIcon::Information);
}

void Tfrmcutplayer::cmdselectfolderClick()
{
    FileOpenDialog2->setDirectory(context_.writable().writableFolder());
    if (FileOpenDialog2->exec() != QDialog::Accepted || FileOpenDialog2->selectedFiles().isEmpty()) return;
    FileListBox1->setDirectory(FileOpenDialog2->selectedFiles().front());
}
