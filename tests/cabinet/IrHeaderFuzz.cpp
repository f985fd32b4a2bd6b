// Fuzz entry for impulse-response bytes through the one checked decode path. It runs under
// libFuzzer when built with clang and -fsanitize=fuzzer; the gtest driver in
// IrHeaderFuzzTest.cpp feeds it mutated WAV and AIFF images otherwise.
//
// Besides "never crashes, hangs or runs out of memory": the header check and the decoder
// agree, whatever they accept lies inside the bytes and within the limits, and every
// channel of it reads.
#include "cabinet/DecodeIr.h"
#include "cabinet/IrFileCheck.h"
#include "cabinet/IrHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
void check (bool holds, const char* what)
{
    if (! holds)
    {
        std::fprintf (stderr, "ir header fuzz: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using tonewell::IrHeader;

    const auto header = IrHeader::read (data, size);
    auto reader = tonewell::decodeIr (data, size);
    check (header.usable() == (reader != nullptr), "the header check and the decoder disagree");
    if (! header.usable())
    {
        check (header.problem.isNotEmpty(), "a refusal without words");
        check (tonewell::IrFileCheck::problemWith (data, size).isNotEmpty(), "the file check accepts what the decoder refuses");
        return 0;
    }

    check (header.channels >= 1 && header.channels <= IrHeader::maxChannels, "channel count out of bounds");
    check (header.frameBytes() <= IrHeader::maxFrameBytes, "frame out of bounds");
    check (header.dataOffset <= size && header.dataBytes() <= size - header.dataOffset, "samples outside the bytes");
    check (header.frames >= 1 && header.frames <= static_cast<std::int64_t> (IrHeader::maxSeconds) * header.sampleRate, "length out of bounds");
    check (static_cast<int> (reader->numChannels) == header.channels && reader->lengthInSamples == header.frames, "reader disagrees with the header");

    const int channels = static_cast<int> (reader->numChannels);
    const int frames = static_cast<int> (reader->lengthInSamples);
    std::vector<std::vector<float>> samples (static_cast<std::size_t> (channels), std::vector<float> (static_cast<std::size_t> (frames)));
    std::vector<float*> destinations;
    for (auto& channel : samples)
        destinations.push_back (channel.data());
    check (reader->read (destinations.data(), channels, 0, frames), "accepted samples do not read");
    return 0;
}
