#pragma once

namespace vardo::rigplayer
{
// The correction one model file needs to line up with the clean input: its lag, polarity
// and up to two first-order all-pass corners (0 = no section, lower corner first).
struct CleanMatch
{
    int lagSamples = 0;
    bool inverted = false;
    double allpassHz[2] = { 0.0, 0.0 };
    // Rate the lag was measured at; 0 when it comes from the rig description.
    double sampleRate = 0.0;
};
} // namespace vardo::rigplayer
