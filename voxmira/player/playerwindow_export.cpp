// Trimmed export, the batch over the file list and the folder buttons of the player
// window. The work itself is vx::exportTrimmedCopy's (voxmira/mp3export).

#include "apppaths.h"
#include "desktop.h"
#include "filelistbox.h"
#include "nativepath.h"
#include "playerwindow.h"
#include "processcontrol.h"
#include "trimmedexport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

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
    return exportRecording(true) == ExportOutcome::Exported;
}

Tfrmcutplayer::ExportOutcome Tfrmcutplayer::exportRecording(bool reportNotMp3)
{
    exported_ = false;
    // Only a recording measured to the end can be cut by its envelope: after a failed
    // or still running load the envelope belongs to another file.
    if (recording.envelope.empty() || recording.measuredFile != recording.currentFile || loader_.loading()) {
        context_.showMessage(this, vx::noRecordingToExportMessage(), vx::applicationTitle(),
                             vx::MessageIcon::Warning);
        return ExportOutcome::Failed;
    }
    Memotmp->clear();
    // An empty line, then the first record line (in one append, so the empty line also
    // shows in a memo that is still empty).
    const QString startLine = vx::exportStartLine(recording.currentFile);
    Memo2->appendPlainText(QChar('\n') + startLine);
    Memotmp->appendPlainText(startLine);
    loader_.releaseStream(); // the audio library lets go of the file
    releasedForExport_ = true;

    const vx::TrimmedExportResult result =
        vx::exportTrimmedCopy({recording.currentFile, recording.envelope, threshold(), recording.seconds,
                               vx::exportFolder(context_.writable()), requestedFile});
    if (!result.ok) {
        if (!result.notMp3 || reportNotMp3)
            context_.showMessage(this, result.error, vx::applicationTitle(), vx::MessageIcon::Error);
        return result.notMp3 ? ExportOutcome::NotMp3 : ExportOutcome::Failed;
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
        return ExportOutcome::Failed;
    }
    // The export kept all that follows a damaged stretch; the teacher is told where.
    if (!result.damageLines.isEmpty())
        context_.showMessage(this, vx::exportDamageMessage(result.damageLines), vx::applicationTitle(),
                             vx::MessageIcon::Warning);
    exported_ = true;
    emit statusMessage(QStringLiteral("瘦身导出完成：%1").arg(vx::shownPath(result.outputPath)));
    return ExportOutcome::Exported;
}

void Tfrmcutplayer::enableBatchControls(bool enabled)
{
    // A second batch, another folder or another file in between would export files
    // twice or cut one by another's envelope.
    for (QWidget* control :
         std::initializer_list<QWidget*>{cmdexportall, cmdexport, cmdselectfolder, cmdopen, FileListBox1})
        control->setEnabled(enabled);
}

void Tfrmcutplayer::cmdexportallClick()
{
    if (batchFlag() != 0) return; // a click that was waiting while the batch ran
    Memo2->appendPlainText(QStringLiteral("准备批处理导出文件..."));
    setBatchFlag(1);
    enableBatchControls(false);
    const auto enableAgain = qScopeGuard([this] { enableBatchControls(true); });

    // Files added meanwhile wait for the next batch.
    QStringList names;
    for (int row = 0; row < FileListBox1->count(); ++row)
        names << FileListBox1->item(row)->text();
    int exported = 0;
    QStringList skipped;
    for (int i = 0; i < names.size() && i < FileListBox1->count(); ++i) {
        const QString& name = names[i];
        // "a.mp3new.mp3" beside "a.mp3" is what an export of a.mp3 wrote.
        if (name.endsWith(QLatin1String("new.mp3")) && names.contains(name.chopped(7))) {
            Memo2->appendPlainText(QStringLiteral("导出的文件，已跳过：") + name);
            skipped << name + QStringLiteral("（导出的文件）");
            continue;
        }
        lblbatch->setText(
            QStringLiteral("正在导出第 %1/%2 个文件：%3").arg(i + 1).arg(names.size()).arg(name));
        FileListBox1->setCurrentRow(i);
        if (!FileListBox1Click(false)) {
            Memo2->appendPlainText(QStringLiteral("无法读入，已跳过：") + name);
            skipped << name + QStringLiteral("（无法读入）");
            continue;
        }
        vx::PDelay(kBatchPauseMs);
        QCoreApplication::processEvents();
        switch (exportRecording(false)) {
        case ExportOutcome::Exported:
            ++exported;
            break;
        case ExportOutcome::NotMp3:
            Memo2->appendPlainText(QStringLiteral("不是 MP3 文件，已跳过：") + name);
            skipped << name + QStringLiteral("（不是 MP3 文件）");
            break;
        case ExportOutcome::Failed: // the failure was shown; the batch ends at this file
            lblbatch->setText(QStringLiteral("批处理导出在第 %1/%2 个文件处中断：%3")
                                  .arg(i + 1)
                                  .arg(names.size())
                                  .arg(name));
            setBatchFlag(0);
            return;
        }
    }
    Memo2->appendPlainText(QStringLiteral("成功完成批处理导出文件操作，请打开结果文件夹查看新文件。"));
    setBatchFlag(0);
    endBatch(exported, skipped);
}

// Where the outputs went and what was skipped, so the teacher need not read Memo2.
void Tfrmcutplayer::endBatch(int exported, const QStringList& skipped)
{
    lblbatch->setText(
        QStringLiteral("批处理导出完成：导出 %1 个，跳过 %2 个。").arg(exported).arg(skipped.size()));
    const QString where = requestedFile.isEmpty()
                              ? QStringLiteral("导出文件夹 ") + vx::exportFolder(context_.writable())
                              : QStringLiteral("原文件旁边（") + FileListBox1->directory() + QChar(u'）');
    QString text = QStringLiteral("批处理导出完成：%1 个文件已导出到%2。").arg(exported).arg(where);
    if (!skipped.isEmpty())
        text += QStringLiteral("\n\n跳过了 %1 个文件：\n").arg(skipped.size()) + skipped.join(QChar('\n'));
    context_.showMessage(this, text, QStringLiteral("提示"), vx::MessageIcon::Information);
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
