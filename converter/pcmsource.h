#pragma once
// A decoded recording read as interleaved signed 16-bit samples.

#include "damagelog.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx::converter {

struct PcmFormat
{
    int sampleRate = 0; // frames per second
    int channels = 0;
};

class PcmSource
{
public:
    virtual ~PcmSource() = default;

    // Valid from construction to the end; a source never changes its format.
    virtual PcmFormat format() const = 0;

    // Fills up to maxFrames frames (maxFrames * channels samples) and returns how many
    // it wrote; 0 at the end. Damaged input is decoded through and noted in damage(),
    // and input that cannot be read any further ends there, noted too: read() never
    // throws.
    virtual std::size_t read(std::int16_t* samples, std::size_t maxFrames) = 0;

    // What reading met in damaged input so far.
    const DamageLog& damage() const { return damage_; }

protected:
    DamageLog damage_;
};

// Every failure of a conversion, with a message for the user.
class ConversionError : public std::exception
{
public:
    explicit ConversionError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace vx::converter
