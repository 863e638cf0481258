#include "expectedlanguagemodel.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace vx::speechcore {
namespace {

const QString sentenceStart = QStringLiteral("<s>");
const QString sentenceEnd = QStringLiteral("</s>");
const QString unknownWord = QStringLiteral("<UNK>");

QByteArray log10Text(double probability)
{
    return probability > 0 ? QByteArray::number(std::log10(probability), 'f', 6) : QByteArrayLiteral("-99");
}

} // namespace

QStringList vocabularyOf(const QList<QStringList>& sentences)
{
    QStringList words;
    QSet<QString> seen;
    for (const QStringList& sentence : sentences)
        for (const QString& word : sentence)
            if (!seen.contains(word)) {
                seen.insert(word);
                words << word;
            }
    return words;
}

ExpectedLanguageModel buildExpectedLanguageModel(const QList<QStringList>& sentences, double discount,
                                                 double rejoin, const QHash<QString, QStringList>& near,
                                                 double nearShare)
{
    ExpectedLanguageModel model;
    QHash<QString, int> unigrams;              // predicted words and </s>
    QMap<QString, QMap<QString, int>> bigrams; // history -> follower -> count
    int total = 0;
    const auto count = [&](const QString& history, const QString& word) { ++bigrams[history][word]; };
    const QStringList* previous = nullptr;
    for (const QStringList& sentence : sentences) {
        if (sentence.isEmpty()) continue;
        for (const QString& word : sentence) {
            if (!unigrams.contains(word)) model.vocabulary << word;
            ++unigrams[word];
        }
        ++unigrams[sentenceEnd];
        total += sentence.size() + 1;
        count(sentenceStart, sentence.front());
        for (qsizetype i = 1; i < sentence.size(); ++i)
            count(sentence[i - 1], sentence[i]);
        count(sentence.back(), sentenceEnd);
        if (previous) count(previous->back(), sentence.front());
        previous = &sentence;
    }
    if (model.vocabulary.isEmpty()) return model;

    QHash<QString, double> unigramOf;
    for (auto word = unigrams.cbegin(); word != unigrams.cend(); ++word)
        unigramOf[word.key()] = double(word.value()) / total;
    QHash<QString, double> backoff;
    QMap<QString, QMap<QString, double>> pairs; // history -> follower -> probability
    for (auto history = bigrams.cbegin(); history != bigrams.cend(); ++history) {
        int seen = 0;
        for (const int c : *history)
            seen += c;
        double kept = 0, coveredUnigrams = 0;
        for (auto follower = history->cbegin(); follower != history->cend(); ++follower) {
            const double probability = (follower.value() - discount) / seen;
            kept += probability;
            coveredUnigrams += unigramOf.value(follower.key());
            pairs[history.key()][follower.key()] = probability;
        }
        // Every word followed this history: the freed mass has nowhere to go.
        const double uncovered = 1.0 - coveredUnigrams;
        backoff[history.key()] = uncovered > 1e-9 ? (1.0 - kept) / uncovered : 1e-9;
    }

    // Each near-sounding word in the place of its text word: predicted at the share of
    // its probability, and as history like the text word. One near several text words
    // takes the likeliest of each.
    if (nearShare > 0) {
        const auto atLeast = [](double& slot, double value) { slot = std::max(slot, value); };
        const QMap<QString, QMap<QString, double>> textPairs = pairs;
        QHash<QString, QList<std::pair<QString, double>>> predecessors; // word -> history, probability
        for (auto history = textPairs.cbegin(); history != textPairs.cend(); ++history)
            for (auto follower = history->cbegin(); follower != history->cend(); ++follower)
                predecessors[follower.key()].append({history.key(), follower.value()});
        for (const QString& word : model.vocabulary) {
            for (const QString& other : near.value(word)) {
                const bool inText = unigrams.contains(other);
                if (!inText && !unigramOf.contains(other)) model.nearSounding << other;
                atLeast(unigramOf[other], nearShare * unigramOf.value(word));
                for (const auto& [history, probability] : predecessors.value(word))
                    atLeast(pairs[history][other], nearShare * probability);
                if (inText || !textPairs.contains(word)) continue;
                for (auto follower = textPairs[word].cbegin(); follower != textPairs[word].cend(); ++follower)
                    atLeast(pairs[other][follower.key()], follower.value());
                atLeast(backoff[other], backoff.value(word));
            }
        }
        // A pair written out replaces the back-off to the word's unigram: never below it.
        for (auto history = pairs.begin(); history != pairs.end(); ++history) {
            const auto seen = textPairs.constFind(history.key());
            for (auto follower = history->begin(); follower != history->end(); ++follower)
                if (seen == textPairs.cend() || !seen->contains(follower.key()))
                    atLeast(*follower, backoff.value(history.key()) * unigramOf.value(follower.key()));
        }
    }

    QByteArray bigramLines;
    int bigramCount = 0;
    for (auto history = pairs.cbegin(); history != pairs.cend(); ++history)
        for (auto follower = history->cbegin(); follower != history->cend(); ++follower) {
            bigramLines += log10Text(follower.value()) + ' ' + history.key().toUtf8() + ' ' +
                           follower.key().toUtf8() + '\n';
            ++bigramCount;
        }

    QByteArray unigramLines;
    const auto unigramLine = [&](const QString& word, double probability) {
        unigramLines += log10Text(probability) + ' ' + word.toUtf8();
        if (backoff.contains(word)) unigramLines += ' ' + log10Text(backoff.value(word));
        unigramLines += '\n';
    };
    unigramLine(sentenceStart, 0);
    unigramLine(sentenceEnd, unigramOf.value(sentenceEnd));
    for (const QString& word : model.vocabulary + model.nearSounding)
        unigramLine(word, unigramOf.value(word));
    // Every word outside the text reaches this model as <UNK>: never predicted, and as
    // history it passes on only the rejoin share of the unigrams.
    unigramLines += "-99 " + unknownWord.toUtf8() + ' ' + log10Text(rejoin) + '\n';

    model.arpa =
        "\\data\\\nngram 1=" + QByteArray::number(model.vocabulary.size() + model.nearSounding.size() + 3) +
        "\nngram 2=" + QByteArray::number(bigramCount) + "\n\n\\1-grams:\n" + unigramLines +
        "\n\\2-grams:\n" + bigramLines + "\n\\end\\\n";
    return model;
}

} // namespace vx::speechcore
