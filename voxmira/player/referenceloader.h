#pragma once
// Loading the reference recording of the player's reference strip: its level envelope,
// measured while pending events run (a click among them can start another load).
//
// Every click on the strip's button takes a claim; a later claim makes every earlier
// one stale, and a load whose claim went stale gives up at its next look without
// touching anything, so an older reference never overwrites a newer one. This class
// does no window work: the window asks for a claim, loads, and draws on Loaded.

#include "levelenvelope.h"
#include "recordingloader.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vx {

class ReferenceLoader
{
public:
    enum class Outcome
    {
        Loaded,       // `envelope` holds the new reference
        NotPlayable,  // the file does not open as a recording; nothing changed
        NotDecodable, // it opens for playback but cannot be measured; nothing changed
        Stale,        // a later claim took over; nothing changed
    };

    class Claim
    {
    public:
        bool current() const { return generation_ == owner_->generation_; }

    private:
        friend class ReferenceLoader;
        Claim(const ReferenceLoader* owner, std::uint64_t generation) : owner_(owner), generation_(generation)
        {}
        const ReferenceLoader* owner_;
        std::uint64_t generation_;
    };

    // A new claim; every earlier one is stale from now on.
    Claim claim();

    // Checks that `path` opens as a recording, then calls hooks.analysisStarting and
    // measures it, handing control to hooks.handleEvents as the answer's load does.
    // On Loaded the envelope is replaced; otherwise it is left as it was.
    Outcome load(const Claim& claim, const QString& path, const RecordingLoadHooks& hooks,
                 std::vector<LevelWord>& envelope);

private:
    std::uint64_t generation_ = 0;
};

} // namespace vx
