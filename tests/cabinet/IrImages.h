// Hand-built WAV and AIFF images for the IR decode tests: the chunks are written byte by
// byte, so a test can state any header field, size or chunk order, lies included.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace irimages
{
inline std::string le (std::uint64_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char> ((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string be (std::uint64_t v, int bytes)
{
    std::string s;
    for (int i = bytes - 1; i >= 0; --i)
        s += static_cast<char> ((v >> (8 * i)) & 0xFF);
    return s;
}

// A chunk with its true size, or with `claimed` written in its place.
inline std::string chunk (const std::string& id, const std::string& body, bool bigEndian = false, std::int64_t claimed = -1)
{
    const auto size = claimed >= 0 ? static_cast<std::uint64_t> (claimed) : body.size();
    std::string s = id + (bigEndian ? be (size, 4) : le (size, 4)) + body;
    if (claimed < 0 && (body.size() & 1) != 0)
        s += '\0';
    return s;
}

inline std::string fmt (int tag, int channels, std::uint32_t rate, int bits)
{
    const int frame = channels * ((bits + 7) / 8);
    return le (static_cast<std::uint64_t> (tag), 2) + le (static_cast<std::uint64_t> (channels), 2) + le (rate, 4)
           + le (rate * static_cast<std::uint32_t> (frame), 4) + le (static_cast<std::uint64_t> (frame), 2)
           + le (static_cast<std::uint64_t> (bits), 2);
}

// An extensible format chunk; `subtype` 1 is integer PCM, 3 float.
inline std::string fmtExtensible (int channels, std::uint32_t rate, int bits, std::uint32_t channelMask, int subtype)
{
    return fmt (0xFFFE, channels, rate, bits) + le (22, 2) + le (static_cast<std::uint64_t> (bits), 2) + le (channelMask, 4)
           + le (static_cast<std::uint64_t> (subtype), 4) + std::string ("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
}

inline std::string wav (const std::string& chunks, const char* riff = "RIFF")
{
    return std::string (riff) + le (4 + chunks.size(), 4) + "WAVE" + chunks;
}

inline std::string int16Samples (const std::vector<int>& values)
{
    std::string s;
    for (auto v : values)
        s += le (static_cast<std::uint16_t> (static_cast<std::int16_t> (v)), 2);
    return s;
}

inline std::string doubleSamples (const std::vector<double>& values, bool bigEndian = false)
{
    std::string s;
    for (auto v : values)
    {
        std::uint64_t bits = 0;
        static_assert (sizeof bits == sizeof v, "64-bit doubles");
        std::memcpy (&bits, &v, sizeof v);
        s += bigEndian ? be (bits, 8) : le (bits, 8);
    }
    return s;
}

// A one-channel 16-bit 48 kHz WAV of the given samples.
inline std::string wav16 (const std::vector<int>& values, const std::string& extraChunks = {})
{
    return wav (chunk ("fmt ", fmt (1, 1, 48000, 16)) + chunk ("data", int16Samples (values)) + extraChunks);
}

// A whole-hertz rate as the 80-bit extended float of AIFF.
inline std::string extended (std::uint32_t rate)
{
    int exponent = 0;
    while ((static_cast<std::uint64_t> (rate) >> (exponent + 1)) != 0)
        ++exponent;
    return be (static_cast<std::uint64_t> (16383 + exponent), 2) + be (static_cast<std::uint64_t> (rate) << (63 - exponent), 8);
}

inline std::string comm (int channels, std::uint32_t frames, int bits, std::uint32_t rate, const char* compression = nullptr)
{
    auto body = be (static_cast<std::uint64_t> (channels), 2) + be (frames, 4) + be (static_cast<std::uint64_t> (bits), 2) + extended (rate);
    if (compression != nullptr)
        body += std::string (compression, 4) + std::string ("\0\0", 2);
    return chunk ("COMM", body, true);
}

inline std::string ssnd (const std::string& samples) { return chunk ("SSND", be (0, 4) + be (0, 4) + samples, true); }

inline std::string aiff (const std::string& chunks, bool aifc = false)
{
    return "FORM" + be (4 + chunks.size(), 4) + (aifc ? "AIFC" : "AIFF") + chunks;
}
} // namespace irimages
