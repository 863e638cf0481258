#pragma once
// One open stream of the audio library: a decoder plus, for a playback stream, the
// state of its playback (playing, paused, stopped), its volume and pan, and the record
// that maps what the output has played back to positions in the file.
//
// Units: frames of the decoded form (one sample per channel) unless a name says bytes;
// "mix frames" count frames of the library's mix at the output rate since BASS_Init.
// Threads: every method runs under the library's lock; mixInto() is called from the
// output's thread, the rest from the caller's.

#include "decoder.h"
#include "levelwindow.h"
#include "playbackresampler.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vx::audio {

using decoding::Decoder;

// The decoder a stream reads `path` with: exact length and sample-accurate seeking, one
// or two channels, damage decoded through and not told. Null when the file cannot be
// decoded (any DecodeError).
std::unique_ptr<Decoder> openStreamDecoder(const std::string& path);

class Stream
{
public:
    enum class State
    {
        Stopped,
        Playing,
        Paused
    };

    Stream(std::unique_ptr<Decoder> decoder, bool decodeOnly, int outRate);

    bool decodeOnly() const { return decodeOnly_; }
    int frameBytes() const { return decoder_->channels() * 2; }
    std::int64_t lengthBytes() const { return decoder_->lengthFrames() * frameBytes(); }
    double bytesToSeconds(std::uint64_t bytes) const;

    // Decoding stream: level word of the next 20 ms window, or the end-of-data word.
    std::uint32_t nextLevel();

    // Playback. `heard` is the output's count of mix frames heard, `mixed` the count of
    // mix frames rendered so far (where newly started audio will begin).
    bool play(bool restart, std::int64_t heard, std::int64_t mixed);
    bool pause(std::int64_t heard);
    bool stop(std::int64_t heard);
    State state(std::int64_t heard);
    std::int64_t positionBytes(std::int64_t heard);
    bool setPositionBytes(std::uint64_t bytes, std::int64_t heard, std::int64_t mixed);
    // Where playback ends (BASS_POS_END): the length unless set; a playback stream only.
    std::int64_t endBytes() const { return endFrame() * frameBytes(); }
    bool setEndBytes(std::uint64_t bytes, std::int64_t heard);
    // Peak of the 20 ms heard last, or -1 when the stream is not playing.
    std::uint32_t heardLevel(std::int64_t heard);

    float volume = 1.0f;
    float pan = 0.0f;

    // Adds this stream's next `frames` frames (stereo float at the output rate, volume
    // and pan applied) to `out`, which starts at mix frame `mixStart`. Only while playing.
    void mixInto(float* out, int frames, std::int64_t mixStart, std::int64_t heard);
    bool playing() const { return state_ == State::Playing; }

private:
    struct Mark // mix frames [mixStart, mixStart + count) carried output frames from `outStart` on
    {
        std::int64_t mixStart, count, outStart;
    };

    void startRun(std::int64_t frame, std::int64_t mixed);
    void settle(std::int64_t heard); // turns a drained, fully heard stream into a stopped one
    std::int64_t heardFrame(std::int64_t heard);
    std::int64_t readSource(std::int16_t* out, std::int64_t frames);
    std::int64_t produce(float* out, std::int64_t frames);
    std::int64_t endFrame() const { return std::min(endFrame_, decoder_->lengthFrames()); }

    std::unique_ptr<Decoder> decoder_;
    const bool decodeOnly_;
    const int outRate_;
    LevelWindowReader levelWindows_;               // a decoding stream's levels
    std::unique_ptr<PlaybackResampler> resampler_; // null when the rates match

    State state_ = State::Stopped;
    std::int64_t stoppedFrame_ = 0;     // position while not playing
    bool atEnd_ = false;                // played to the end: the next play starts over
    bool exhausted_ = false;            // the decoder gave no more data, or the end was reached
    std::int64_t endFrame_ = INT64_MAX; // playback ends before this frame (BASS_POS_END)

    // The current run of playback: it started at source frame `runFrame_`; its first
    // output frame goes to mix frame `runMix_` or later.
    std::int64_t runFrame_ = 0;
    std::int64_t runMix_ = 0;
    std::int64_t outProduced_ = 0;
    bool drained_ = false;
    std::int64_t drainedAtMix_ = 0;
    std::deque<Mark> marks_;

    // The last half second of decoded frames, for the level of what is heard.
    std::vector<std::int16_t> recent_;
    std::int64_t recentFrames_ = 0;
    std::int64_t recentEnd_ = 0; // source frame after the newest one kept

    std::vector<std::int16_t> pcm_;
    std::vector<float> converted_;
};

} // namespace vx::audio
