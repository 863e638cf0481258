#pragma once
// The general language model cut to a few thousand words, for listening for an expected
// text. Beside the text's own model, the general model's commonest words give the
// recogniser something else to hear where the reader strays from the text (a word
// replaced, a passage not read); searching those instead of all 72,547 of Debian's
// English model, with a dictionary of just those, costs a fraction of the processor time
// and memory.
//
// The cut model keeps the general model's own probabilities for the words kept: each
// word's unigram, and after each of the text's words (and at a sentence's start) the
// general model's probability of every word kept, so that "young man" stays as likely
// after "young" as before. Written out are the pairs the general model tells apart from
// its back-off, which is the history's back-off weight. Other histories back off to the
// unigrams. Probabilities of words not kept are simply left out: the decoder only
// compares scores. Plain computation, any thread.

#include <QByteArray>
#include <QList>
#include <functional>
#include <utility>
#include <vector>

namespace vx::speechcore {

// The `count` likeliest of `unigrams` (word, probability), likeliest first; ties in the
// words' order, so a model always gives the same list.
QList<QByteArray> commonestWords(std::vector<std::pair<QByteArray, double>> unigrams, int count);

// `unigram(word)`: the general model's probability of a word (0: it has none);
// `bigram(history, word)`: of the word after the history ("<s>": a sentence's start).
// `words` are kept (duplicates once), and `histories` keep their pairs with them. The
// model as ARPA text, empty when no word is kept.
QByteArray
cutLanguageModel(const QList<QByteArray>& words, const QList<QByteArray>& histories,
                 const std::function<double(const QByteArray& word)>& unigram,
                 const std::function<double(const QByteArray& history, const QByteArray& word)>& bigram);

} // namespace vx::speechcore
