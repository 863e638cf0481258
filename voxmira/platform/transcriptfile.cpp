/*
 * Passes line reading and writing on to textfile.h; the encoding stored by a successful read is
 * the only state and steers later writes.
 */
#include "transcriptfile.h"

namespace vx {

std::optional<QStringList> TranscriptFile::read(const QString& path, InputProblem* problem)
{
    std::optional<TextFile> file = readTextFile(path, std::nullopt, problem);
    if (!file) return std::nullopt;
    encoding_ = file->encoding;
    return std::move(file->lines);
}

bool TranscriptFile::write(const QString& path, const QStringList& lines) const
{
    return writeTextFile(path, lines, encoding_.value_or(TextEncoding::Utf8));
}

} // namespace vx
