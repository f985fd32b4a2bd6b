#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace tonewell
{
// Why impulse-response bytes cannot be used, in plain words for the user; empty when they
// can. The checks of `IrHeader` and the decoder, and every sample of the first channel
// must be a number.
class IrFileCheck
{
public:
    static juce::String problemWith (const void* data, std::size_t size);

    // The largest user impulse response the processor keeps.
    static constexpr std::size_t maxBytes = 8388608;
};
} // namespace tonewell
