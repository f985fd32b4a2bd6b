/*
 * Collects the positions at which a device was captured and pulls a drive value onto the nearest
 * one. Positions are kept in units of the control's scale, so snapping multiplies the 0..1 value
 * up, compares, and divides back down.
 */
#include "console/CaptureSnap.h"

#include "devices/RigRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tonewell::face
{
namespace
{
// The whole text must be a finite number: trailing characters, as in "5 dB", make it fail.
bool numberIn (const std::string& text, double& number)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    number = std::strtod (text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite (number);
}

void addPosition (std::vector<double>& positions, const std::string& text)
{
    double number = 0.0;
    if (numberIn (text, number) && std::find (positions.begin(), positions.end(), number) == positions.end())
        positions.push_back (number);
}
} // namespace

GainSteps gainStepsOf (const vardo::rigplayer::Rig* rig)
{
    if (rig == nullptr)
        return {};
    for (const auto& control : rig->captures.controls)
    {
        // The first control that passes decides the result, even if no positions are found for it;
        // later gain controls are not consulted.
        if (control.role != vardo::rigplayer::ControlRole::Gain || control.name.empty() || control.sweep <= 0)
            continue;
        GainSteps steps { control.sweep, {} };
        for (const auto& capture : rig->captures.captures)
            if (const auto found = capture.settings.find (control.name); found != capture.settings.end())
                addPosition (steps.positions, found->second);
        // The control's own value list is only a fallback for when no capture gives a number.
        if (steps.positions.empty())
            for (const auto& value : control.values)
                addPosition (steps.positions, value);
        return steps;
    }
    return {};
}

float snapToCapture (float value, const GainSteps& steps)
{
    const float v = std::clamp (value, 0.0f, 1.0f);
    if (steps.scale <= 0 || steps.positions.empty())
        return v;
    // With scale 10 and positions 0, 5 and 10, a value of 0.62 becomes 6.2, is nearest to 5 and
    // returns 0.5.
    const double scaled = static_cast<double> (v) * steps.scale;
    double best = steps.positions.front();
    for (const double p : steps.positions)
        if (std::abs (p - scaled) < std::abs (best - scaled))
            best = p;
    return static_cast<float> (best / steps.scale);
}
} // namespace tonewell::face
