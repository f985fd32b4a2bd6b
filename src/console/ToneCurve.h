#pragma once

#include "devices/RigRecords.h"

#include <vector>

namespace tonewell::face
{
// The small curve a picture draws under a tone knob: what the knob's entry does to the
// spectrum from 30 Hz to 16 kHz, normalised to 0..1 (0.5 throughout for a flat entry).
class ToneCurve
{
public:
    static constexpr int points = 40;

    // Band kinds as the rig files number them: 0 low shelf, 1 peak, 2 high shelf, 3 tilt.
    struct Band
    {
        int kind = 1;
        double hz = 0, q = 0, gainDb = 0, tilt = 0;
    };

    // Forty values in 0..1 from the entry's own bands (at their far end), else from its
    // last position's bands or response table; 0.5 each where they are flat.
    static std::vector<float> of (const vardo::rigplayer::Section& entry);

    // One band's response in dB at f; 0 for a band without frequency or Q.
    static double responseDb (const Band& band, double f);

    // The frequency of point j: logarithmic from 30 Hz to 16 kHz.
    static double frequencyAt (int j);

private:
    static std::vector<Band> bandsOf (const vardo::rigplayer::Section& entry);
    static double tableDb (const vardo::rigplayer::Section& entry, const std::vector<double>& table, double f);
    static std::vector<float> normalised (const std::vector<double>& values);
};
} // namespace tonewell::face
