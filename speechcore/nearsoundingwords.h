#pragma once
// The words that sound almost like a given word: the minimal pairs a language class
// drills (ship and sheep, think and sink, power and tower, front and fronts).
//
// Two words sound almost alike when one of their pronunciations in the dictionary
// differs from one of the other's by a single phone: another phone in its place, one
// phone more or one less, anywhere in the word. Homophones (any pronunciation the same,
// "four" and "for") are not near-sounding: no recogniser can tell them apart. Nor is a
// clipped form spelt with a leading apostrophe ("'em", "'til"): it is a word said
// casually, not another word.
//
// Dictionary text as leandictionary.h reads it ("word phone phone ...", alternatives as
// "word(2) ..."); only its words are candidates. Plain computation, any thread; one pass
// over the dictionary with a few hash lookups per entry.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx::speechcore {

// For each of `words` the dictionary has, its near-sounding words in the dictionary's
// order (none: no entry); `words` themselves may be among them.
//
// Given how likely each word is (`likelihood`, as the general language model's unigram
// probability), a sound that several words spell ("sink", "cinq") is offered in its
// likeliest spelling only, and each word keeps the `most` likeliest of its near-sounding
// words (0: all), likeliest first: an unusual spelling or a rare name is less often what a
// reader says than a slip of the recogniser.
QHash<QString, QStringList> nearSoundingWords(const QByteArray& dictionary, const QStringList& words,
                                              const std::function<double(const QString&)>& likelihood = {},
                                              int most = 0);

} // namespace vx::speechcore
