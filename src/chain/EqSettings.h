#pragma once

namespace tonewell::dsp
{
// The amp EQ's settings, filled from the amp EQ parameters once per piece. The
// defaults are the parameters' defaults (a flat EQ).
struct EqSettings
{
    bool hpfOn = false;
    double hpfHz = 80.0;
    int hpfSlope = 12; // dB per octave: 6, 12, 18, 24 or 48
    double loDb = 0.0;
    double loHz = 100.0;
    double b1Db = 0.0;
    double b1Hz = 400.0;
    double b1Q = 1.0;
    double b2Db = 0.0;
    double b2Hz = 2500.0;
    double b2Q = 1.0;
    bool b3On = false;
    double b3Db = 0.0;
    double b3Hz = 3000.0;
    double b3Q = 8.0;
    double hiDb = 0.0;
    double hiHz = 8000.0;
    bool lpfOn = false;
    double lpfHz = 10000.0;
    int lpfSlope = 12;

    // Field by field; a NaN field never compares equal, so it always redesigns.
    static bool equals (const EqSettings& a, const EqSettings& b) noexcept;

    // The slope (dB per octave) a slope choice stands for: its nearest integer, limited to
    // the list "6", "12", "18", "24", "48".
    static int slopeFromChoice (float choice) noexcept;
};
} // namespace tonewell::dsp
