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
// Near-sounding words (nearsoundingwords.h) make the text's model an extended
// recognition network: wherever the text has a word, each word that sounds almost like
// it may stand in its place at `nearShare` (0 to 1; 0: none) of its probability, and
// what follows such a word is predicted as after the text's own. A reader who says
// "tower" where the text has "power" is then heard saying it when the sound of "tower"
// outweighs that share, where the general model alone would offer "tower" at its far
// smaller probability after "his". Every near-sounding word keeps the whole share (the
// network's alternatives are penalties, not a division of the word's probability), so
// the model's probabilities no longer sum to one: the decoder only compares scores.
//
// Plain computation, any thread.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

namespace vx::speechcore {

struct ExpectedLanguageModel
{
    QByteArray arpa;          // the model as ARPA text; empty when there are no words
    QStringList vocabulary;   // every word of the text once, in order of first use
    QStringList nearSounding; // the near-sounding words it added, not in the text
};

// Each word of the text once, in order of first use.
QStringList vocabularyOf(const QList<QStringList>& sentences);

// `near`: for words of the text, the words that sound almost like them.
ExpectedLanguageModel buildExpectedLanguageModel(const QList<QStringList>& sentences, double discount,
                                                 double rejoin, const QHash<QString, QStringList>& near = {},
                                                 double nearShare = 0);

} // namespace vx::speechcore
