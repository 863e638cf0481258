#pragma once
// Whether the speech core can recognise a run's language: the model settings it reads
// ("speechcore.ini" beside the core's real file, speechmodels.h), asked before a run
// plays anything, so a language without a model is said at the button, not after the
// recording has started.

#include "runlanguage.h"

#include <QString>

namespace vx {

// The settings file the core `coreFileName` of the program folder reads.
QString coreModelSettingsPath(const QString& programFolder, const QString& coreFileName);

// A sentence for the teacher when the core has no usable model for the language (none
// named, or its files missing); empty when it has one.
QString missingModelText(const QString& programFolder, const QString& coreFileName,
                         const RunLanguage& language);

} // namespace vx
