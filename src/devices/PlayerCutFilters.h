#pragma once

#include "devices/BandSet.h"

namespace vardo::rigplayer
{
// Butterworth high- or low-pass of order 1..8 as up to four sections; count 0 when off.
struct CutCascade
{
    BandCoefficients sections[4];
    int count = 0;
};

void designButterworth (CutCascade& cascade, bool highPass, int order, double hz, double rate);

// The rig's two cut filters on channels 0 and 1, each placed before or after the device.
class PlayerCutFilters
{
public:
    struct Design
    {
        double hz = 0.0;
        int order = 0;
        int placement = 0; // 0 off, 1 before the device, 2 after it
    };

    // Audio thread: new designs; a filter that switches on starts from cleared states.
    void redesign (const Design& high, const Design& low, double rate) noexcept;
    void clearStates() noexcept;
    // Runs the filters placed at `placement` over channel 0 and, with two channels, 1.
    void run (int placement, float* const* channelData, int numChannels, int numSamples) noexcept;

    CutCascade highSections;
    CutCascade lowSections;
    int highPlacement = 0;
    int lowPlacement = 0;

private:
    static void runCascade (const CutCascade& cascade, double (*states)[2], float* samples, int n) noexcept;

    double highStates[2][4][2] = {};
    double lowStates[2][4][2] = {};
};
} // namespace vardo::rigplayer
