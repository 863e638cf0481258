#pragma once
// Where the files a transcription makes for a recording go, and which cached
// transcript may stand for it.
//
// The run's names for them beside the recording (the recording's path with ".wav" for
// the converted copy, with ".txt" for the transcript, with ".words.tsv" for the
// transcript's word record) are written only when the name
// is free or holds Voxmira's own earlier output for the same recording (see
// outputrecord.h). Otherwise, and where the recording's folder cannot be written, the
// file goes to the private place, "$XDG_CACHE_HOME/voxmira/" (by default
// "~/.cache/voxmira/"), in a folder of the recording's own, and what stands under the
// run's name is left untouched. A free name is claimed by creating it exclusively, so
// two transcriptions (threads, or Slurm tasks on other machines sharing the folder)
// never write one file.
//
// A cached transcript stands for the recording recognised against an expected text
// (or none) in a language when Voxmira recorded it so. A transcript beside the
// recording that Voxmira's record does not know (a teacher's file, or a cache written
// before records were kept) counts as made without an expected text, in any language;
// one Voxmira wrote for another recording never stands for this one.
//
// A word record stands only beside the very transcript it was made with: its record
// names the recording, the language, the expected text and the digest of the
// transcript's lines, so a transcript edited since (or made again, differently) has no
// times rather than wrong ones. A word record no record knows never stands. A teacher's
// corrections of an answer stand the same way: for the very transcript they were made
// on, in the language and against the reference text (its digest as the expected
// text's, whether or not the answer was heard against it) they were made for.
// Plain file operations; any thread.

#include <QString>
#include <QStringList>

namespace vx {

struct OutputRecord;

// What a transcript is recognised against.
struct Recognition
{
    QString language;    // the speech core's language code
    QByteArray expected; // hex digest of the expected text; empty for none
};

// Hex SHA-256 of the lines, each in UTF-8 followed by LF: what ties a word record to
// the transcript it belongs to.
QByteArray transcriptDigest(const QStringList& lines);

// Where one output goes.
struct OutputPlace
{
    QString path;         // empty when neither beside the recording nor the private place can be written
    QString displaced;    // the run's name beside the recording, when the private place is used instead
    bool claimed = false; // the run's name was free and was created, empty, for this output
};

class RecordingOutputs
{
public:
    explicit RecordingOutputs(QString recording);

    // The transcripts that may stand for the recording recognised as `recognition`,
    // best first: beside the recording, then in the private place.
    QStringList usableTranscripts(const Recognition& recognition) const;

    // The word records that may stand for the transcript whose lines have the digest
    // `transcript`, recognised as `recognition`, best first: beside the recording, then
    // in the private place.
    QStringList usableWordTimes(const Recognition& recognition, const QByteArray& transcript) const;

    // The corrections kept for the answer's transcript with the digest `transcript`,
    // made in `recognition` (the reference text's digest as its expected text), best
    // first; and those kept in that recognition for another transcript.
    QStringList keptCorrections(const Recognition& recognition, const QByteArray& transcript) const;
    QStringList staleCorrections(const Recognition& recognition, const QByteArray& transcript) const;

    // Places for the converted WAV copy, the transcript, its word record and a
    // teacher's corrections (claimed when free).
    OutputPlace placeWavCopy() const;
    OutputPlace placeTranscript() const;
    OutputPlace placeWordTimes() const;
    OutputPlace placeCorrections() const;

    // Record what was written at `place` (after it was written).
    bool recordWavCopy(const OutputPlace& place) const;
    bool recordTranscript(const OutputPlace& place, const Recognition& recognition,
                          const QStringList& damage = {}) const;
    bool recordWordTimes(const OutputPlace& place, const Recognition& recognition,
                         const QByteArray& transcript) const;
    bool recordCorrections(const OutputPlace& place, const Recognition& recognition,
                           const QByteArray& transcript) const;

    // After a failed write: removes a claimed file that is still empty, and its record.
    static void release(const OutputPlace& place);

    // The recording's folder in the private place, with its trailing separator.
    QString privateFolder() const;

    // "$XDG_CACHE_HOME/voxmira/", or "$HOME/.cache/voxmira/" when XDG_CACHE_HOME is unset
    // or not an absolute path.
    static QString privateRoot();

private:
    OutputPlace place(const QString& beside) const;
    // Voxmira's files for the recording at its name `beside` and in the private place
    // made as asked, whose transcript digest is (or, with !same, is not) `transcript`.
    QStringList tiedOutputs(const QString& beside, const Recognition& recognition,
                            const QByteArray& transcript, bool same) const;
    bool recordTied(const OutputPlace& place, const Recognition& recognition,
                    const QByteArray& transcript) const;
    bool madeAsAsked(const OutputRecord& record, const Recognition& recognition) const;

    QString recording_;
};

// Why a recording could not be transcribed when neither its folder nor the private
// place can take the WAV copy.
QString noPlaceForOutputText(const QString& recording);

// The one note for the teacher about outputs that went to the private place instead of
// the run's names beside the recordings (paths; shown as file names alone with
// fileNamesOnly, for a status line whose recordings the teacher has just chosen);
// empty when there were none.
QString displacedOutputsNote(const QStringList& displaced, bool fileNamesOnly = false);

} // namespace vx
