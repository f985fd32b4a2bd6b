#pragma once

#include "devices/RigRecords.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The file name a saved capture is offered under: the product, the capture file's own
// name and where the DRIVE knob stood, told as a clock time ("-2h30").
namespace tonewell::face::captureName
{
// The knob position of a capture file as hours on a clock face: the middle of the sweep
// is 12 o'clock and 30 label units are one hour. Taken from the first record of the same
// file, at 0 dB input, whose sweep label is a plain number; 0 when none is, or when the
// span is below 1.
double clockHours (const std::vector<vardo::rigplayer::Capture>& records, const std::string& file,
                   const std::string& sweepName, int span);

// "-<hour>h" with two-digit minutes when they are not 0 ("-9h05", "-12h"); empty for 0 hours.
juce::String clockSuffix (double hours);

// The capture file's name made legal, cut before its last ".".
juce::String baseOf (const juce::String& file);

// <product>-NamA2-<base><suffix>.nam
juce::String fileName (const juce::String& product, const juce::String& file, double hours);
} // namespace tonewell::face::captureName
