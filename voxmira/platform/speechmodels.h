#pragma once
// Which PocketSphinx model serves which language: the sections of "speechcore.ini", the
// file beside the speech core. The core loads the model it names; the window asks the
// same question before it starts a run that needs recognition.
//
//   [de-DE]
//   AcousticModel=models/de/acoustic     ; folder holding mdef, means, variances...
//   LanguageModel=models/de/de.lm.bin    ; ARPA or binary n-gram model
//   Dictionary=models/de/de.dic          ; pronunciation dictionary
//
// Relative paths are taken from the settings file's folder (the folder of the file a link
// leads to, where the settings file is a link). "en-US" falls back, key by key, to
// Debian's model (package pocketsphinx-en-us); other languages have no model unless the
// file names all three. Models must be for 16 kHz audio.

#include <QString>
#include <optional>

namespace vx {

struct ModelPaths
{
    QString acousticModel; // a folder
    QString languageModel; // a file
    QString dictionary;    // a file
};

inline const QString speechModelSettingsName = QStringLiteral("speechcore.ini");

ModelPaths debianEnglishModel();

// The model the settings file names for a language (codes compare without regard to
// case); nullopt when the language has none.
std::optional<ModelPaths> speechModelFor(const QString& settingsPath, const QString& language);

// What is wrong with a model's files (missing, unreadable, not a folder), or an empty
// text when all three are there.
QString modelProblem(const ModelPaths& model);

// Why a language cannot be recognised with these settings (no model named, or its files
// unusable), or an empty text when it can.
QString speechModelProblem(const QString& settingsPath, const QString& language);

} // namespace vx
