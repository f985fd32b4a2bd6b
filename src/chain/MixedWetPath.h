#pragma once

#include "chain/StationMix.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tonewell::dsp
{
// The bass chain's way of running a delay or reverb: the whole wet signal (output minus
// dry) passes a 300 Hz high-pass, so the lows stay dry, and is faded with the station's
// 15 ms mix. When the station has faded out the effect is cleaned up and left idle; the
// first block after idle keeps the effect's input closed, so it opens through its fade.
class MixedWetPath
{
public:
    static constexpr int maxChannels = 2;

    // Scratch for two channels of maxBlock samples (allocates); high-passes designed and
    // cleared; inactive and idle.
    void prepare (double sampleRate, int maxBlock);

    // Runs `process (channels, count, n, enabled)` of the effect through the wet path.
    // `clear ()` is the effect's clean-up once faded out; `ready` whether it was prepared.
    template <typename Process, typename Clear>
    void run (Process&& process, Clear&& clear, bool ready, float* const* channels, int numChannels,
              int numSamples, StationMix& fade, bool present, bool on);

    // Whether the effect ran (or still has to be cleaned up): its time counts in the load report.
    bool isActive() const noexcept { return active; }
    bool isIdle() const noexcept { return idle; }

private:
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    double highPass (int channel, double x) noexcept;
    void cleanUp() noexcept;

    Biquad coefficients;
    std::array<std::array<double, 2>, maxChannels> states {};
    std::vector<float> scratch;
    int scratchLength = 0;
    bool active = false;
    bool idle = true;
};

template <typename Process, typename Clear>
void MixedWetPath::run (Process&& process, Clear&& clear, bool ready, float* const* channels, int numChannels,
                        int numSamples, StationMix& fade, bool present, bool on)
{
    const float oldGain = fade.current;
    const auto ramp = fade.advance (present ? 1.0f : 0.0f, numSamples);
    const float newGain = fade.current;
    const int k = std::max (1, ramp.samples);

    if (! ready || ! (present || ramp.ramping))
    {
        if (active)
        {
            clear();
            cleanUp();
        }
        return;
    }

    active = true;
    const bool enabled = present && on && ! idle;
    idle = false;

    const int count = std::min (numChannels, maxChannels);
    if (count > 0 && channels != nullptr && scratchLength > 0)
    {
        for (int start = 0; start < numSamples; start += scratchLength)
        {
            const int length = std::min (scratchLength, numSamples - start);
            float* chunk[maxChannels] = {};
            for (int c = 0; c < count; ++c)
            {
                chunk[c] = channels[c] + start;
                std::copy (chunk[c], chunk[c] + length, scratch.data() + static_cast<size_t> (c * scratchLength));
            }
            process (chunk, count, length, enabled);

            for (int c = 0; c < count; ++c)
            {
                const float* dry = scratch.data() + static_cast<size_t> (c * scratchLength);
                for (int i = 0; i < length; ++i)
                {
                    const int index = start + i;
                    const double g = index < k ? oldGain + (index + 1) * static_cast<double> (newGain - oldGain) / k
                                               : static_cast<double> (newGain);
                    const double wet = highPass (c, static_cast<double> (chunk[c][i]) - dry[i]);
                    chunk[c][i] = static_cast<float> (dry[i] + wet * g);
                }
            }
        }
    }
    else
    {
        process (nullptr, 0, numSamples, enabled);
        for (int c = 0; c < maxChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                highPass (c, 0.0);
    }

    if (newGain > 0.0f || present)
        return;
    clear();
    cleanUp();
}
} // namespace tonewell::dsp
