/*
 * Runs audio through a chain of second-order filter sections whose coefficients can change while
 * it plays. take only stores the new set and readies added sections; the next process call starts
 * the glides, then runs the sections one after another over pieces of at most 64 samples. Filter
 * states and glide positions are kept between calls, so a glide carries on across block borders.
 */
#include "devices/ToneBank.h"

#include <algorithm>
#include <cmath>

namespace vardo::rigplayer
{
namespace
{
// Samples for the slowest pole of a section to decay by 60 dB.
double decayOf (const BandCoefficients& c, double longest)
{
    // A non-negative discriminant means real poles, of which the larger magnitude counts; a
    // complex pair has the square root of a2 as its radius.
    const double discriminant = c.a1 * c.a1 - 4.0 * c.a2;
    const double r = discriminant >= 0.0 ? (std::sqrt (discriminant) + std::fabs (c.a1)) / 2.0 : std::sqrt (std::fabs (c.a2));
    if (! (r > 0.0))
        return 0.0;
    if (r >= 1.0)
        return longest;
    // The constant is minus the natural log of 1000, which is 60 dB. A radius of 0.99 gives about
    // 687 samples.
    return -6.907755278982137 / std::log (r);
}

BandCoefficients between (const BandCoefficients& a, const BandCoefficients& b, double t)
{
    // The stable pairs of a1 and a2 form a triangle, so a straight line between two stable
    // sections stays inside it.
    return { a.b0 + (b.b0 - a.b0) * t, a.b1 + (b.b1 - a.b1) * t, a.b2 + (b.b2 - a.b2) * t, a.a1 + (b.a1 - a.a1) * t,
             a.a2 + (b.a2 - a.a2) * t };
}
} // namespace

void ToneBank::prepare (double sampleRate, int channelCount) noexcept
{
    rate = sampleRate;
    channels = std::clamp (channelCount, 1, maxChannels);
    reset();
}

void ToneBank::reset() noexcept
{
    for (int i = 0; i < BandSet::maxSections; ++i)
    {
        glideLengths[i] = glidePositions[i] = 0;
        inForce[i] = glideStart[i] = glideTarget[i] = live.sections[(size_t) i];
    }
    std::fill (&states[0][0][0], &states[0][0][0] + BandSet::maxSections * maxChannels * 2, 0.0f);
    gridCounter = 0;
}

int ToneBank::glideLength (const BandCoefficients& from, const BandCoefficients& to, double sampleRate) noexcept
{
    const double r = sampleRate > 0.0 ? sampleRate : 48000.0;
    const int shortest = std::max (1, (int) (r * 0.0013333333333333333));
    const int longest = std::max (shortest, (int) (r * 0.042666666666666665));
    const double d = std::max (decayOf (from, longest), decayOf (to, longest));
    if (d <= shortest)
        return shortest;
    if (d >= longest)
        return longest;
    return (int) d;
}

void ToneBank::take (const BandSet& set) noexcept
{
    const int newCount = std::clamp (set.count, 0, BandSet::maxSections);
    // Runs before live is replaced because it needs the old count. An added section may hold state
    // from an earlier use, so that is cleared.
    for (int i = std::max (0, live.count); i < newCount; ++i)
    {
        inForce[i] = glideStart[i] = glideTarget[i] = set.sections[(size_t) i];
        glideLengths[i] = glidePositions[i] = 0;
        for (auto& channel : states[i])
            channel[0] = channel[1] = 0.0f;
    }
    live = set;
    live.count = newCount;
}

void ToneBank::startGlides() noexcept
{
    for (int i = 0; i < live.count; ++i)
    {
        const auto& wanted = live.sections[(size_t) i];
        // Compared with the target of the running glide, so an unchanged set does not restart it.
        // A new target glides from inForce, the point reached so far.
        if (wanted == glideTarget[i])
            continue;
        glideStart[i] = inForce[i];
        glideTarget[i] = wanted;
        glidePositions[i] = 0;
        glideLengths[i] = glideLength (glideStart[i], wanted, rate);
    }
}

void ToneBank::runSection (int i, float* const* channelData, int offset, int run) noexcept
{
    const int length = glideLengths[i];
    const int position = glidePositions[i];
    // The glide position advances once, after this loop; otherwise the second channel would get
    // other coefficients than the first.
    for (int ch = 0; ch < channels; ++ch)
    {
        float* x = channelData[ch] + offset;
        double s1 = states[i][ch][0], s2 = states[i][ch][1];
        for (int k = 0; k < run; ++k)
        {
            const bool gliding = position + k < length;
            const BandCoefficients c = gliding ? between (glideStart[i], glideTarget[i], (double) (position + k + 1) / length)
                                               : glideTarget[i];
            const double in = x[k];
            const double y = c.b0 * in + s1;
            s1 = c.b1 * in - c.a1 * y + s2;
            s2 = c.b2 * in - c.a2 * y;
            x[k] = (float) y;
        }
        states[i][ch][0] = (float) s1;
        states[i][ch][1] = (float) s2;
    }
    glidePositions[i] = std::min (length, position + run);
    if (glidePositions[i] >= length)
        inForce[i] = glideTarget[i];
    else
        inForce[i] = between (glideStart[i], glideTarget[i], (double) glidePositions[i] / length);
}

void ToneBank::flushStates (bool tiny) noexcept
{
    for (auto& section : states)
        for (auto& channel : section)
            for (float& s : channel)
                if (! std::isfinite (s) || (tiny && std::fabs (s) < 1e-15f))
                    s = 0.0f;
}

void ToneBank::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    startGlides();
    for (int done = 0; done < numSamples;)
    {
        // Pieces end on the grid: with the counter at 40, 100 samples run as 24, 64 and 12. Tiny
        // states are thus flushed at the same samples for any block size.
        const int run = std::min (numSamples - done, 64 - gridCounter);
        for (int i = 0; i < live.count; ++i)
            runSection (i, channelData, done, run);
        done += run;
        gridCounter += run;
        if (gridCounter >= 64)
        {
            gridCounter = 0;
            flushStates (true);
        }
    }
    // Off the grid only NaN and infinity are cleared, so they do not stay in the states for the
    // next call.
    flushStates (false);
}
} // namespace vardo::rigplayer
