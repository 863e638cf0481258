#pragma once
// The answers of a class folder, as the class window scores them: the recordings
// (".mp3", ".wav") and text answers (".txt"), any case, that are regular files in the
// folder and below it, without what scoring keeps beside a recording (its transcript,
// the recording's path with ".txt"; the WAV copy Voxmira made of an MP3, which its
// record ".NAME.voxmira" tells from a teacher's own WAV of that name; the word record
// ".words.tsv") and without the reference and what is kept beside it. Symbolic links
// are neither followed into folders nor taken as answers, and folders that cannot be
// read are passed over. Paths are absolute, byte for byte as the system spells them
// (nativepath.h), in the byte order of their paths. Plain file operations; any thread.

#include <QString>
#include <QStringList>

namespace vx {

struct ClassAnswers
{
    QString folder{}; // absolute, without a trailing separator
    QStringList paths{};
    QString problem{}; // for the teacher, when the folder cannot be listed or holds no answer
};

ClassAnswers listClassAnswers(const QString& folder, const QString& reference);

} // namespace vx
