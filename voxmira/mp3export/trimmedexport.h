#pragma once
// The trimmed export of one loaded recording, apart from the window: the output's name,
// the block scan and the copy, the record lines and the export record "log.txt". The
// player window supplies the recording's values and shows the lines and messages.
//
// Names and lines:
//   output    "<export folder>/<source name>new.mp3", or beside the source when a file
//             was requested on the command line or by the scoring run
//   line 1    "准备导出 <source name> ..."
//   line 2    "<source name>原时长:m:s"   (whole-second duration)
//   line 3    "<output name>新时长:m:s"   (kept time)
// The export folder "export_mp3_files" in the program's folder is created on every
// export, wherever the output goes.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

namespace vx {

QString exportFolder(const QString& programFolder);
QString exportOutputPath(const QString& programFolder, const QString& sourcePath,
                         const QString& requestedFile);

QString exportStartLine(const QString& sourcePath);
QString oldDurationLine(const QString& sourcePath, std::int32_t wholeSeconds);
QString newDurationLine(const QString& outputPath, std::int32_t keptMs);

struct TrimmedExportInput
{
    QString sourcePath;
    std::span<const std::uint32_t> envelope; // the recording's level words
    int threshold = 0;
    std::int32_t wholeSeconds = 0;
    QString programFolder; // with its trailing separator
    QString requestedFile; // empty unless a file was requested
};

struct TrimmedExportResult
{
    bool ok = false;
    QString outputPath;
    std::int32_t keptMs = 0;
    QStringList durationLines; // lines 2 and 3
    QString error;             // the user's message when not ok
};

// Scans, copies and names. On failure nothing is left at the output path but what was
// there before, and `error` says what went wrong, in the user's words.
TrimmedExportResult exportTrimmedCopy(const TrimmedExportInput& input);

// "log.txt" in the program's folder replaced by the lines (UTF-8 without mark, CR LF);
// false when it cannot be written, the old file then unchanged.
QString exportRecordPath(const QString& programFolder);
bool saveExportRecord(const QString& programFolder, const QStringList& lines);

// The message for an export asked for without a fully loaded recording.
QString noRecordingToExportMessage();
QString exportRecordFailedMessage(const QString& recordPath);
// With "/export": the file named could not be loaded, so nothing was exported.
QString cannotLoadForExportMessage(const QString& sourcePath);

} // namespace vx
