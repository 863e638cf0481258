#pragma once
// The hidden temporary file beside a target ("/a/b/out.mp3" -> "/a/b/.out.mp3.XXXXXX")
// that whole-or-nothing writers fill and then rename onto the target. Plain C++.

#include <string>

namespace vx::files {

struct TemporaryBeside
{
    int descriptor = -1; // open for writing, closed on exec; -1 on failure (errno set)
    std::string path;    // the temporary file's name
};

// Creates it with the permissions a new file of the user gets (mkstemp alone would
// make it private, and the finished file with it).
TemporaryBeside createTemporaryBeside(const std::string& target);

} // namespace vx::files
