#pragma once
// Which PocketSphinx model serves which language, from the settings file beside the core.
//
// The file "speechcore.ini" holds one section per language code with three keys:
//
//   [de-DE]
//   AcousticModel=models/de/acoustic     ; folder holding mdef, means, variances...
//   LanguageModel=models/de/de.lm.bin    ; ARPA or binary n-gram model
//   Dictionary=models/de/de.dic          ; pronunciation dictionary
//
// Relative paths are taken from the settings file's folder (the folder of the file a link
// leads to, where the settings file is a link). "en-US" falls back, key by
// key, to Debian's model (package pocketsphinx-en-us); other languages have no model
// unless the file names all three. Models must be for 16 kHz audio.

#include <QString>
#include <optional>

namespace vx::speechcore {

struct ModelPaths
{
    QString acousticModel; // a folder
    QString languageModel; // a file
    QString dictionary;    // a file
};

class ModelSettings
{
public:
    static inline const QString fileName = QStringLiteral("speechcore.ini");
    static ModelPaths debianEnglishModel();

    explicit ModelSettings(QString settingsPath);

    // The model of a language (codes compare without regard to case); nullopt when the
    // language has none.
    std::optional<ModelPaths> modelFor(const QString& language) const;

    const QString& settingsPath() const { return path_; }

private:
    QString path_;
};

// What is wrong with a model's files (missing, unreadable, not a folder), or an empty
// text when all three are there.
QString modelProblem(const ModelPaths& model);

} // namespace vx::speechcore
