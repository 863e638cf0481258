#pragma once
// A teacher's corrections of an answer (corrections.h), kept with its recording like
// its transcript: beside the recording or in the private place, by the rules of
// recordingoutputs.h, each standing only for the transcript it was made on, in its
// language and against its reference text. The window's run and vxscore read them;
// the window writes them when a teacher has corrected a scored answer.
//
// Plain file operations; any thread.

#include "corrections.h"

#include <QString>
#include <QStringList>

namespace vx {

struct KeptCorrections
{
    Corrections corrections; // empty when none stand for the transcript
    // Corrections had been kept for another transcript of the recording (it was
    // transcribed afresh, or edited, since): they no longer apply and were removed.
    bool dropped = false;
};

// The corrections kept for the answer `recording` whose transcript is `answerLines`,
// scored in `language` (the speech core's code) against `referenceLines`.
KeptCorrections lookUpCorrections(const QString& recording, const QString& language,
                                  const QStringList& referenceLines, const QStringList& answerLines);

struct SavedCorrections
{
    bool saved = false;      // written (or, for none, every kept file removed)
    QStringList displaced{}; // the run's name beside the recording left to another file
};

// Keeps `corrections` for that transcript, replacing what was kept; none removes them.
SavedCorrections saveCorrections(const QString& recording, const QString& language,
                                 const QStringList& referenceLines, const QStringList& answerLines,
                                 const Corrections& corrections);

// The note for the teacher when corrections were dropped; `recording` as it is to be
// shown (a path, or only its file name).
QString droppedCorrectionsNote(const QString& recording);

} // namespace vx
