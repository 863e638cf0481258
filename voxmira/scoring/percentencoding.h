#pragma once
// Percent-encoding of the title and note of a record upload.
//
// A "%" followed by two hexadecimal digits is kept with them; every other character
// that is one of * < > # % " { } | \ ^ [ ] ` or whose code is ≤ 32 or ≥ 128 becomes
// its UTF-8 bytes as "%XX" groups (upper-case hex; a surrogate pair is one character,
// a lone surrogate is encoded as U+FFFD); everything else is copied. So "&", "=",
// "+", "/" and "?" stay as they are: the form encoding of the request comes on top.

#include <QString>

namespace vx {

QString percentEncodeRecordText(const QString& text);

} // namespace vx
