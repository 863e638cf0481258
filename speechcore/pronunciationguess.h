#pragma once
// A pronunciation for an English word the dictionary lacks, in the dictionary's phones
// (CMU's ARPAbet, as "D AE SH W UH D"): the letter-to-sound rule of the speech core.
//
// First from the dictionary itself: an inflected or derived form of a word it knows
// ("dashwoods'" from "dashwood": -'s, -s, -es, -ies, -ed, -ing, -er, -est, -ly, -ness,
// -ful, -less, un-, re-) or two words it knows run together ("bookshelf"). Failing that,
// from eSpeak NG's English rules, its phonemes mapped onto ARPAbet. An empty text when
// neither gives one.
//
// `lookup` gives the dictionary's pronunciation of a lower-case word, or an empty text.
// Any thread, but eSpeak NG is loaded once per process, on the first word that needs it,
// and used under a lock.

#include <QString>
#include <functional>

namespace vx::speechcore {

using PronunciationLookup = std::function<QString(const QString& word)>;

QString guessPronunciation(const QString& word, const PronunciationLookup& lookup);

// eSpeak NG's pronunciation alone, mapped onto ARPAbet; empty when it has a phoneme
// without a counterpart.
QString espeakPronunciation(const QString& word);

} // namespace vx::speechcore
