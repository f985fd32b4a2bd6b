#pragma once

// Art files as a hand or a hostile copy makes them: a WebP header that claims a huge picture
// with nothing behind it, a link to a device, a pipe. Each must read as missing art, at once.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include <sys/stat.h>

namespace handmade
{
// A lossless WebP of 89 bytes whose header claims width x height pixels (each 1..16384).
inline std::vector<uint8_t> claimedWebp (uint32_t width, uint32_t height)
{
    std::vector<uint8_t> b = { 'R', 'I', 'F', 'F', 81, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 69, 0, 0, 0, 0x2f };
    const uint32_t bits = (width - 1) | (height - 1) << 14;
    for (int i = 0; i < 4; ++i)
        b.push_back ((uint8_t) (bits >> (8 * i)));
    b.resize (89, 0);
    return b;
}

inline bool writeClaimedWebp (const juce::File& file, uint32_t width, uint32_t height)
{
    const auto bytes = claimedWebp (width, height);
    return file.replaceWithData (bytes.data(), bytes.size());
}

// The file becomes a link to /dev/zero, which reads without end and says it is empty.
inline bool linkToZero (const juce::File& file)
{
    file.deleteFile();
    return juce::File ("/dev/zero").createSymbolicLink (file, true);
}

// The file becomes a pipe with no writer, which a plain open waits on for ever.
inline bool makePipe (const juce::File& file)
{
    file.deleteFile();
    return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}
} // namespace handmade
