#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

namespace tonewell::test
{
// Feeds a mono signal to both channels of the processor in host blocks of `hostBlock`
// samples and returns the left output.
inline std::vector<float> runMono (juce::AudioProcessor& p, const std::vector<float>& input, int hostBlock)
{
    std::vector<float> out;
    out.reserve (input.size());
    juce::MidiBuffer midi;
    for (size_t at = 0; at < input.size(); at += (size_t) hostBlock)
    {
        const int n = (int) std::min<size_t> ((size_t) hostBlock, input.size() - at);
        juce::AudioBuffer<float> buffer (2, n);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.data() + at, n);
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }
    return out;
}
} // namespace tonewell::test
