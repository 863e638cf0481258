#pragma once
// The small hidden record Voxmira keeps beside each file it writes for a recording (a
// cached transcript, a converted WAV copy): ".NAME.voxmira" beside "NAME". It tells
// Voxmira's own earlier output from a file someone else placed under that name, and
// what a transcript was recognised against.
//
// A record holds the recording's file name, the written file's size and SHA-256 (or,
// for a WAV copy, too large to read through each time, its modification time), and
// for a transcript the language and the expected text's digest (empty for none); a
// transcript's word record holds these too, and the digest of the transcript's lines
// it was made with (transcriptDigest in recordingoutputs.h), and a transcript of a
// damaged recording what was lost (a record without it: nothing). A
// file is Voxmira's own output only while it is as recorded: a file edited or replaced
// since counts as someone else's. (A transcript copied with its record elsewhere stays
// Voxmira's; a WAV copy does not, and is made again.) Each record is written whole
// (temporary file and rename), one per written file, so tasks working on different
// recordings in one shared folder never write the same file. Plain file operations;
// any thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

struct OutputRecord
{
    QString recording;       // the recording's file name, without its folder
    qint64 size = -1;        // of the written file, in bytes
    QByteArray sha256{};     // of the written file, hex; empty when known by modification time
    qint64 modified = 0;     // the written file's modification time, ns since the epoch
    QString language{};      // transcripts: the language code recognised in
    QByteArray expected{};   // transcripts: hex digest of the expected text; empty for none
    QByteArray transcript{}; // word records: hex digest of the transcript's lines they belong to
    QStringList damage{};    // transcripts: what was lost to damage in the recording (recordingdamage.h)
};

// "/a/.anna.txt.voxmira" for "/a/anna.txt"; for a name too long for that, a shorter
// one of its own (fittingFileName).
QString outputRecordPath(const QString& file);

// nullopt when there is no record or it cannot be read.
std::optional<OutputRecord> readOutputRecord(const QString& file);

enum class FileIdentity
{
    Content,         // size and SHA-256
    ModificationTime // size and modification time
};

// Records `record` for the file, with the file's size and its identity as they are now.
// false when the file cannot be read or the record cannot be written.
bool writeOutputRecord(const QString& file, OutputRecord record,
                       FileIdentity identity = FileIdentity::Content);

// The file's record when the file still holds the recorded bytes: Voxmira wrote it, for
// the recording the record names. nullopt otherwise (no record, or the file changed).
std::optional<OutputRecord> validOutputRecord(const QString& file);

// validOutputRecord when it names the recording (a file name or a path; only its name
// counts); nullopt otherwise.
std::optional<OutputRecord> ownOutputRecord(const QString& file, const QString& recording);

// Removes the record (after its file was removed).
void removeOutputRecord(const QString& file);

} // namespace vx
