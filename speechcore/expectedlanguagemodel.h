#pragma once
// The language model of an expected text: its words and word pairs in order, sentence
// starts and ends, as an ARPA back-off bigram model that PocketSphinx reads.
//
// Each sentence is <s> w1 ... wn </s>; the last word of a sentence is also followed by
// the first word of the next, as a reader may run on without a pause. Unigrams are the
// words' relative frequencies (</s> included, <s> never predicted). A bigram seen c times
// after a history seen n times gets (c - discount) / n; what the discounts free goes to
// the unseen pairs through the history's back-off weight, so every word of the text can
// follow every other at the unigram's share of that mass. The discount (above 0, below
// 1) thus sets how much more the text's own order counts than its words in any order.
//
// A word outside the text (the general model's) is, to this model, <UNK>: never predicted
// by it, and as history it backs off with the weight `rejoin` (above 0, at most 1). Below
// 1, the text's words after a word the text lacks get only that share of their unigram:
// a passage that was not read, whose words are mostly not the text's, no longer draws
// the text's common words ("had", "than") out of it, while a reading of the text, whose
// history is the text's own words, keeps the pairs' full weight.
//
// Plain computation, any thread.

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace vx::speechcore {

struct ExpectedLanguageModel
{
    QByteArray arpa;        // the model as ARPA text; empty when there are no words
    QStringList vocabulary; // every word once, in order of first use
};

ExpectedLanguageModel buildExpectedLanguageModel(const QList<QStringList>& sentences, double discount,
                                                 double rejoin);

} // namespace vx::speechcore
