#pragma once
// What stands at a path the user named as input (a text, a transcript, a recording),
// found before anything is read, so that a FIFO or a device never blocks a reader and
// a huge or binary file is never taken whole into memory or for a transcript. Each
// problem has a sentence for the user.

#include <QString>

namespace vx {

enum class InputProblem
{
    None,
    Missing,    // nothing there, or a path the system refuses
    NotAFile,   // a folder, a FIFO, a device or a socket
    TooLarge,   // a text beyond maxTextFileBytes
    NotText,    // binary bytes where a text was expected
    Unreadable, // there, but it cannot be opened or read (permissions, I/O error)
};

// The largest text file read: 1 MiB. An hour of speech is about 20,000 characters
// (60 KB as Chinese UTF-8), so this holds some seventeen hours of transcript, and the
// most a transcript area holds (300,000 characters) in UTF-8. It also bounds
// what a comparison of two files costs: vxscore's aligned view of two unlike 1 MiB
// texts takes some 170 MB and half a minute.
inline constexpr qint64 maxTextFileBytes = qint64(1) << 20;

// The kind of what is at the path, by stat (links followed), without opening it:
// None for a regular file, Missing or NotAFile otherwise.
InputProblem inputFileKind(const QString& path);

// A short sentence for the user, e.g. "不是普通文件，而是文件夹、管道或设备".
QString inputProblemText(InputProblem problem);

} // namespace vx
