#include "keptcorrections.h"

#include "expectedlines.h"
#include "nativepath.h"
#include "outputrecord.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "textfile.h"

#include <unistd.h>

namespace vx {
namespace {

// The reference text's digest stands as the expected text's, whether or not the answer
// was heard against it: corrections are verdicts on the reference's units.
Recognition madeFor(const QString& language, const QStringList& referenceLines)
{
    return {language, ExpectedLines(referenceLines).digest()};
}

void removeKept(const QString& path)
{
    if (unlink(nativeFromPath(path).constData()) == 0) removeOutputRecord(path);
}

} // namespace

KeptCorrections lookUpCorrections(const QString& recording, const QString& language,
                                  const QStringList& referenceLines, const QStringList& answerLines)
{
    const RecordingOutputs outputs(recording);
    const Recognition recognition = madeFor(language, referenceLines);
    const QByteArray transcript = transcriptDigest(answerLines);
    KeptCorrections kept;
    for (const QString& path : outputs.staleCorrections(recognition, transcript)) {
        removeKept(path);
        kept.dropped = true;
    }
    for (const QString& path : outputs.keptCorrections(recognition, transcript)) {
        const std::optional<QByteArray> bytes = readFileWhole(path);
        if (const std::optional<Corrections> corrections = bytes ? parseCorrections(*bytes) : std::nullopt) {
            kept.corrections = *corrections;
            break;
        }
    }
    return kept;
}

SavedCorrections saveCorrections(const QString& recording, const QString& language,
                                 const QStringList& referenceLines, const QStringList& answerLines,
                                 const Corrections& corrections)
{
    const RecordingOutputs outputs(recording);
    const Recognition recognition = madeFor(language, referenceLines);
    const QByteArray transcript = transcriptDigest(answerLines);
    SavedCorrections saved;
    if (corrections.isEmpty()) {
        for (const QString& path : outputs.keptCorrections(recognition, transcript))
            removeKept(path);
        saved.saved = outputs.keptCorrections(recognition, transcript).isEmpty();
        return saved;
    }
    const OutputPlace place = outputs.placeCorrections();
    if (!place.displaced.isEmpty()) saved.displaced << place.displaced;
    saved.saved = !place.path.isEmpty() && writeFileWhole(place.path, formatCorrections(corrections)) &&
                  outputs.recordCorrections(place, recognition, transcript);
    if (!saved.saved) RecordingOutputs::release(place);
    return saved;
}

QString droppedCorrectionsNote(const QString& recording)
{
    return QStringLiteral("答卷“%1”已重新识别，识别结果有变，教师先前的核对已作废").arg(shownPath(recording));
}

} // namespace vx
