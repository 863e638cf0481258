#include "commonwords.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace vx::speechcore {
namespace {

const QByteArray sentenceStart = QByteArrayLiteral("<s>");
const QByteArray sentenceEnd = QByteArrayLiteral("</s>");
const int commonHistories = 1000;

QByteArray log10Text(double probability)
{
    return probability > 0 ? QByteArray::number(std::log10(probability), 'f', 6) : QByteArrayLiteral("-99");
}

} // namespace

QList<QByteArray> commonestWords(std::vector<std::pair<QByteArray, double>> unigrams, int count)
{
    const std::size_t kept = std::min(unigrams.size(), std::size_t(std::max(count, 0)));
    std::partial_sort(unigrams.begin(), unigrams.begin() + std::ptrdiff_t(kept), unigrams.end(),
                      [](const auto& a, const auto& b) {
                          return a.second != b.second ? a.second > b.second : a.first < b.first;
                      });
    QList<QByteArray> words;
    for (std::size_t i = 0; i < kept; ++i)
        words << unigrams[i].first;
    return words;
}

QByteArray cutLanguageModel(const QList<QByteArray>& words, const QList<QByteArray>& textWords,
                            const UnigramOf& unigram, const BigramOf& bigram)
{
    QList<QByteArray> kept;
    QHash<QByteArray, double> probability;
    for (const QByteArray& word : words)
        if (const double p = unigram(word); p > 0 && !probability.contains(word)) {
            probability.insert(word, p);
            kept << word;
        }
    if (kept.isEmpty()) return {};
    probability.insert(sentenceEnd, unigram(sentenceEnd));
    const QList<QByteArray> everyFollower = kept + QList<QByteArray>{sentenceEnd};
    const QSet<QByteArray> text(textWords.cbegin(), textWords.cend());
    QList<QByteArray> textFollowers;
    for (const QByteArray& word : kept)
        if (text.contains(word)) textFollowers << word;

    // The histories: a sentence's start, the text's words, and the commonest other words
    // (`words` come commonest first), which make most of what a passage not read says.
    QList<QByteArray> histories{sentenceStart};
    int others = 0;
    for (const QByteArray& word : kept)
        if (text.contains(word) || others++ < commonHistories) histories << word;

    QHash<QByteArray, double> backoff;
    QByteArray pairs;
    int pairCount = 0;
    for (const QByteArray& history : histories) {
        // After the text's own words every follower is written or backs off as in the
        // general model; after another word only the text's words are, and the rest
        // keeps its unigram, as a back-off weight would also lower the pairs not written.
        const bool whole = history == sentenceStart || text.contains(history);
        const QList<QByteArray>& followers = whole ? everyFollower : textFollowers;
        // The back-off weight is the ratio most followers share: those without a pair.
        std::vector<double> ratios;
        QHash<qint64, int> shared;
        for (const QByteArray& word : followers) {
            const double ratio = bigram(history, word) / probability.value(word);
            ratios.push_back(ratio);
            if (ratio > 0) ++shared[std::llround(std::log10(ratio) * 1e4)];
        }
        const auto most = std::max_element(shared.cbegin(), shared.cend());
        const double weight =
            !whole || most == shared.cend() ? 1.0 : std::pow(10.0, double(most.key()) / 1e4);
        if (std::abs(std::log10(weight)) >= 1e-4) backoff.insert(history, weight);
        for (qsizetype i = 0; i < followers.size(); ++i) {
            const double ratio = ratios[std::size_t(i)];
            if (ratio <= 0 || std::abs(std::log10(ratio / weight)) < 1e-3) continue;
            pairs += log10Text(ratio * probability.value(followers[i])) + ' ' + history + ' ' + followers[i] +
                     '\n';
            ++pairCount;
        }
    }

    QByteArray unigrams;
    const auto line = [&](const QByteArray& word, double p) {
        unigrams += log10Text(p) + ' ' + word;
        if (backoff.contains(word)) unigrams += ' ' + log10Text(backoff.value(word));
        unigrams += '\n';
    };
    line(sentenceStart, 0);
    line(QByteArrayLiteral("<UNK>"), 0);
    for (const QByteArray& word : everyFollower)
        line(word, probability.value(word));
    const QByteArray counts = "ngram 1=" + QByteArray::number(everyFollower.size() + 2) + '\n' +
                              (pairCount ? "ngram 2=" + QByteArray::number(pairCount) + '\n' : QByteArray());
    return "\\data\\\n" + counts + "\n\\1-grams:\n" + unigrams +
           (pairCount ? "\n\\2-grams:\n" + pairs : QByteArray()) + "\n\\end\\\n";
}

} // namespace vx::speechcore
