/*
 * Finds the captures to play for a set of control values. With a sweep control, findCapturePair
 * gathers the captures that agree on the other controls, orders them by sweep number and picks the
 * two around the position, with pickWeight giving their blend; without one it looks for a single
 * exact match. offLabelOf supplies a start value for a control. The functions keep no state, and a
 * result of -1 or nullptr means no capture was found.
 */
#include "devices/CaptureSearch.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vardo::rigplayer
{
namespace
{
bool isSpace (char c)
{
    // The cast keeps bytes above 127 from reaching isspace as negative values, which it does not
    // allow.
    return std::isspace (static_cast<unsigned char> (c)) != 0;
}

std::string textOr (const std::map<std::string, std::string>& map, const std::string& key)
{
    const auto found = map.find (key);
    return found == map.end() ? std::string() : found->second;
}

bool isOffText (const std::string& value)
{
    std::string text = trimmed (value);
    for (auto& c : text)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return text.empty() || text == "0" || text == "no" || text == "off" || text == "false";
}

// Whether a capture agrees with the current values on every control but the sweep.
bool matchesOtherControls (const Capture& capture, const CaptureSet& set,
                           const std::map<std::string, std::string>& values, const std::string& sweepName)
{
    // A control missing from a map reads as empty text, so it matches one that is missing from, or
    // empty in, the other.
    for (const auto& control : set.controls)
        if (control.name != sweepName && textOr (capture.settings, control.name) != textOr (values, control.name))
            return false;
    return true;
}

std::vector<CapturePair::Entry> sweepEntries (const CaptureSet& set, const std::map<std::string, std::string>& values,
                                              const std::string& sweepName)
{
    std::vector<CapturePair::Entry> entries;
    for (std::size_t i = 0; i < set.captures.size(); ++i)
    {
        const auto& capture = set.captures[i];
        const auto setting = capture.settings.find (sweepName);
        int number = 0;
        if (setting == capture.settings.end() || ! numberOfText (setting->second, number))
            continue;
        if (! matchesOtherControls (capture, set, values, sweepName))
            continue;
        // The first capture with a given number wins. Keeping positions distinct also keeps the
        // division by high - low in findCapturePair away from zero.
        const bool taken = std::any_of (entries.begin(), entries.end(), [number] (const CapturePair::Entry& e)
                                        { return std::lround (e.position) == number; });
        if (! taken)
            entries.push_back ({ static_cast<int> (i), static_cast<double> (number) });
    }
    std::sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) { return a.position < b.position; });
    return entries;
}

std::string nearestGainValue (const Control& control)
{
    std::vector<std::pair<std::string, int>> numeric;
    for (const auto& value : control.values)
    {
        int number = 0;
        if (numberOfText (value, number))
            numeric.emplace_back (value, number);
    }
    if (numeric.empty())
        return control.values.front();
    // Aims at the middle of the sweep, or of the lowest and highest value when there is no sweep:
    // 2 and 8 give 5. The halving drops fractions, and on a tie the earlier value wins, so 4 beats
    // 6 when listed first.
    long long mid = control.sweep;
    if (control.sweep <= 0)
    {
        const auto [low, high] = std::minmax_element (numeric.begin(), numeric.end(),
                                                      [] (const auto& a, const auto& b) { return a.second < b.second; });
        mid = static_cast<long long> (low->second) + high->second;
    }
    mid /= 2;
    std::string choice = control.values.front();
    long long best = 1LL << 30;
    for (const auto& [text, number] : numeric)
    {
        const long long distance = std::llabs (number - mid);
        if (distance < best)
        {
            best = distance;
            choice = text;
        }
    }
    return choice;
}
} // namespace

std::string trimmed (const std::string& text)
{
    auto first = text.begin();
    auto last = text.end();
    while (first != last && isSpace (*first))
        ++first;
    while (last != first && isSpace (*(last - 1)))
        --last;
    return std::string (first, last);
}

bool numberOfText (const std::string& text, int& number)
{
    const std::string digits = trimmed (text);
    // Six digits at most, 999999, cannot overflow an int. On failure number keeps its old value.
    if (digits.empty() || digits.size() > 6)
        return false;
    int value = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    number = value;
    return true;
}

const Capture* findCaptureBySettings (const std::vector<Capture>& captures, const std::map<std::string, std::string>& values)
{
    // The maps must be equal as a whole: an extra or missing control is a mismatch, unlike in
    // matchesOtherControls.
    for (const auto& capture : captures)
        if (capture.settings == values)
            return &capture;
    return nullptr;
}

std::string offLabelOf (const Control& control)
{
    if (control.values.empty())
        return {};
    if (control.role == ControlRole::Boost)
    {
        for (const auto& value : control.values)
            if (isOffText (value))
                return value;
        return control.values.front();
    }
    if (control.role == ControlRole::Gain)
        return nearestGainValue (control);
    return control.values.front();
}

double pickWeight (double fraction, double pickCenter, double pickSmoothing)
{
    const double c = std::clamp (pickCenter, 0.01, 0.99);
    const double s = std::clamp (pickSmoothing, 0.0, 1.0);
    // The blend zone reaches c * s below the centre and (1 - c) * s above it, and the weight is
    // 0.5 at the centre. With c = 0.5 and s = 0.5, fraction 0.4 gives 0.15 * 0.5 / 0.25 = 0.3 and
    // fraction 0.2 gives 0. Smoothing 0 makes a hard switch at the centre.
    const double below = c * s;
    const double above = (1.0 - c) * s;
    if (below == 0.0 && above == 0.0)
        return fraction < c ? 0.0 : 1.0;
    if (fraction < c)
        return below == 0.0 ? 0.0 : std::clamp ((fraction - (c - below)) * 0.5 / below, 0.0, 0.5);
    return above == 0.0 ? 1.0 : std::clamp (0.5 + (fraction - c) * 0.5 / above, 0.5, 1.0);
}

CapturePair findCapturePair (const CaptureSet& set, const std::map<std::string, std::string>& values,
                             const std::string& sweepName, double position, double pickCenter, double pickSmoothing,
                             double overrunDbPerStep)
{
    CapturePair pair;
    pair.position = position;
    if (sweepName.empty())
    {
        if (const auto* capture = findCaptureBySettings (set.captures, values))
            pair.captureA = pair.captureB = static_cast<int> (capture - set.captures.data());
        return pair;
    }

    pair.entries = sweepEntries (set, values, sweepName);
    if (pair.entries.empty())
        return pair;

    const int last = static_cast<int> (pair.entries.size()) - 1;
    const double first = pair.entries.front().position;
    const double end = pair.entries.back().position;
    // Outside the captured range the end capture plays alone and the level makes up the
    // difference: last entry 10, position 12 and 0.5 dB per step give +1 dB. For a lone entry
    // first equals end, so these two branches cover it.
    if (position <= first)
    {
        pair.lower = pair.upper = 0;
        pair.offsetDb = overrunDbPerStep * (position - first);
    }
    else if (position >= end)
    {
        pair.lower = pair.upper = last;
        pair.offsetDb = overrunDbPerStep * (position - end);
    }
    else
    {
        int j = 0;
        // On a captured position the pair starts there: with entries 0, 5 and 10, position 5 gives
        // 5 and 10 at fraction 0.
        while (j + 1 < last && pair.entries[(size_t) j + 1].position <= position)
            ++j;
        const double low = pair.entries[(size_t) j].position;
        const double high = pair.entries[(size_t) j + 1].position;
        pair.lower = j;
        pair.upper = j + 1;
        pair.mix = pickWeight ((position - low) / (high - low), pickCenter, pickSmoothing);
    }
    pair.captureA = pair.entries[(size_t) pair.lower].capture;
    pair.captureB = pair.entries[(size_t) pair.upper].capture;
    return pair;
}
} // namespace vardo::rigplayer
