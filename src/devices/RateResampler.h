#pragma once

#include <vector>

namespace vardo::nam
{
// Streaming band-limited rate converter: a 64-tap Kaiser-windowed sinc tabulated at 512
// fractional positions, linearly interpolated between rows. Adds 32 input samples of
// delay. Configure off the audio thread; push, pull and reset allocate nothing.
class RateResampler
{
public:
    static constexpr int taps = 64;
    static constexpr int rows = 512;

    // A stream from inRate to outRate that is pushed at most about capacity samples
    // between pulls. Equal rates pass samples through (still delayed by 32).
    void configure (int capacity, double inRate, double outRate);

    void push (const float* samples, int n) noexcept;
    // Writes up to max output samples and returns how many it wrote.
    int pull (float* out, int max) noexcept;
    // Back to the configured start (64 zeros of history), keeping the table.
    void reset() noexcept;

    // Configured alike: other's stream state can be copied in.
    bool sameLayout (const RateResampler& other) const noexcept
    {
        return history.size() == other.history.size() && table.size() == other.table.size() && step == other.step
               && bypass == other.bypass;
    }
    // Takes other's stream state (history, phase), so both go on alike. A plain copy into
    // a buffer of the same size; needs sameLayout.
    void copyStateFrom (const RateResampler& other) noexcept;

    double stepSize() const noexcept { return step; }
    bool isBypass() const noexcept { return bypass; }
    const std::vector<float>& kernelTable() const noexcept { return table; }

private:
    float interpolate (int k, double fraction) const noexcept;

    double step = 1.0;
    double phase = 32.0;
    std::vector<float> history;
    int count = 0;
    bool primed = false;
    std::vector<float> table;
    bool bypass = true;
};
} // namespace vardo::nam
