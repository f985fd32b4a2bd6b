#pragma once

#include "devices/RigRecords.h"

#include <map>
#include <string>
#include <vector>

namespace vardo::rigplayer
{
// The two captures around a sweep position, their crossfade weight and the level offset
// beyond the captured range.
struct CapturePair
{
    struct Entry
    {
        int capture = -1;
        double position = 0.0;
    };

    std::vector<Entry> entries; // ascending positions
    int lower = -1;
    int upper = -1;
    double mix = 0.0; // weight of the upper capture
    double offsetDb = 0.0;
    int captureA = -1;
    int captureB = -1;
    double position = 0.0;
};

// A copy of the text without white space at both ends.
std::string trimmed (const std::string& text);
// Value texts count as numbers only when, trimmed, they are 1 to 6 decimal digits.
bool numberOfText (const std::string& text, int& number);

const Capture* findCaptureBySettings (const std::vector<Capture>& captures, const std::map<std::string, std::string>& values);
std::string offLabelOf (const Control& control);

CapturePair findCapturePair (const CaptureSet& set, const std::map<std::string, std::string>& values,
                             const std::string& sweepName, double position, double pickCenter, double pickSmoothing,
                             double overrunDbPerStep);
// Weight of the upper capture at the local fraction between two captured positions.
double pickWeight (double fraction, double pickCenter, double pickSmoothing);
} // namespace vardo::rigplayer
