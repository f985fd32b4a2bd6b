#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace tonewell
{
// What the header of an impulse-response file image says, read and bounded by our own
// code before any audio-format reader sees the bytes. An image is usable when it is a
// RIFF/RF64 WAVE or an AIFF/AIFC file whose chunks all lie inside it, whose format is
// plain integer or float samples, at most eight channels, a rate of 8 kHz to 768 kHz,
// and whose sample data holds one to five seconds of whole frames. Metadata chunks are
// skipped unread. Pure and thread-safe.
struct IrHeader
{
    enum class Container
    {
        wav,
        aiff
    };
    enum class Encoding
    {
        signedInt,
        unsignedInt, // 8-bit WAV
        floating
    };

    static constexpr int maxChannels = 8;
    static constexpr int maxFrameBytes = 5760; // what JUCE's readers can move in one go
    static constexpr int minRate = 8000;
    static constexpr int maxRate = 768000;
    static constexpr int maxSeconds = 5;

    // Empty when the image is usable; else why not, in plain words for the user.
    juce::String problem;

    Container container = Container::wav;
    Encoding encoding = Encoding::signedInt;
    bool littleEndian = true;
    int channels = 0;
    int bytesPerSample = 0; // the container of one sample (3 for 20-bit samples in 3 bytes)
    int sampleRate = 0;     // whole hertz, as the readers report it
    std::int64_t frames = 0;
    std::size_t dataOffset = 0; // first sample byte within the image

    bool usable() const noexcept { return problem.isEmpty(); }
    int frameBytes() const noexcept { return channels * bytesPerSample; }
    std::size_t dataBytes() const noexcept { return static_cast<std::size_t> (frames) * static_cast<std::size_t> (frameBytes()); }

    static IrHeader read (const void* data, std::size_t size);
};
} // namespace tonewell
