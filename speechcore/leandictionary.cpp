#include "leandictionary.h"

namespace vx::speechcore {

QByteArray leanDictionary(const QByteArray& dictionary,
                          const std::function<bool(std::string_view word)>& keep, const QByteArray& extra)
{
    QByteArray lean;
    const std::string_view text(dictionary.constData(), std::size_t(dictionary.size()));
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view word = line.substr(0, line.find_first_of(" \t"));
        // An alternative pronunciation belongs to its word: "word(2)".
        if (const std::size_t open = word.find('(');
            open != std::string_view::npos && open > 0 && word.back() == ')')
            word = word.substr(0, open);
        if (word.empty() || !keep(word)) continue;
        lean.append(line.data(), qsizetype(line.size()));
        lean.append('\n');
    }
    return lean + extra;
}

} // namespace vx::speechcore
