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

ExpectedLanguageModel buildExpectedLanguageModel(const QList<QStringList>& sentences, double discount);

} // namespace vx::speechcore
