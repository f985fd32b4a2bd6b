/*
 * Tests impulse-response bytes in order of rising cost and returns the first problem as a sentence
 * for the user: size, then header, then decoding, then a scan of the samples. An empty string
 * means that no test failed.
 */
#include "cabinet/IrFileCheck.h"

#include "cabinet/DecodeIr.h"
#include "cabinet/IrHeader.h"

#include <cmath>
#include <memory>
#include <vector>

namespace tonewell
{
namespace
{
// Reads in chunks so memory use does not grow with the file: 20000 samples are read as 8192, 8192
// and 3616. A failed read counts as not finite, so it gives the same message.
bool firstChannelIsFinite (juce::AudioFormatReader& reader)
{
    constexpr int chunk = 8192;
    std::vector<float> samples (chunk);
    for (juce::int64 at = 0; at < reader.lengthInSamples; at += chunk)
    {
        const int n = static_cast<int> (std::min<juce::int64> (chunk, reader.lengthInSamples - at));
        float* destination[] = { samples.data() };
        if (! reader.read (destination, 1, at, n))
            return false;
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (samples[static_cast<size_t> (i)]))
                return false;
    }
    return true;
}
} // namespace

juce::String IrFileCheck::problemWith (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return "The file is empty.";
    // A file of exactly maxBytes still passes.
    if (size > maxBytes)
        return "The file is larger than 8 MB, too large for an impulse response.";

    if (const auto header = IrHeader::read (data, size); ! header.usable())
        return header.problem;
    auto reader = decodeIr (data, size);
    if (reader == nullptr)
        return "The file's samples could not be read.";
    if (! firstChannelIsFinite (*reader))
        return "The file holds samples that are not numbers.";
    return {};
}
} // namespace tonewell
