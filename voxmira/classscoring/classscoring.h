#pragma once
// The steps of scoring a class that vxscore and the class window share: how the
// class's recordings are transcribed, and how each answer is compared with the
// reference.

#include "classtranscripts.h"
#include "runlanguage.h"
#include "scorereport.h"

namespace vx {

// The transcription of a class's recordings with the converter and the speech core of
// `programFolder` (with its separator) and the speech service access provided there.
// `jobs` recordings at once, each core with its share of the processor cores, so a
// class never runs more recognisers than the machine has. `newerSwitches`: the core is
// asked when each word was said; false for a core that knows neither /words nor
// /expect (answers are then also heard without the reference's text).
TranscriptionRequest classTranscriptionRequest(const RunLanguage& language, const QString& programFolder,
                                               int jobs, bool newerSwitches);

// One answer compared with the reference's lines in `language`, with the corrections a
// teacher made in Voxmira and kept with its recording applied (keptcorrections.h). A
// transcript that failed stays a row with its reason. The aligned comparison is made
// when `aligned` (an output shows it), wherever the transcript has word times (every
// output shows the reading rate) and where corrections apply. `correctionsNote`, when
// given, receives the note for corrections that were kept for another transcript of the
// recording and are dropped now; empty otherwise.
ScoredAnswer scoreClassAnswer(const QString& path, const ClassTranscript& transcript,
                              const QStringList& reference, const RunLanguage& language, bool aligned,
                              QString* correctionsNote = nullptr);

} // namespace vx
