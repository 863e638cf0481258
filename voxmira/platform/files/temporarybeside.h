#pragma once
// The hidden temporary file beside a target ("/a/b/out.mp3" -> "/a/b/.out.mp3.XXXXXX")
// that whole-or-nothing writers fill and then rename onto the target. Plain C++.
//
// The temporary name never runs past the longest file name a folder takes (255 bytes):
// for a long target name it holds only the name's start (whole UTF-8 characters), so a
// target that can be written at all can be written this way.

#include <string>

namespace vx::files {

// The longest file name, in bytes, of the file systems Voxmira writes to.
constexpr std::size_t maxFileNameBytes = 255;

// The first bytes of the name, at most `bytes` of them, not ending inside a UTF-8 character.
std::string nameStart(const std::string& name, std::size_t bytes);

// The mkstemp pattern of the temporary file beside `target`, ending in "XXXXXX".
std::string temporaryPatternBeside(const std::string& target);

struct TemporaryBeside
{
    int descriptor = -1; // open for writing, closed on exec; -1 on failure (errno set)
    std::string path;    // the temporary file's name
};

// Creates it with the permissions a new file of the user gets (mkstemp alone would
// make it private, and the finished file with it).
TemporaryBeside createTemporaryBeside(const std::string& target);

} // namespace vx::files
