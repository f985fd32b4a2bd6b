/*
 * Samples an entry's frequency response at log-spaced points and scales it for drawing. Bands are
 * gathered first and their dB responses summed at each point; without bands, the last position's
 * table is interpolated instead. One normalising step follows, so the result shows the curve's
 * shape and not its amount of gain.
 */
#include "console/ToneCurve.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
std::vector<float> ToneCurve::of (const vardo::rigplayer::Section& entry)
{
    const auto bands = bandsOf (entry);
    static const std::vector<double> none;
    const auto& table = entry.bands.empty() && ! entry.positions.empty() ? entry.positions.back().db : none;

    std::vector<double> values ((size_t) points, 0.0);
    for (int j = 0; j < points; ++j)
    {
        const double f = frequencyAt (j);
        if (! bands.empty())
            for (const auto& band : bands)
                values[(size_t) j] += responseDb (band, f);
        else if (table.size() >= 2)
            values[(size_t) j] = tableDb (entry, table, f);
    }
    return normalised (values);
}

double ToneCurve::frequencyAt (int j)
{
    // 533.33 is 16000 / 30 and 39 is points - 1, so j = 39 lands on 16 kHz; a change of points
    // needs a new divisor here.
    return 30.0 * std::pow (533.3333333333334, (double) j / 39.0);
}

double ToneCurve::responseDb (const Band& band, double f)
{
    if (band.hz <= 0.0 || band.q <= 0.0 || band.kind < 0 || band.kind > 3)
        return 0.0;
    const double g = band.gainDb;
    // The fourth power of a is the full gain as a power ratio. A shelf reaches it on its lifted
    // side and a peak at w = 1, and 10 log10 turns it back into g dB.
    const double a = std::pow (10.0, g / 40.0);
    const double w = f / band.hz;
    const double w2 = w * w;
    const double k = std::pow (std::sqrt (a) * w / band.q, 2.0);

    double num = 0.0, den = 0.0;
    switch (band.kind)
    {
        case 0:
            num = a * a * ((a - w2) * (a - w2) + k);
            den = (1.0 - a * w2) * (1.0 - a * w2) + k;
            break;
        case 1:
            num = (1.0 - w2) * (1.0 - w2) + std::pow (w * a / band.q, 2.0);
            den = (1.0 - w2) * (1.0 - w2) + std::pow (w / (a * band.q), 2.0);
            break;
        // Kinds 2 and 3 share the high shelf; a 6 dB tilt with tilt 0.5 then runs from -3 to +3
        // dB.
        default:
            num = a * a * ((1.0 - a * w2) * (1.0 - a * w2) + k);
            den = (a - w2) * (a - w2) + k;
            break;
    }
    const double db = num > 0.0 && den > 0.0 ? 10.0 * std::log10 (num / den) : 0.0;
    // A tilt hangs its shelf around the pivot instead of lifting the top only.
    return band.kind == 3 ? db - g * band.tilt : db;
}

std::vector<ToneCurve::Band> ToneCurve::bandsOf (const vardo::rigplayer::Section& entry)
{
    std::vector<Band> bands;
    if (! entry.bands.empty())
    {
        for (const auto& range : entry.bands)
        {
            // Where the far end is about 0 dB the other end is drawn, so a range of -12 to 0 shows
            // its -12 dB.
            const double gain = std::abs (range.rangeDb[1]) > 1.0e-6 ? range.rangeDb[1] : range.rangeDb[0];
            bands.push_back ({ (int) range.type, range.hz, range.q, gain, range.pivot });
        }
        return bands;
    }
    if (! entry.positions.empty())
        for (const auto& band : entry.positions.back().bands)
            bands.push_back ({ (int) band.type, band.hz, band.q, band.gainDb, band.pivot });
    return bands;
}

double ToneCurve::tableDb (const vardo::rigplayer::Section& entry, const std::vector<double>& table, double f)
{
    const double lo = entry.grid.fLo > 0.0 ? entry.grid.fLo : 20.0;
    const double hi = entry.grid.fHi > lo ? entry.grid.fHi : 20000.0;
    const double octaves = std::log (hi / lo);
    const double t = octaves > 0.0 ? std::clamp (std::log (f / lo) / octaves, 0.0, 1.0) : 0.0;
    const int n = (int) table.size();
    const double p = t * (n - 1);
    // The cap keeps k + 1 inside the table: at t = 1 the fraction becomes 1 and gives the last
    // value. It needs two values or more, which the caller checks.
    const int k = std::min ((int) p, n - 2);
    return table[(size_t) k] + (p - k) * (table[(size_t) k + 1] - table[(size_t) k]);
}

std::vector<float> ToneCurve::normalised (const std::vector<double>& values)
{
    const auto [lo, hi] = std::minmax_element (values.begin(), values.end());
    const double range = *hi - *lo;
    std::vector<float> curve;
    curve.reserve (values.size());
    // A spread under 0.1 dB counts as flat, which also keeps the division away from zero.
    for (double v : values)
        curve.push_back (range >= 0.1 ? (float) ((v - *lo) / range) : 0.5f);
    return curve;
}
} // namespace tonewell::face
