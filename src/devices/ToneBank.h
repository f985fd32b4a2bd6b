#pragma once

#include "devices/BandSet.h"

namespace vardo::rigplayer
{
// A bank of up to 24 second-order tone sections on up to two channels. A section whose
// coefficients change glides to them over about the decay time of its poles (64 to 2048
// samples at 48 kHz), so moving a tone control never clicks. States are flushed on a
// 64-sample grid.
class ToneBank
{
public:
    static constexpr int maxChannels = 2;

    // Audio stopped.
    void prepare (double rate, int channelCount) noexcept;
    // Zeroes states, glides and the grid counter.
    void reset() noexcept;
    // Audio thread: follows a new set; sections the bank did not use before start at once.
    void take (const BandSet& set) noexcept;
    void process (float* const* channelData, int numSamples) noexcept;

    // Glide length in samples between two coefficient sets at this rate.
    static int glideLength (const BandCoefficients& from, const BandCoefficients& to, double rate) noexcept;

    BandSet live;
    BandCoefficients inForce[BandSet::maxSections];
    BandCoefficients glideStart[BandSet::maxSections];
    BandCoefficients glideTarget[BandSet::maxSections];
    int glideLengths[BandSet::maxSections] = {};
    int glidePositions[BandSet::maxSections] = {};
    int gridCounter = 0;

private:
    void startGlides() noexcept;
    void runSection (int section, float* const* channelData, int offset, int run) noexcept;
    void flushStates (bool tiny) noexcept;

    double rate = 48000.0;
    int channels = 2;
    float states[BandSet::maxSections][maxChannels][2] = {};
};
} // namespace vardo::rigplayer
