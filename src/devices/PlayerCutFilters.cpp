/*
 * Turns a cut-off frequency and an order into a chain of filter sections and runs it in place on
 * up to two channels. redesign recomputes both filters and settles which are on; run handles one
 * placement at a time and applies the filters that match it, high-pass first. Filter states carry
 * over from block to block.
 */
#include "devices/PlayerCutFilters.h"

#include <algorithm>
#include <cmath>

namespace vardo::rigplayer
{
void designButterworth (CutCascade& cascade, bool highPass, int order, double hz, double rate)
{
    cascade.count = 0;
    // count is already 0, so a refused design means off; the negations also refuse NaN. Order 8
    // fills the four sections with pairs, order 7 with three pairs and a single.
    if (! (rate > 0.0) || ! (hz > 0.0) || order < 1 || order > 8)
        return;
    const double limit = 0.45 * rate;
    // Towards half the rate the tangent below grows without bound. A low-pass at 0.45 of the rate
    // (21600 at 48000) or above stays off, while a high-pass is held at that limit.
    if (! highPass && hz >= limit)
        return;
    const double k = std::tan (M_PI * std::min (hz, limit) / rate);
    const double k2 = k * k;
    for (int j = 0; j < order / 2; ++j)
    {
        // Each pair has its own angle: 45 degrees for order 2, 22.5 and 67.5 for order 4.
        const double angle = (2.0 * j + 1.0) * M_PI / (2.0 * order);
        const double m = 1.0 / (1.0 + 2.0 * k * std::sin (angle) + k2);
        auto& s = cascade.sections[cascade.count++];
        s.a1 = 2.0 * m * (k2 - 1.0);
        s.a2 = m * (1.0 - 2.0 * k * std::sin (angle) + k2);
        if (highPass)
        {
            s.b0 = m;
            s.b1 = -2.0 * m;
            s.b2 = m;
        }
        else
        {
            s.b0 = m * k2;
            s.b1 = 2.0 * m * k2;
            s.b2 = m * k2;
        }
    }
    if (order % 2 == 1)
    {
        const double c = 1.0 / (k + 1.0);
        auto& s = cascade.sections[cascade.count++];
        s.b0 = highPass ? c : k * c;
        s.b1 = highPass ? -c : k * c;
        s.b2 = 0.0;
        s.a1 = (k - 1.0) * c;
        s.a2 = 0.0;
    }
}

void PlayerCutFilters::redesign (const Design& high, const Design& low, double rate) noexcept
{
    designButterworth (highSections, true, high.order, high.hz, rate);
    designButterworth (lowSections, false, low.order, low.hz, rate);
    const int newHigh = highSections.count > 0 ? high.placement : 0;
    const int newLow = lowSections.count > 0 ? low.placement : 0;
    // States are cleared only on switching on, when they may hold remains of earlier audio; a
    // filter already on keeps them. 16 is 2 channels by 4 sections by 2 values.
    if (highPlacement == 0 && newHigh != 0)
        std::fill (&highStates[0][0][0], &highStates[0][0][0] + 16, 0.0);
    if (lowPlacement == 0 && newLow != 0)
        std::fill (&lowStates[0][0][0], &lowStates[0][0][0] + 16, 0.0);
    highPlacement = newHigh;
    lowPlacement = newLow;
}

void PlayerCutFilters::clearStates() noexcept
{
    std::fill (&highStates[0][0][0], &highStates[0][0][0] + 16, 0.0);
    std::fill (&lowStates[0][0][0], &lowStates[0][0][0] + 16, 0.0);
}

void PlayerCutFilters::runCascade (const CutCascade& cascade, double (*states)[2], float* samples, int n) noexcept
{
    for (int i = 0; i < cascade.count; ++i)
    {
        const auto& c = cascade.sections[i];
        double s1 = states[i][0], s2 = states[i][1];
        for (int k = 0; k < n; ++k)
        {
            const double x = samples[k];
            const double y = c.b0 * x + s1;
            // Needs the old s2, so it must come before the next line.
            s1 = c.b1 * x - c.a1 * y + s2;
            s2 = c.b2 * x - c.a2 * y;
            samples[k] = (float) y;
        }
        // A NaN or infinity would otherwise stay in the feedback; the next block starts from zero
        // instead.
        states[i][0] = std::isfinite (s1) ? s1 : 0.0;
        states[i][1] = std::isfinite (s2) ? s2 : 0.0;
    }
}

void PlayerCutFilters::run (int placement, float* const* channelData, int numChannels, int numSamples) noexcept
{
    // Placement 0 means off and would otherwise match a filter that is off.
    if (placement <= 0 || numChannels <= 0 || numSamples <= 0)
        return;
    const int count = std::min (numChannels, 2);
    if (highPlacement == placement)
        for (int ch = 0; ch < count; ++ch)
            runCascade (highSections, highStates[ch], channelData[ch], numSamples);
    if (lowPlacement == placement)
        for (int ch = 0; ch < count; ++ch)
            runCascade (lowSections, lowStates[ch], channelData[ch], numSamples);
}
} // namespace vardo::rigplayer
