#pragma once
// The general language model cut to a few thousand words, for listening for an expected
// text. Beside the text's own model, the general model's commonest words give the
// recogniser something else to hear where the reader strays from the text (a word
// replaced, a passage not read); searching those instead of all 72,547 of Debian's
// English model, with a dictionary of just those, costs a fraction of the processor time
// and memory.
//
// The cut model keeps the general model's own probabilities for the words kept: each
// word's unigram; after each of the text's words (and at a sentence's start) the general
// model's probability of every word kept, so that "young man" stays as likely after
// "young" as before, written where it differs from the history's back-off weight, which
// is written too; and after the commonest thousand other words, that of the text's
// words, so that a passage that was not read draws no more of the text's words than the
// general model lets it (these histories keep no back-off weight: it would lower every
// likely follower not written as well). Probabilities of
// words not kept are simply left out: the decoder only compares scores. Plain
// computation, any thread.

#include <QByteArray>
#include <QList>
#include <functional>
#include <utility>
#include <vector>

namespace vx::speechcore {

// The `count` likeliest of `unigrams` (word, probability), likeliest first; ties in the
// words' order, so a model always gives the same list.
QList<QByteArray> commonestWords(std::vector<std::pair<QByteArray, double>> unigrams, int count);

// A word's probability in the general model (0: it has none), and a word's after a
// history ("<s>": a sentence's start).
using UnigramOf = std::function<double(const QByteArray& word)>;
using BigramOf = std::function<double(const QByteArray& history, const QByteArray& word)>;

// `words` are kept (duplicates once), commonest first, the text's words among them. The model as ARPA
// text, empty when no word is kept.
QByteArray cutLanguageModel(const QList<QByteArray>& words, const QList<QByteArray>& textWords,
                            const UnigramOf& unigram, const BigramOf& bigram);

} // namespace vx::speechcore
