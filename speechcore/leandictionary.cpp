/*
 * A single pass over the dictionary text cuts each line into word and phones and hands them to a
 * callback as views into the caller's buffer, with no copies. One caller filters whole lines into
 * a new text, the other builds a map of first pronunciations.
 */
#include "leandictionary.h"

namespace vx::speechcore {
namespace {

// Calls `entry(word, pronunciation, line)` for each entry of the text, in order; the
// word of "word(2)" is "word".
template <typename Entry> void forEachEntry(const QByteArray& dictionary, const Entry& entry)
{
    const std::string_view text(dictionary.constData(), std::size_t(dictionary.size()));
    constexpr std::string_view blank = " \t";
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view word = line.substr(0, line.find_first_of(blank));
        // "read(2)" becomes "read". A word that starts with the bracket stays whole, since cutting
        // there would leave nothing.
        if (const std::size_t open = word.find('(');
            open != std::string_view::npos && open > 0 && word.back() == ')')
            word = word.substr(0, open);
        if (word.empty()) continue;
        // A line without a blank gives npos, which min turns into the line's length, so the phones
        // come out empty instead of substr throwing.
        std::string_view phones = line.substr(std::min(line.size(), line.find_first_of(blank)));
        phones.remove_prefix(std::min(phones.size(), phones.find_first_not_of(blank)));
        phones = phones.substr(0, phones.find_last_not_of(blank) + 1);
        entry(word, phones, line);
    }
}

} // namespace

QByteArray leanDictionary(const QByteArray& dictionary,
                          const std::function<bool(std::string_view word)>& keep, const QByteArray& extra)
{
    QByteArray lean;
    forEachEntry(dictionary, [&](std::string_view word, std::string_view, std::string_view line) {
        if (!keep(word)) return;
        lean.append(line.data(), qsizetype(line.size()));
        lean.append('\n');
    });
    return lean + extra;
}

std::unordered_map<std::string_view, std::string_view> firstPronunciations(const QByteArray& dictionary)
{
    std::unordered_map<std::string_view, std::string_view> first;
    forEachEntry(dictionary, [&](std::string_view word, std::string_view phones, std::string_view) {
        // emplace leaves an existing key alone, so "read(2)" after "read" does not replace the
        // first pronunciation.
        first.emplace(word, phones);
    });
    return first;
}

} // namespace vx::speechcore
