#pragma once
// Which PocketSphinx model serves which language, from the settings file beside the core.
//
// The file "speechcore.ini" holds one section per language code; which model serves a
// language is read by voxmira/platform/speechmodels.h, which the window shares.
//
// Listening for an expected text (/expect) is tuned in the same section:
//
//   ExpectedTextWeight=0.3   ; share of the expected text's language model in the
//                            ; interpolation with the general one, above 0 and below 1
//   ExpectedTextDiscount=0.1 ; what each pair of words in the text gives up for the
//                            ; text's words in another order, above 0 and below 1
//   ExpectedTextRejoin=0.1   ; the share the text's words keep right after a word that
//                            ; is not in the text, above 0 and at most 1
//
//   ExpectedTextNearShare=0.02   ; each word that sounds almost like a word of the text
//                                ; (nearsoundingwords.h) may stand in its place at this
//                                ; share of its probability, 0 to 1 (0: none)
//   ExpectedTextNearWords=20     ; at most this many of them for each word, the likeliest
//                                ; in the general model, 1 to 1000
//   ExpectedTextDoubtful=0.4     ; a word of the text heard is doubtful when one that
//                                ; sounds almost like it holds this much of the lattice's
//                                ; posterior there, 0 to 1 (nearmiss.h)
//   ExpectedTextNearDoubtful=0.05 ; a near-sounding word heard is reported as the text's
//                                ; word, doubtful, while that word still holds this much
//
// A key left out, or a value that is no number in that range, takes the default (and
// the core says so: settingProblems). The
// defaults were measured with bench_expectedtext on the LibriVox recordings (weights 0.01
// to 0.9, discounts 0.05 to 0.5, rejoin 0.03 to 1). The weight trades two faults. Low,
// the recogniser's own errors come back: 3.5 % of correctly read words flagged at 0.05,
// 13 % at 0.01 (27 % without the expected text), and a voice it hears poorly gains
// little. High, misreadings that sound almost like the text's word ("tower" read for
// "power") pass more often from 0.4 up. A weight of 0.3 flags 0.3 % of correctly read
// words and 94.5 % of the words not said. With the text's words as likely after any word
// (rejoin 1), a passage that was not read gives up the text's common words ("had",
// "than", "might"): from a weight of 0.1 up the worst such passage scores 22 %. Rejoin
// 0.1 (or 0.05) brings it to 14 %, what a perfect transcript of the words read scores,
// and changes nothing else measured; 0.2 is not enough. The discount matters little from
// 0.05 to 0.2; 0.3 and above let more of a passage pass.

//   ExpectedTextCommonWords=0 ; the general model is cut to this many of its commonest
//                                ; words beside the text's (0: the whole model)
//
// The search itself, in PocketSphinx's own options (decoderoptions.h), for a language:
//
//   Decoder=-maxhmmpf 4000 -fwdflat no   ; plain recognition; missing or not taken:
//                                        ; defaultDecoder
//   ExpectedTextDecoder=-fwdflat yes -maxhmmpf 15000
//                                        ; listening for an expected text; missing or
//                                        ; not taken: defaultExpectedTextDecoder
//
// How many recognisers decode a recording's sentences side by side (file transcription
// only; live listening always has one), in the [General] section:
//
//   [General]
//   Threads=2                ; 1 to 64; missing or another value: the number of
//                            ; processor cores, at most 4 (defaultThreads)
//
// The core's /threads switch overrides it.

#include "nearmiss.h"
#include "speechmodels.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vx::speechcore {

using vx::ModelPaths;
using vx::modelProblem;

struct ExpectedTextSettings
{
    static constexpr double defaultWeight = 0.3;
    static constexpr double defaultDiscount = 0.1;
    double weight = defaultWeight;
    double discount = defaultDiscount;
    static constexpr double defaultRejoin = 0.1;
    double rejoin = defaultRejoin;
    static constexpr double defaultNearShare = 0.02;
    double nearShare = defaultNearShare;
    static constexpr int defaultNearWords = 20;
    int nearWords = defaultNearWords;
    NearMissBounds bounds;
    // The general model's commonest words kept beside the text's; 0: all of it.
    static constexpr int defaultCommonWords = 0;
    static constexpr int maxCommonWords = 100000;
    int commonWords = defaultCommonWords;
};

class ModelSettings
{
public:
    static inline const QString fileName = vx::speechModelSettingsName;
    static ModelPaths debianEnglishModel();

    explicit ModelSettings(QString settingsPath);

    // The model of a language (codes compare without regard to case); nullopt when the
    // language has none.
    std::optional<ModelPaths> modelFor(const QString& language) const;

    ExpectedTextSettings expectedTextFor(const QString& language) const;

    // PocketSphinx's search settings for the language, plainly or listening for an
    // expected text, as option names and values.
    static inline const QString defaultDecoder = QStringLiteral("-maxhmmpf 4000 -fwdflat no");
    static inline const QString defaultExpectedTextDecoder = QStringLiteral("-fwdflat yes -maxhmmpf 15000");
    QStringList decoderOptionsFor(const QString& language, bool expectedText = false) const;

    static constexpr int maxThreads = 64;
    // Each recogniser holds its own model: more than a few would crowd a school computer.
    static constexpr int mostDefaultThreads = 4;
    // The processor cores this process may run on, at most mostDefaultThreads.
    static int defaultThreads();
    // Threads of [General]; nullopt when it is missing or not a number from 1 to maxThreads.
    std::optional<int> threads() const;

    // One sentence for each value set for the language's expected text, its Decoder or Threads,
    // that is not taken because it is out of its range or no number, naming the default
    // used instead; empty when every value set is taken.
    QStringList settingProblems(const QString& language) const;

    const QString& settingsPath() const { return path_; }

private:
    QString path_;
};

} // namespace vx::speechcore
