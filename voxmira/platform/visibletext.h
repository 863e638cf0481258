#pragma once
// Text for a terminal or a plain log: what could move the cursor, erase, recolour or
// break a line is shown as an escape, so no file name or answer can change what the
// reader sees around it. Control characters as "\t", "\n", "\r" or "\x1b"; a backslash
// as "\\", so an escape always means the same; bidirectional controls (with which a
// name could read as another) as "\u202e"; a byte of a file name that is not UTF-8
// (see nativepath.h) as the escape of that byte, "\xe9"; any other lone surrogate as
// "\udXXX". Everything else as it is.

#include <QString>

namespace vx {

// The bidirectional formatting characters: marks (U+061C, U+200E, U+200F),
// embeddings and overrides (U+202A..U+202E) and isolates (U+2066..U+2069).
bool isBidiControl(char16_t c);

QString visibleText(const QString& text);

} // namespace vx
