#pragma once
// The file side of one text area (a transcript, the score log): it reads transcript
// files for the area and writes the area's lines back in the encoding, mark included,
// of the file it last read; an area that has read no file writes UTF-8 without mark.
// Line rules and the safe rewrite are those of textfile.h.

#include "textfile.h"

#include <optional>

namespace vx {

class TranscriptFile
{
public:
    // The file's lines; nullopt when it cannot be read (the remembered encoding stays),
    // with the reason in `problem` when given (see readTextFile).
    std::optional<QStringList> read(const QString& path, InputProblem* problem = nullptr);

    // false when the file could not be written; the old file is then unchanged.
    bool write(const QString& path, const QStringList& lines) const;

    std::optional<TextEncoding> lastReadEncoding() const { return encoding_; }

private:
    std::optional<TextEncoding> encoding_;
};

} // namespace vx
