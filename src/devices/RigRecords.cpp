/*
 * Turns a control's value text into numbers: a frequency and Q for a section, or a pair of linear
 * gains for a blend. Numeric texts on a swept record are scaled by the sweep to 0..1 and
 * interpolated between neighbouring positions, which therefore have to be in ascending norm order.
 * Other texts have to equal a position's value.
 */
#include "RigRecords.h"

#include "ValueText.h"

#include <algorithm>
#include <cmath>

namespace vardo::rigplayer
{
bool Section::normOfLabel (const std::string& label, double& norm) const
{
    int number = 0;
    if (sweep <= 0 || ! numericValueText (label, number))
        return false;
    norm = std::clamp (static_cast<double> (number) / sweep, 0.0, 1.0);
    return true;
}

bool Section::bandOf (const std::string& label, double& hz, double& q) const
{
    if (positions.empty())
        return false;
    // An exact match wins before any interpolation and also serves sections without a sweep.
    for (const auto& position : positions)
    {
        if (position.value == label)
        {
            hz = position.hz;
            q = position.q;
            return position.hz > 0.0;
        }
    }

    double n = 0.0;
    if (! normOfLabel (label, n))
        return false;

    std::size_t lower = 0;
    std::size_t upper = 0;
    if (n <= positions.front().norm)
        lower = upper = 0;
    else if (n >= positions.back().norm)
        lower = upper = positions.size() - 1;
    else
    {
        upper = 1;
        // Stops at the first position not below n; with norms 0, 0.5, 1 and n = 0.7 the pair is 1
        // and 2.
        while (upper < positions.size() - 1 && positions[upper].norm < n)
            ++upper;
        lower = upper - 1;
    }

    const auto& lo = positions[lower];
    const auto& hi = positions[upper];
    if (! (lo.hz > 0.0) || ! (hi.hz > 0.0))
        return false;
    if (lower == upper || ! (hi.norm > lo.norm))
    {
        hz = lo.hz;
        q = lo.q;
        return true;
    }
    const double t = (n - lo.norm) / (hi.norm - lo.norm);
    // Frequency moves in equal ratios and Q in equal steps: halfway from 100 Hz to 400 Hz is 200
    // Hz, not 250.
    hz = lo.hz * std::pow (hi.hz / lo.hz, t);
    q = lo.q + (hi.q - lo.q) * t;
    return true;
}

namespace
{
double linearOf (double db)
{
    // The floor gives an exact 0, so a position left at the default dryDb contributes no dry
    // signal.
    return db <= -120.0 ? 0.0 : std::pow (10.0, db / 20.0);
}

std::pair<double, double> sweptGains (const Blend& blend, int number)
{
    const auto& p = blend.positions;
    if (p.empty())
        return { 0.0, 1.0 };
    const double dryLevel = linearOf (blend.dryLevelDb);
    const double c = std::clamp (static_cast<double> (number) / blend.sweep, 0.0, 1.0);
    if (c <= p.front().norm || p.size() == 1)
        return { linearOf (p.front().dryDb) * dryLevel, linearOf (p.front().wetDb) };
    if (c >= p.back().norm)
        return { linearOf (p.back().dryDb) * dryLevel, linearOf (p.back().wetDb) };

    std::size_t k = 1;
    while (k < p.size() - 1 && p[k].norm < c)
        ++k;
    const double span = p[k].norm - p[k - 1].norm;
    const double t = span > 1e-12 ? (c - p[k - 1].norm) / span : 0.0;
    const double dryLo = linearOf (p[k - 1].dryDb);
    const double wetLo = linearOf (p[k - 1].wetDb);
    // Interpolates amplitudes, not decibels: halfway between -120 dB and 0 dB the weight is 0.5.
    return { dryLevel * (dryLo + t * (linearOf (p[k].dryDb) - dryLo)),
             wetLo + t * (linearOf (p[k].wetDb) - wetLo) };
}

std::pair<double, double> labelledGains (const Blend& blend, const std::string& valueText)
{
    for (const auto& position : blend.positions)
        if (position.value == valueText)
            return { linearOf (position.dryDb) * linearOf (blend.dryLevelDb), linearOf (position.wetDb) };
    // An unknown value passes the device output alone.
    return { 0.0, 1.0 };
}
} // namespace

std::pair<double, double> Blend::gainsAt (const std::string& valueText) const
{
    int number = 0;
    auto gains = (sweep >= 1 && numericValueText (valueText, number)) ? sweptGains (*this, number)
                                                                      : labelledGains (*this, valueText);
    // Only the dry weight changes sign; the device output keeps its own.
    if (polarity < 0)
        gains.first = -gains.first;
    return gains;
}
} // namespace vardo::rigplayer
