#pragma once
// MPEG audio byte sequences made by hand for the walker's tests: frames with a given
// header, ID3v2 tags, Xing frames, filler.

#include <cstdint>
#include <string>
#include <vector>

namespace vx::test {

using Bytes = std::vector<std::uint8_t>;

// Header bytes 1 and 2 of common forms (byte 0 is 0xFF, byte 3 joint stereo).
struct HeaderForm
{
    std::uint8_t byte1;
    std::uint8_t byte2; // bit-rate and sample-rate indices, padding bit clear
};
inline constexpr HeaderForm kMpeg1Layer3_128k_44k{0xFB, 0x90};
inline constexpr HeaderForm kMpeg1Layer3_320k_48k{0xFB, 0xE4};
inline constexpr HeaderForm kMpeg2Layer3_64k_22k{0xF3, 0x80};
inline constexpr HeaderForm kMpeg25Layer3_8k_8k{0xE3, 0x18};

// One frame of `length` bytes: the header, then `fill` (a frame's bytes 36 to 39 are
// set to `at36` when it is given).
inline Bytes frame(HeaderForm form, int length, bool padding = false, std::uint8_t fill = 0x55,
                   const std::string& at36 = {})
{
    Bytes bytes(std::size_t(length), fill);
    bytes[0] = 0xFF;
    bytes[1] = form.byte1;
    bytes[2] = std::uint8_t(form.byte2 | (padding ? 0x02 : 0x00));
    bytes[3] = 0x44;
    for (std::size_t i = 0; i < at36.size() && 36 + i < bytes.size(); ++i)
        bytes[36 + i] = std::uint8_t(at36[i]);
    return bytes;
}

// An ID3v2.3 tag with `payload` bytes of content (10 + payload bytes in all).
inline Bytes id3Tag(std::uint32_t payload)
{
    Bytes bytes{'I',
                'D',
                '3',
                3,
                0,
                0,
                std::uint8_t((payload >> 21) & 0x7F),
                std::uint8_t((payload >> 14) & 0x7F),
                std::uint8_t((payload >> 7) & 0x7F),
                std::uint8_t(payload & 0x7F)};
    bytes.resize(10 + payload, 0x20);
    return bytes;
}

inline void append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// `count` frames of one form, each filled with its own index so copies can be told apart.
inline Bytes frames(HeaderForm form, int length, int count)
{
    Bytes all;
    for (int i = 0; i < count; ++i)
        append(all, frame(form, length, false, std::uint8_t(i)));
    return all;
}

} // namespace vx::test
