/*
 * Counts the words and word pairs of the expected sentences, then writes them out as ARPA text.
 * Pair probabilities are discounted first, because each history's back-off weight is computed from
 * what its pairs leave over. The unigram lines carry those weights, so they are built after the
 * bigram loop although they come first in the output. Without any words the returned model stays
 * empty.
 */
#include "expectedlanguagemodel.h"

#include <QHash>
#include <QMap>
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

ExpectedLanguageModel buildExpectedLanguageModel(const QList<QStringList>& sentences, double discount,
                                                 double rejoin)
{
    ExpectedLanguageModel model;
    QHash<QString, int> unigrams;              // predicted words and </s>
    // The sorted maps group the pairs by history and give the same text the same output on every
    // run.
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
        // The extra one is the sentence end, which is predicted like a word; the sentence start is
        // not counted.
        total += sentence.size() + 1;
        count(sentenceStart, sentence.front());
        for (qsizetype i = 1; i < sentence.size(); ++i)
            count(sentence[i - 1], sentence[i]);
        count(sentence.back(), sentenceEnd);
        // An empty sentence does not reset previous, so the words on either side of it are still
        // joined as a pair.
        if (previous) count(previous->back(), sentence.front());
        previous = &sentence;
    }
    // Returning here also keeps total from being zero in the divisions below.
    if (model.vocabulary.isEmpty()) return model;

    const auto unigram = [&](const QString& word) { return double(unigrams.value(word)) / total; };
    QHash<QString, double> backoff;
    QByteArray bigramLines;
    int bigramCount = 0;
    for (auto history = bigrams.cbegin(); history != bigrams.cend(); ++history) {
        int seen = 0;
        for (const int c : *history)
            seen += c;
        double kept = 0, coveredUnigrams = 0;
        for (auto follower = history->cbegin(); follower != history->cend(); ++follower) {
            // Take the sentences "a b" and "a c" with discount 0.5: "a" was followed twice, so "a
            // b" and "a c" get (1 - 0.5) / 2 = 0.25 each.
            const double probability = (follower.value() - discount) / seen;
            kept += probability;
            coveredUnigrams += unigram(follower.key());
            bigramLines +=
                log10Text(probability) + ' ' + history.key().toUtf8() + ' ' + follower.key().toUtf8() + '\n';
            ++bigramCount;
        }
        // Every word followed this history: the freed mass has nowhere to go.
        const double uncovered = 1.0 - coveredUnigrams;
        // In that example 0.5 is kept, and b and c cover 2/6 of the unigrams, so the weight is 0.5
        // / (4/6) = 0.75. The threshold also catches a remainder that is only rounding error,
        // which would otherwise give a meaningless or negative weight.
        backoff[history.key()] = uncovered > 1e-9 ? (1.0 - kept) / uncovered : 1e-9;
    }

    QByteArray unigramLines;
    const auto unigramLine = [&](const QString& word, double probability) {
        unigramLines += log10Text(probability) + ' ' + word.toUtf8();
        // Only words that occurred as a history have a weight; the sentence end never does, so its
        // line stops after the probability.
        if (backoff.contains(word)) unigramLines += ' ' + log10Text(backoff.value(word));
        unigramLines += '\n';
    };
    unigramLine(sentenceStart, 0);
    unigramLine(sentenceEnd, unigram(sentenceEnd));
    for (const QString& word : model.vocabulary)
        unigramLine(word, unigram(word));
    // Every word outside the text reaches this model as <UNK>: never predicted, and as
    // history it passes on only the rejoin share of the unigrams.
    unigramLines += "-99 " + unknownWord.toUtf8() + ' ' + log10Text(rejoin) + '\n';

    // The three extra unigrams are the sentence start, the sentence end and the unknown word. Both
    // counts must match the lines that follow.
    model.arpa = "\\data\\\nngram 1=" + QByteArray::number(model.vocabulary.size() + 3) +
                 "\nngram 2=" + QByteArray::number(bigramCount) + "\n\n\\1-grams:\n" + unigramLines +
                 "\n\\2-grams:\n" + bigramLines + "\n\\end\\\n";
    return model;
}

} // namespace vx::speechcore
