/*
 * Compares two sets of EQ settings and turns a slope choice into dB per octave.
 */
#include "chain/EqSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tonewell::dsp
{
bool EqSettings::equals (const EqSettings& a, const EqSettings& b) noexcept
{
    // The comparison is exact, with no tolerance, so the smallest change in a field counts as
    // different.
    return a.hpfOn == b.hpfOn && a.hpfHz == b.hpfHz && a.hpfSlope == b.hpfSlope && a.loDb == b.loDb
           && a.loHz == b.loHz && a.b1Db == b.b1Db && a.b1Hz == b.b1Hz && a.b1Q == b.b1Q && a.b2Db == b.b2Db
           && a.b2Hz == b.b2Hz && a.b2Q == b.b2Q && a.b3On == b.b3On && a.b3Db == b.b3Db && a.b3Hz == b.b3Hz
           && a.b3Q == b.b3Q && a.hiDb == b.hiDb && a.hiHz == b.hiHz && a.lpfOn == b.lpfOn && a.lpfHz == b.lpfHz
           && a.lpfSlope == b.lpfSlope;
}

int EqSettings::slopeFromChoice (float choice) noexcept
{
    static constexpr int slopes[] = { 6, 12, 18, 24, 48 };
    constexpr float last = static_cast<float> (std::size (slopes) - 1);
    // Non-finite choices take index 1 (12 dB) before the integer cast, which is undefined for NaN.
    // A choice of 3.4 rounds to 3 and gives 24; 9 is limited to 4 and gives 48.
    const float index = std::isfinite (choice) ? std::clamp (std::nearbyint (choice), 0.0f, last) : 1.0f;
    return slopes[static_cast<int> (index)];
}
} // namespace tonewell::dsp
