#include "leandictionary.h"

namespace vx::speechcore {

void forEachEntry(
    const QByteArray& dictionary,
    const std::function<void(std::string_view word, std::string_view phones, std::string_view line)>& entry)
{
    const std::string_view text(dictionary.constData(), std::size_t(dictionary.size()));
    // Plain loops: the dictionary has some 135,000 lines, read a few times per start.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t wordEnd = 0;
        while (wordEnd < line.size() && !blank(line[wordEnd]))
            ++wordEnd;
        std::string_view word = line.substr(0, wordEnd);
        if (const std::size_t open = word.find('(');
            open != std::string_view::npos && open > 0 && word.back() == ')')
            word = word.substr(0, open);
        if (word.empty()) continue;
        std::size_t phonesStart = wordEnd, phonesEnd = line.size();
        while (phonesStart < phonesEnd && blank(line[phonesStart]))
            ++phonesStart;
        while (phonesEnd > phonesStart && blank(line[phonesEnd - 1]))
            --phonesEnd;
        const std::string_view phones = line.substr(phonesStart, phonesEnd - phonesStart);
        entry(word, phones, line);
    }
}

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
