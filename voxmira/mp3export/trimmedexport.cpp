#include "trimmedexport.h"

#include "apppaths.h"
#include "blockscan.h"
#include "decoder.h"
#include "mp3datautil.h"
#include "nativepath.h"
#include "textfile.h"
#include "trimmedcopy.h"
#include "visibletext.h"

#include <cstring>

namespace vx {
namespace {

// Seconds are not padded: 65 gives "1:5", unlike damageLine, which writes "1:05".
QString minutesSeconds(std::int32_t seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60);
}

// Stages that concern the source name the source path, those that concern the output name the
// output path.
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
        // Returns at once, because this refusal comes from the content and has no system error to
        // append.
        return notMp3Message(source);
    }
    if (failure.systemError() != 0)
        text += QStringLiteral("\n(") + QString::fromLocal8Bit(std::strerror(failure.systemError())) + ')';
    return text;
}

// A file's name in the export record: a line break or an escape sequence in it would
// break the record's lines or run in the terminal that shows it, so they are escaped.
QString recordName(const QString& path)
{
    return visibleText(extractFileName(shownPath(path)));
}

// The time is cut to whole seconds: 65900 ms is shown as 1:05. It is the playing time of the
// frames before the tag, not a byte position.
QString damageLine(const QString& sourcePath, const mp3::WalkDamage& damage)
{
    const auto seconds = std::int64_t(damage.atMs / 1000);
    return QStringLiteral("%1：%2:%3 处有损坏的 ID3 标签（所标长度超出文件末尾），跳过 %4 字节后照常导出。")
        .arg(extractFileName(shownPath(sourcePath)))
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QChar('0'))
        .arg(damage.skipped);
}

} // namespace

QString exportFolder(const WritableLocations& places)
{
    return places.folder(QStringLiteral("export_mp3_files"));
}

// Only whether requestedFile is empty matters; its text is not used. The source's extension stays
// in the name: "/music/a.mp3" becomes "/music/a.mp3new.mp3" when a file was requested, otherwise
// "a.mp3new.mp3" in the export folder.
QString exportOutputPath(const QString& exportFolder, const QString& sourcePath, const QString& requestedFile)
{
    const QString name = extractFileName(sourcePath) + QStringLiteral("new.mp3");
    if (!requestedFile.isEmpty()) return extractFilePath(sourcePath) + name;
    return exportFolder + '/' + name;
}

QString exportStartLine(const QString& sourcePath)
{
    return QStringLiteral("准备导出 ") + recordName(sourcePath) + QStringLiteral(" ...");
}

QString oldDurationLine(const QString& sourcePath, std::int32_t wholeSeconds)
{
    return recordName(sourcePath) + QStringLiteral("原时长:") + minutesSeconds(wholeSeconds);
}

QString newDurationLine(const QString& outputPath, std::int32_t keptMs)
{
    return recordName(outputPath) + QStringLiteral("新时长:") + minutesSeconds(keptMs / 1000);
}

// Each early return leaves ok false and sets error; ok becomes true only after the copy has
// finished. Callers should therefore test ok before using keptMs or durationLines.
TrimmedExportResult exportTrimmedCopy(const TrimmedExportInput& input)
{
    TrimmedExportResult result;
    // Frames are copied as they are: a WAV's samples can look like MPEG frame headers,
    // so a container that is not MPEG audio is refused by its first bytes.
    if (decoding::isSndfileContainer(nativeFromPath(input.sourcePath).toStdString())) {
        result.notMp3 = true;
        result.error = notMp3Message(input.sourcePath);
        return result;
    }
    const QString& folder = input.exportFolder;
    if (!mp3::DirExists(nativeFromPath(folder).toStdString()))
        mp3::ForceDir(nativeFromPath(folder).toStdString());
    // Set before the copy so that a failure message can name the output. It is thus filled in even
    // when the export fails, and is no sign that the file exists; after the container refusal
    // above it is still empty.
    result.outputPath = exportOutputPath(folder, input.sourcePath, input.requestedFile);

    // Silence detection works on the level envelope alone; the audio is not decoded again for the
    // export.
    const std::vector<mp3::CopyWindow> windows =
        mp3::blockScan(input.envelope, input.threshold, input.wholeSeconds);
    try {
        const mp3::KeptCopy kept =
            mp3::copyKeptWindows(nativeFromPath(input.sourcePath).toStdString(),
                                 nativeFromPath(result.outputPath).toStdString(), windows);
        result.keptMs = kept.keptMs;
        for (const mp3::WalkDamage& d : kept.damage)
            result.damageLines.append(damageLine(input.sourcePath, d));
    } catch (const mp3::ExportFailure& failure) {
        // A file can pass the container test and still hold no MPEG frame, so both refusals set
        // the same flag and give the same message.
        result.notMp3 = failure.stage() == mp3::ExportFailure::Stage::NotMpegAudio;
        result.error = failureMessage(failure, shownPath(input.sourcePath), shownPath(result.outputPath));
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

// Passes on writeTextFile's result; the caller has to report a failure, for which
// exportRecordFailedMessage has the text.
bool saveExportRecord(const QString& recordPath, const QStringList& lines)
{
    return writeTextFile(recordPath, lines, TextEncoding::Utf8);
}

QString notMp3Message(const QString& sourcePath)
{
    return QStringLiteral("导出失败：只能导出 MP3 文件，这个文件里没有 MP3 音频（可能是 WAV 或其他文件），"
                          "未生成导出文件：\n") +
           shownPath(sourcePath);
}

// Meant for a successful export: damage that was skipped does not make exportTrimmedCopy fail.
QString exportDamageMessage(const QStringList& damageLines)
{
    return QStringLiteral("导出已完成，但源文件有损坏之处：\n") + damageLines.join(QChar('\n'));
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
    return QStringLiteral("导出失败：无法读入录音（文件不存在，或不是可以播放的音频文件）：\n") +
           shownPath(sourcePath);
}

} // namespace vx
