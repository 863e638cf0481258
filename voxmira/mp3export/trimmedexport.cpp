#include "trimmedexport.h"

#include "apppaths.h"
#include "blockscan.h"
#include "decoder.h"
#include "mp3datautil.h"
#include "textfile.h"
#include "trimmedcopy.h"

#include <QFile>
#include <cstring>

namespace vx {
namespace {

QString minutesSeconds(std::int32_t seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60);
}

QString failureMessage(const mp3::ExportFailure& failure, const QString& source, const QString& output)
{
    QString text;
    switch (failure.stage()) {
    case mp3::ExportFailure::Stage::OpenSource:
        text =
            QStringLiteral("导出失败：无法打开要导出的文件（文件不存在，或正被其他程序使用）：\n") + source;
        break;
    case mp3::ExportFailure::Stage::CreateOutput:
        text = QStringLiteral("导出失败：无法创建导出文件：\n") + output;
        break;
    case mp3::ExportFailure::Stage::ReadSource:
        text = QStringLiteral("导出失败：读取文件时出错（文件可能不完整），未生成导出文件：\n") + source;
        break;
    case mp3::ExportFailure::Stage::WriteOutput:
        text = QStringLiteral("导出失败：写入导出文件时出错，未生成导出文件：\n") + output;
        break;
    case mp3::ExportFailure::Stage::NotMpegAudio:
        return notMp3Message(source);
    }
    if (failure.systemError() != 0)
        text += QStringLiteral("\n(") + QString::fromLocal8Bit(std::strerror(failure.systemError())) + ')';
    return text;
}

} // namespace

QString exportFolder(const WritableLocations& places)
{
    return places.folder(QStringLiteral("export_mp3_files"));
}

QString exportOutputPath(const QString& exportFolder, const QString& sourcePath, const QString& requestedFile)
{
    const QString name = extractFileName(sourcePath) + QStringLiteral("new.mp3");
    if (!requestedFile.isEmpty()) return extractFilePath(sourcePath) + name;
    return exportFolder + '/' + name;
}

QString exportStartLine(const QString& sourcePath)
{
    return QStringLiteral("准备导出 ") + extractFileName(sourcePath) + QStringLiteral(" ...");
}

QString oldDurationLine(const QString& sourcePath, std::int32_t wholeSeconds)
{
    return extractFileName(sourcePath) + QStringLiteral("原时长:") + minutesSeconds(wholeSeconds);
}

QString newDurationLine(const QString& outputPath, std::int32_t keptMs)
{
    return extractFileName(outputPath) + QStringLiteral("新时长:") + minutesSeconds(keptMs / 1000);
}

TrimmedExportResult exportTrimmedCopy(const TrimmedExportInput& input)
{
    TrimmedExportResult result;
    // Frames are copied as they are: a WAV's samples can look like MPEG frame headers,
    // so a container that is not MPEG audio is refused by its first bytes.
    if (decoding::isSndfileContainer(QFile::encodeName(input.sourcePath).toStdString())) {
        result.notMp3 = true;
        result.error = notMp3Message(input.sourcePath);
        return result;
    }
    const QString& folder = input.exportFolder;
    if (!mp3::DirExists(QFile::encodeName(folder).toStdString()))
        mp3::ForceDir(QFile::encodeName(folder).toStdString());
    result.outputPath = exportOutputPath(folder, input.sourcePath, input.requestedFile);

    const std::vector<mp3::CopyWindow> windows =
        mp3::blockScan(input.envelope, input.threshold, input.wholeSeconds);
    try {
        result.keptMs = mp3::copyKeptWindows(QFile::encodeName(input.sourcePath).toStdString(),
                                             QFile::encodeName(result.outputPath).toStdString(), windows);
    } catch (const mp3::ExportFailure& failure) {
        result.notMp3 = failure.stage() == mp3::ExportFailure::Stage::NotMpegAudio;
        result.error = failureMessage(failure, input.sourcePath, result.outputPath);
        return result;
    }
    result.ok = true;
    result.durationLines = {oldDurationLine(input.sourcePath, input.wholeSeconds),
                            newDurationLine(result.outputPath, result.keptMs)};
    return result;
}

QString exportRecordPath(const WritableLocations& places)
{
    return places.file(QStringLiteral("log.txt"));
}

bool saveExportRecord(const QString& recordPath, const QStringList& lines)
{
    return writeTextFile(recordPath, lines, TextEncoding::Utf8);
}

QString notMp3Message(const QString& sourcePath)
{
    return QStringLiteral("导出失败：只能导出 MP3 文件，这个文件里没有 MP3 音频（可能是 WAV 或其他文件），"
                          "未生成导出文件：\n") +
           sourcePath;
}

QString noRecordingToExportMessage()
{
    return QStringLiteral("没有读入完成的录音，无法导出。请先打开一个 MP3 文件，等波形显示后再导出。");
}

QString exportRecordFailedMessage(const QString& recordPath)
{
    return QStringLiteral("导出文件已生成，但无法写入导出记录：\n") + recordPath;
}

QString cannotLoadForExportMessage(const QString& sourcePath)
{
    return QStringLiteral("导出失败：无法读入录音（文件不存在，或不是可以播放的音频文件）：\n") + sourcePath;
}

} // namespace vx
