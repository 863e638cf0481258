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
// The export folder "export_mp3_files" is created on every export, wherever the output
// goes. It and "log.txt" are beside the program, or in the user's data folder when the
// program folder is read-only (writablelocations.h).

#include "writablelocations.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

namespace vx {

QString exportFolder(const WritableLocations& places);
QString exportOutputPath(const QString& exportFolder, const QString& sourcePath,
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
    QString exportFolder;  // see exportFolder()
    QString requestedFile; // empty unless a file was requested
};

struct TrimmedExportResult
{
    bool ok = false;
    QString outputPath;
    std::int32_t keptMs = 0;
    QStringList durationLines; // lines 2 and 3
    QStringList damageLines;   // one per damaged stretch of the source passed over
    QString error;             // the user's message when not ok
    bool notMp3 = false;       // refused: the source is no MP3 (a WAV, or no MPEG frame)
};

// Scans, copies and names. Only MP3s are exported: a source that is a container of
// another kind (a WAV) or holds no MPEG audio frame is refused with notMp3 set. On
// failure nothing is left at the output path but what was there before, and `error`
// says what went wrong, in the user's words.
TrimmedExportResult exportTrimmedCopy(const TrimmedExportInput& input);

// The export record "log.txt" replaced by the lines (UTF-8 without mark, CR LF); false
// when it cannot be written, the old file then unchanged.
QString exportRecordPath(const WritableLocations& places);
bool saveExportRecord(const QString& recordPath, const QStringList& lines);

// The message for a source that is not an MP3.
QString notMp3Message(const QString& sourcePath);
// The warning for an export that passed over damage in its source (damageLines).
QString exportDamageMessage(const QStringList& damageLines);

// The message for an export asked for without a fully loaded recording.
QString noRecordingToExportMessage();
QString exportRecordFailedMessage(const QString& recordPath);
// With "/export": the file named could not be loaded, so nothing was exported.
QString cannotLoadForExportMessage(const QString& sourcePath);

} // namespace vx
