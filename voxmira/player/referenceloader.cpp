/*
 * A load first proves that the path opens for playback, then measures it into a local result,
 * which reaches the caller's envelope only if the claim is still the newest.
 */
#include "referenceloader.h"

#include "levelanalysis.h"

#include "bass.h"
#include "nativepath.h"

namespace vx {

ReferenceLoader::Claim ReferenceLoader::claim()
{
    return Claim(this, ++generation_);
}

ReferenceLoader::Outcome ReferenceLoader::load(const Claim& claim, const QString& path,
                                               const RecordingLoadHooks& hooks,
                                               std::vector<LevelWord>& envelope)
{
    if (!claim.current()) return Outcome::Stale;
    const QByteArray narrow = nativeFromPath(path);
    const HSTREAM check = BASS_StreamCreateFile(FALSE, narrow.constData(), 0, 0, 0);
    if (!isStreamHandle(check)) return Outcome::NotPlayable;
    BASS_StreamFree(check); // opened only to see that it opens

    if (hooks.analysisStarting) hooks.analysisStarting();
    std::optional<MeasuredEnvelope> measured = measureEnvelope(
        narrow,
        [&] {
            if (hooks.handleEvents) hooks.handleEvents();
            return claim.current();
        },
        hooks.handEventsEvery);
    // Tested before the empty result: an analysis cut short by a newer claim must end as Stale,
    // because NotDecodable makes the window redraw the strip that the newer click now owns.
    if (!claim.current()) return Outcome::Stale;
    if (!measured) return Outcome::NotDecodable;
    envelope = std::move(measured->levels);
    return Outcome::Loaded;
}

} // namespace vx
