#pragma once
// Which words a teacher should check although the comparison may count them right: the
// answer words the recogniser was not sure of. A step of the alignment is doubtful when
// its answer unit has a time and either the speech core says its word is doubtful (it
// heard the text's word where one a sound away from it was about as likely: the word
// record's mark, wordtimes.h) or the confidence of its word (the recogniser's lattice
// posterior, answertimes.h) is below the setting; an omission, and a unit without a
// time, never is. Doubtful words are shown and counted, never scored.
//
// The one place that says what doubtful means, for the window's view and vxscore's
// "doubtful" alike. Plain computation, any thread.

#include "transcriptalignment.h"

namespace vx {

// The setting's default, chosen by measurement (bench/bench_doubtfulwords): on the
// LibriVox and cards recordings of pocketsphinx-testdata and the ALSA voices, read as
// written and heard against their text, 4.6 % of the 108 correctly read words are
// doubtful at it, the speech core's marks included (at 0.04 already 5.6 %, at 0.1 8.3 %).
// Most words a recogniser doubts by confidence alone are short function words.
inline constexpr double defaultDoubtfulBelow = 0.02;

// "doubtfulbelow" in section "vxlab" of "labcfg.dll": a confidence from 0 (only what the
// speech core marks is doubtful) to 1; a text that is not such a number is the default.
double doubtfulBelowSetting(const QString& text);

bool isDoubtful(const UnitAlignment& alignment, const AlignmentStep& step, double below);

// The doubtful steps of the alignment.
qsizetype doubtfulCount(const UnitAlignment& alignment, double below);

} // namespace vx
