/*
 * Turns level curves in dB into one summed curve per bank and into the taps of a filter.
 * placedCurve gets a curve for each matching section from sectionCurve, which picks or
 * interpolates it, and adds them up on the player's grid. On the way, applyTrusted replaces the
 * values outside a trusted index range, and the part below 50 Hz is held level. A curve belongs to
 * a grid of the same length; section positions and dry curves whose size differs contribute
 * nothing. designMinimumPhaseFir takes such a pair of curve and grid.
 */
#include "ToneCurves.h"

#include "BandDesign.h"
#include "cabinet/ComplexFft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace vardo::rigplayer
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int firBins = 8192;
constexpr int firTaps = 1024;
constexpr int firFadeStart = 768;

// Linear in dB over log frequency, held beyond the ends.
double levelAt (const std::vector<double>& curve, const std::vector<double>& grid, double f)
{
    // The grid must be non-empty and ascending. This exit also keeps 0 Hz away from the logarithm
    // below.
    if (f <= grid.front())
        return curve.front();
    if (f >= grid.back())
        return curve.back();
    std::size_t k = 1;
    while (k < grid.size() - 1 && grid[k] < f)
        ++k;
    const std::size_t j = k - 1;
    // Equal neighbours would divide by log 1, which is zero.
    if (! (grid[j] < grid[k]))
        return curve[j];
    // Between 0 dB at 100 Hz and 6 dB at 400 Hz, 200 Hz gives 3 dB.
    return curve[j] + (curve[k] - curve[j]) * std::log (f / grid[j]) / std::log (grid[k] / grid[j]);
}

bool trustedApplies (const Trusted& t)
{
    // A range with all four limits at zero counts as not set.
    return t.levels >= 2 && (t.loIndex != 0 || t.hiIndex != 0 || t.loHz > 0.0 || t.hiHz > 0.0);
}

std::vector<double> heldBelow50 (const std::vector<double>& curve, const std::vector<double>& grid)
{
    return grid.empty() ? curve : holdCurveOutside (curve, grid, 50.0, grid.back());
}

std::optional<std::vector<double>> interpolatedCurve (const Section& section, const std::vector<double>& grid,
                                                      double m)
{
    std::vector<std::vector<double>> curves;
    std::vector<double> norms;
    for (const auto& position : section.positions)
    {
        if (position.db.size() != grid.size())
            continue;
        curves.push_back (applyTrusted (position.db, section.trusted));
        norms.push_back (position.norm);
    }
    if (curves.empty() || grid.empty())
        return std::nullopt;
    if (curves.size() == 1 || m <= norms.front())
        return curves.front();
    if (m >= norms.back())
        return curves.back();

    // Relies on positions in ascending order of norm. With norms 0, 0.5 and 1 and m at 0.6, k
    // stops at 2 and t is 0.2.
    std::size_t k = 1;
    while (k < norms.size() - 1 && norms[k] < m)
        ++k;
    const double span = norms[k] - norms[k - 1];
    // Two positions with the same norm take the lower curve instead of dividing by zero.
    const double t = span > 1e-12 ? (m - norms[k - 1]) / span : 0.0;
    const auto& lo = curves[k - 1];
    const auto& hi = curves[k];
    std::vector<double> out = lo;
    for (std::size_t i = 0; i < std::min (lo.size(), hi.size()); ++i)
        out[i] = lo[i] + (hi[i] - lo[i]) * t;
    return out;
}
} // namespace

std::vector<double> makePlayerGrid()
{
    std::vector<double> grid (121);
    for (int i = 0; i < 120; ++i)
        grid[static_cast<std::size_t> (i)] = 20.0 * std::pow (1000.0, i / 120.0);
    // Set directly, since the power could miss 20000 by rounding.
    grid[120] = 20000.0;
    return grid;
}

std::vector<double> gridFrequencies (const Grid& grid)
{
    if (grid.points <= 0)
        return {};
    // With a single point, n - 1 would divide by zero. Three points from 20 to 20000 Hz give 20,
    // about 632 and 20000.
    const int n = std::max (grid.points, 2);
    std::vector<double> out (static_cast<std::size_t> (n));
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t> (i)] = grid.fLo * std::pow (grid.fHi / grid.fLo, static_cast<double> (i) / (n - 1));
    return out;
}

std::vector<double> applyTrusted (std::vector<double> curve, const Trusted& trusted)
{
    if (! trustedApplies (trusted) || curve.empty())
        return curve;
    // A reversed range leaves nothing to hold on to: the result is flat 0 dB at the same length,
    // so size checks against the grid still pass.
    if (trusted.hiIndex < trusted.loIndex || (trusted.hiHz > 0.0 && trusted.loHz >= trusted.hiHz))
        return std::vector<double> (curve.size(), 0.0);
    const int last = static_cast<int> (curve.size()) - 1;
    // With five values and indices 1 and 3, entry 0 takes the value of entry 1 and entry 4 that of
    // entry 3.
    const auto lo = static_cast<std::size_t> (std::clamp (trusted.loIndex, 0, last));
    const auto hi = static_cast<std::size_t> (std::clamp (trusted.hiIndex, 0, last));
    for (std::size_t i = 0; i < lo; ++i)
        curve[i] = curve[lo];
    for (std::size_t i = hi + 1; i < curve.size(); ++i)
        curve[i] = curve[hi];
    return curve;
}

std::vector<double> holdCurveOutside (const std::vector<double>& curveDb, const std::vector<double>& gridHz,
                                      double loHz, double hiHz)
{
    if (curveDb.size() != gridHz.size())
        return curveDb;
    // Limits that meet or cross give flat 0 dB if both are above zero; otherwise the curve is
    // returned as it is.
    if (loHz >= hiHz)
        return (loHz > 0.0 && hiHz > 0.0) ? std::vector<double> (curveDb.size(), 0.0) : curveDb;
    std::vector<double> out = curveDb;
    const auto first = std::find_if (gridHz.begin(), gridHz.end(), [&] (double f) { return f >= loHz; });
    if (first != gridHz.end())
    {
        const auto i = static_cast<std::size_t> (first - gridHz.begin());
        std::fill (out.begin(), out.begin() + static_cast<std::ptrdiff_t> (i), out[i]);
    }
    const auto last = std::find_if (gridHz.rbegin(), gridHz.rend(), [&] (double f) { return f <= hiHz; });
    if (last != gridHz.rend())
    {
        const auto j = static_cast<std::size_t> (gridHz.rend() - last - 1);
        std::fill (out.begin() + static_cast<std::ptrdiff_t> (j) + 1, out.end(), out[j]);
    }
    return out;
}

std::optional<std::vector<double>> sectionCurve (const Section& section,
                                                 std::map<std::string, std::string>& sectionValues)
{
    const auto grid = gridFrequencies (section.grid);
    // The lookup adds an empty entry for a section that has no value yet, so the map can grow
    // here.
    const std::string& value = sectionValues[section.name];
    std::optional<std::vector<double>> curve;
    double m = 0.0;
    // A label with a norm may lie between two positions and is interpolated. Any other label needs
    // a position with exactly that value, and the first one of the right size is taken.
    if (section.normOfLabel (value, m))
        curve = interpolatedCurve (section, grid, m);
    else if (! grid.empty())
    {
        for (const auto& position : section.positions)
        {
            if (position.value == value && position.db.size() == grid.size())
            {
                curve = applyTrusted (position.db, section.trusted);
                break;
            }
        }
    }
    if (curve)
        *curve = heldBelow50 (*curve, grid);
    return curve;
}

std::vector<double> placedCurve (const std::vector<Section>& sections,
                                 std::map<std::string, std::string>& sectionValues, int bank,
                                 const std::vector<double>& playerGrid)
{
    std::vector<double> sum (playerGrid.size(), 0.0);
    bool found = false;
    for (const auto& section : sections)
    {
        if (bankOf (section) != bank || section.positions.empty() || isBandSetSection (section)
            || isFrequencyPointsSection (section))
            continue;
        const auto curve = sectionCurve (section, sectionValues);
        if (! curve)
            continue;
        found = true;
        // A curve from sectionCurve implies a non-empty grid of the same size, which levelAt
        // needs.
        const auto grid = gridFrequencies (section.grid);
        for (std::size_t i = 0; i < playerGrid.size(); ++i)
            sum[i] += levelAt (*curve, grid, playerGrid[i]);
    }
    // Empty means that no section contributed, while zeros are a real, flat result.
    return found ? sum : std::vector<double> {};
}

std::vector<double> blendDryCurve (const Blend& blend)
{
    const auto grid = gridFrequencies (blend.grid);
    std::vector<double> curve;
    if (! blend.dry.empty() && blend.dry.size() == grid.size())
        curve = blend.dry;
    // A missing or mismatched dry curve is empty here and stays empty through both steps.
    curve = applyTrusted (curve, blend.trusted);
    return heldBelow50 (curve, grid);
}

std::vector<float> designMinimumPhaseFir (const std::vector<double>& curveDb, const std::vector<double>& gridHz,
                                          double rate)
{
    if (curveDb.size() < 2 || ! (rate > 0.0) || curveDb.size() != gridHz.size())
        return {};
    // A curve within 0.05 dB of flat gets no taps at all.
    if (std::all_of (curveDb.begin(), curveDb.end(), [] (double v) { return std::abs (v) < 0.05; }))
        return {};

    constexpr int half = firBins / 2;
    std::vector<double> magnitude (half + 1);
    for (int i = 0; i <= half; ++i)
    {
        const double f = i * rate / firBins;
        magnitude[static_cast<std::size_t> (i)] =
            static_cast<float> (std::pow (10.0, levelAt (curveDb, gridHz, f) / 20.0));
    }

    // Real cepstrum of the log magnitude, folded onto positive quefrencies.
    std::vector<std::complex<double>> spectrum (firBins);
    for (int i = 0; i <= half; ++i)
    {
        // The floor of 1e-5, which is -100 dB, keeps the logarithm finite for a zero magnitude.
        const double v = std::log (std::max (magnitude[static_cast<std::size_t> (i)], 1e-5));
        spectrum[static_cast<std::size_t> (i)] = v;
        // The mirror image makes the spectrum even and its cepstrum real, so taking the real part
        // below drops only rounding.
        if (i > 0 && i < half)
            spectrum[static_cast<std::size_t> (firBins - i)] = v;
    }
    cabir::synth::fft (spectrum, true);
    for (int n = 0; n < firBins; ++n)
    {
        const double c = spectrum[static_cast<std::size_t> (n)].real() / firBins;
        // Entries 1 to 4095 are doubled, 0 and 4096 kept, the rest zeroed. This keeps the log
        // magnitude and makes the imaginary part of the next transform the minimum phase.
        const double folded = (n >= 1 && n < half) ? 2.0 * c : (n > half ? 0.0 : c);
        spectrum[static_cast<std::size_t> (n)] = folded;
    }
    cabir::synth::fft (spectrum, false);

    // Measured magnitudes with the minimum phase of the folded cepstrum.
    std::vector<std::complex<double>> h (firBins);
    // Bins 0 and half have no mirror partner and must be real; the others are paired with their
    // conjugates, so that the taps come out real.
    h[0] = magnitude[0];
    h[half] = magnitude[half];
    for (int i = 1; i < half; ++i)
    {
        const double phase = spectrum[static_cast<std::size_t> (i)].imag();
        h[static_cast<std::size_t> (i)] = std::polar (magnitude[static_cast<std::size_t> (i)], phase);
        h[static_cast<std::size_t> (firBins - i)] = std::conj (h[static_cast<std::size_t> (i)]);
    }
    cabir::synth::fft (h, true);

    std::vector<float> taps (firTaps);
    for (int n = 0; n < firTaps; ++n)
    {
        // Minimum phase gathers the energy at the start, so the first 1024 of 8192 samples are
        // kept. The fade softens the cut: the weight is 1 up to tap 767, 0.5 at tap 896 and almost
        // 0 at tap 1023.
        const double w = n < firFadeStart ? 1.0 : 0.5 * (1.0 + std::cos (pi * (n - firFadeStart) / (firTaps - firFadeStart)));
        taps[static_cast<std::size_t> (n)] = static_cast<float> (h[static_cast<std::size_t> (n)].real() / firBins * w);
    }
    return taps;
}
} // namespace vardo::rigplayer
