#pragma once

#include <array>

namespace tonewell::solvane
{
class SolvaneView;

// The light terms a frame's shaders read, made from the view once per frame.
struct FrameLights
{
    // glory, rays, billows, mammatus, streaks, plume
    std::array<double, 6> phenomena {};
    // 19 palette colours, CLEAN blended toward DIRTY by the storm.
    std::array<std::array<float, 3>, 19> palette {};
    // broad, middle and narrow aureole gains, disc gain
    std::array<float, 4> sunTerms {};
    std::array<float, 3> boltACentre {};
    float boltAStrength = 0.0f;
    std::array<float, 3> boltBCentre {};
    float boltBStrength = 0.0f;
    float boltARadius = 0.0f;
    float boltBRadius = 0.0f;
};

// Fills the record; restarts the view's transition value when a new strike has come.
void frameLights (FrameLights& out, SolvaneView& view);

// The flash of a bolt of age a seconds: 1 for the first 34 ms, 0.75 for the re-strike
// from 85 to 120 ms, else 0.
double boltPulse (double age);
} // namespace tonewell::solvane
