#pragma once
// A pronunciation dictionary cut down to the words a recogniser's search can use.
//
// PocketSphinx's n-gram search hears only words its language model knows, yet a
// decoder loads the whole dictionary it is given (Debian's English one: 134,723
// entries, of which 79,420 belong to the model's 72,547 words) and sizes its word tables
// by it. Given only the entries of the words it can hear, it decodes the same words
// with the same scores, loads faster and holds about 12 MB less.
//
// Dictionary text: one entry a line, "word phone phone ...", alternative pronunciations
// as "word(2) ...". Plain computation, any thread.

#include <QByteArray>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace vx::speechcore {

// Calls `entry(word, phones, line)` for each entry of the text, in order: the word of
// "word(2)" is "word", the phones blank-separated ("D AE SH W UH D"), all three views
// into the text.
void forEachEntry(
    const QByteArray& dictionary,
    const std::function<void(std::string_view word, std::string_view phones, std::string_view line)>& entry);

// The lines of `dictionary` whose word (for "word(2)": "word") `keep` accepts, in
// their order, each ending in a line feed; then `extra` as it is.
QByteArray leanDictionary(const QByteArray& dictionary,
                          const std::function<bool(std::string_view word)>& keep,
                          const QByteArray& extra = {});

// Each word of `dictionary` with its first pronunciation ("D AE SH W UH D"), both views
// into the text, which must outlive the map.
std::unordered_map<std::string_view, std::string_view> firstPronunciations(const QByteArray& dictionary);

} // namespace vx::speechcore
