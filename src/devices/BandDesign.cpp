/*
 * Turns the tone sections of a rig into second-order filter coefficients for one bank.
 * designBankBands walks the sections in order, sends those with bands to rangeBands and those with
 * bands in their positions to positionBands, and both end in designBand. A section that has only
 * frequency points adds no filter of its own; its value can set the frequency and Q of a range
 * band that names it. Nothing is kept between calls apart from the entries added to the value map.
 */
#include "BandDesign.h"

#include "ValueText.h"

#include <algorithm>
#include <cmath>

namespace vardo::rigplayer
{
int bankOf (const Section& section)
{
    if (section.placement == "pre")
        return 0;
    if (section.placement == "post")
        return 1;
    return -1;
}

bool isFrequencyPointsSection (const Section& section)
{
    return ! section.positions.empty() && section.bands.empty() && section.positions.front().hz > 0.0;
}

bool isBandRangeSection (const Section& section)
{
    return ! section.bands.empty();
}

bool isBandSetSection (const Section& section)
{
    if (! section.bands.empty())
        return false;
    return std::any_of (section.positions.begin(), section.positions.end(),
                        [] (const Section::Position& p) { return ! p.bands.empty(); });
}

bool isCurveSection (const Section& section)
{
    return ! isBandRangeSection (section) && ! isBandSetSection (section) && ! isFrequencyPointsSection (section);
}

namespace
{
constexpr double pi = 3.14159265358979323846;

// A type outside the accepted set becomes a bell. Position bands accept one type fewer than range
// bands: value 1 also turns into a bell there.
BandType typeOf (BandType type, bool rangeSection)
{
    const int value = static_cast<int> (type);
    if (rangeSection)
        return (value >= 0 && value <= 3) ? type : BandType::Bell;
    return (value == 0 || value == 2 || value == 3) ? type : BandType::Bell;
}
} // namespace

BandCoefficients designBand (BandType type, double hz, double gainDb, double q, double pivot, double rate)
{
    // Keeps the centre between 10 Hz and just under half the rate, 23520 Hz at 48000, so that w0
    // stays below pi and its sine above zero.
    const double f = hz < 10.0 ? 10.0 : std::min (hz, 0.49 * rate);
    const double w0 = 2.0 * pi * f / rate;
    const double c = std::cos (w0);
    const double s = std::sin (w0);
    // A is the square root of the linear gain: 12 dB gives 10^0.3, about 2.0, where the full gain
    // is about 4.0.
    const double A = std::pow (10.0, gainDb / 40.0);
    // D is twice the Q, with Q held between 0.05 and 20; the lower limit keeps alpha finite for a
    // Q of zero.
    const double D = q < 0.05 ? 0.1 : 2.0 * std::min (q, 20.0);
    const double alpha = s / D;
    const double k = 2.0 * std::sqrt (A) * alpha;

    double b0, b1, b2, a0, a1, a2;
    switch (type)
    {
        case BandType::LowShelf:
            b0 = A * ((A + 1) - (A - 1) * c + k);
            b1 = 2 * A * ((A - 1) - (A + 1) * c);
            b2 = A * ((A + 1) - (A - 1) * c - k);
            a0 = (A + 1) + (A - 1) * c + k;
            a1 = -2 * ((A - 1) + (A + 1) * c);
            a2 = (A + 1) + (A - 1) * c - k;
            break;
        case BandType::HighShelf:
        case BandType::Tilt:
            b0 = A * ((A + 1) + (A - 1) * c + k);
            b1 = -2 * A * ((A - 1) + (A + 1) * c);
            b2 = A * ((A + 1) + (A - 1) * c - k);
            a0 = (A + 1) - (A - 1) * c + k;
            a1 = 2 * ((A - 1) - (A + 1) * c);
            a2 = (A + 1) - (A - 1) * c - k;
            break;
        case BandType::Bell:
        default:
            b0 = 1 + alpha * A;
            b1 = -2 * c;
            b2 = 1 - alpha * A;
            a0 = 1 + alpha / A;
            a1 = -2 * c;
            a2 = 1 - alpha / A;
            break;
    }

    BandCoefficients out { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
    // Only the numerator is scaled, which changes the level and leaves the shelf's shape alone.
    // With 6 dB and a pivot of 0.5 the ends lie at -3 and +3 dB.
    if (type == BandType::Tilt)
    {
        // Hang the shelf around its pivot: -G p dB at the bottom, G (1 - p) dB at the top.
        const double scale = std::pow (10.0, -gainDb * std::clamp (pivot, 0.0, 1.0) / 20.0);
        out.b0 *= scale;
        out.b1 *= scale;
        out.b2 *= scale;
    }
    return out;
}

namespace
{
struct Link
{
    bool found = false;
    double hz = 0.0;
    double q = 0.0;
};

Link lookUpLink (const std::vector<Section>& sections, const std::map<std::string, std::string>& values,
                 const std::string& name)
{
    Link link;
    const auto target = std::find_if (sections.begin(), sections.end(), [&] (const Section& s)
                                      { return s.name == name && isFrequencyPointsSection (s); });
    if (target == sections.end())
        return link;
    std::string text;
    // find is used here so that a lookup through a link adds no entry. A stored value wins even
    // when it is empty; the default and then the reference serve only when the name is absent.
    if (const auto it = values.find (name); it != values.end())
        text = it->second;
    else
        text = target->defaultValue.empty() ? target->reference : target->defaultValue;
    link.found = target->bandOf (text, link.hz, link.q);
    return link;
}

// Shift of a band-range section: -1 at value 0, 0 at the reference, +1 at the full sweep.
double rangeShift (const Section& section, double m)
{
    // With reference 5 and sweep 10, m = 0.75 gives 0.5 and m = 0.25 gives -0.5. The two sides are
    // scaled separately, so an off-centre reference still reaches a full shift at either end. A
    // reference that is no number or lies above the sweep gives 0.
    double e = 0.0;
    int reference = 0;
    if (numericValueText (section.reference, reference) && reference <= section.sweep)
    {
        const double g = static_cast<double> (reference) / section.sweep;
        const double mc = std::clamp (m, 0.0, 1.0);
        if (std::abs (mc - g) >= 1e-12)
        {
            if (mc < g && g > 0.0)
                e = (mc - g) / g;
            else if (mc > g && g < 1.0)
                e = (mc - g) / (1.0 - g);
        }
    }
    return std::clamp (e, -1.0, 1.0);
}

std::vector<BandCoefficients> rangeBands (const Section& section, const std::vector<Section>& sections,
                                          std::map<std::string, std::string>& values, double rate)
{
    std::vector<BandCoefficients> out;
    double m = 0.0;
    if (! section.normOfLabel (values[section.name], m))
        return out;
    const double e = rangeShift (section, m);
    const double a = std::abs (e);
    const int end = e < 0.0 ? 0 : 1;

    for (const auto& range : section.bands)
    {
        const Link link = range.hzBy.empty() ? Link {} : lookUpLink (sections, values, range.hzBy);
        double hz = range.hz;
        if (link.found && link.hz > 0.0)
            hz = link.hz;
        else if (range.hzAt[end] > 0.0 && range.hz > 0.0)
            hz = range.hz * std::pow (range.hzAt[end] / range.hz, a);
        double q = range.q;
        if (link.found && link.q > 0.0)
            q = link.q;
        else if (range.qAt[end] > 0.0)
            q = range.q + (range.qAt[end] - range.q) * a;
        out.push_back (designBand (typeOf (range.type, true), hz, range.rangeDb[end] * a, q, range.pivot, rate));
    }
    return out;
}

std::vector<BandCoefficients> positionBands (const Section& section, std::map<std::string, std::string>& values,
                                             double rate)
{
    std::vector<BandCoefficients> out;
    const std::string& value = values[section.name];
    const auto position = std::find_if (section.positions.begin(), section.positions.end(),
                                        [&] (const Section::Position& p) { return p.value == value; });
    // A value that matches no position exactly adds no bands.
    if (position == section.positions.end())
        return out;
    for (const auto& band : position->bands)
        out.push_back (designBand (typeOf (band.type, false), band.hz, band.gainDb, band.q, band.pivot, rate));
    return out;
}
} // namespace

BankBands designBankBands (const std::vector<Section>& sections, std::map<std::string, std::string>& sectionValues,
                           int bank, double hostRate)
{
    BankBands result;
    const double rate = hostRate > 0.0 ? hostRate : 48000.0;
    for (const auto& section : sections)
    {
        // Sections of the other bank are skipped before their value is looked up, so they gain no
        // entry in the map.
        if (bankOf (section) != bank)
            continue;
        std::vector<BandCoefficients> list;
        if (isBandRangeSection (section))
            list = rangeBands (section, sections, sectionValues, rate);
        else if (isBandSetSection (section))
            list = positionBands (section, sectionValues, rate);

        for (const auto& coefficients : list)
        {
            // The set has a fixed size, so surplus bands are counted and not stored: 26 bands give
            // 24 entries and dropped = 2.
            if (result.set.count >= BandSet::maxSections)
            {
                ++result.dropped;
                continue;
            }
            result.set.sections[static_cast<std::size_t> (result.set.count++)] = coefficients;
            result.designed.push_back (coefficients);
        }
    }
    return result;
}
} // namespace vardo::rigplayer
