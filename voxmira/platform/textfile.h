#pragma once
// Text files of lines: transcripts, the score log, reference texts.
//
// Reading follows decodeText (byte-order marks, else the guess of detectEncoding);
// CR LF, CR and LF all end a line and a break at the very end starts no further line.
// Writing puts CR LF after every line, in the given encoding with its mark, through a
// temporary file and a rename so a failed write leaves the old file whole. In a folder
// the user cannot write, a file the user can write is rewritten in place instead
// (see writeFileWhole).
//
// Paths may carry bytes that are not UTF-8 (see nativepath.h); they reach the file
// system as they came.

#include "inputfile.h"
#include "textcodec.h"

#include <QStringList>

#include <optional>

namespace vx {

struct TextFile
{
    QStringList lines;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Splits text into lines by the rules above.
QStringList splitLines(const QString& text);

// nullopt when the file is not there, is no regular file (a FIFO or device is never
// opened for reading, so it cannot block), is larger than maxTextFileBytes (it is not
// read), cannot be read, or is not text (a NUL, or more than one character in ten a
// control character or a byte the encoding has no meaning for); `problem`, when
// given, tells which. `encoding`, when given, is used instead of the guess.
std::optional<TextFile> readTextFile(const QString& path, std::optional<TextEncoding> encoding = std::nullopt,
                                     InputProblem* problem = nullptr);

// false when the file could not be written; the old file is then unchanged.
// A text the encoding cannot hold whole is written as UTF-8 with its mark instead.
bool writeTextFile(const QString& path, const QStringList& lines, TextEncoding encoding);

// Replaces the file's content with bytes, whole or not at all, as writeTextFile does.
// A regular file that was there keeps its permission bits (never setuid, setgid or
// sticky); a symbolic link in its place is replaced, never followed. Where the folder
// cannot be written but the file can, the bytes are written over the file from its
// start and the file is cut to their length: an interrupted write can then leave a mix
// of new and old bytes (a symbolic link is then refused).
bool writeFileWhole(const QString& path, const QByteArray& bytes);

// The bytes of the regular file at the path; nullopt when it cannot be read, and
// `problem`, when given, says why. A FIFO or a device is never opened for reading, so
// it cannot block.
std::optional<QByteArray> readFileWhole(const QString& path, InputProblem* problem = nullptr);

} // namespace vx
