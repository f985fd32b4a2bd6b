#pragma once

#include <cstdint>

namespace tonewell::tuner
{
// One string of a polyphonic reading.
struct StringReading
{
    // 0 nothing, 1 possibly sounding but sharing its partials with another string,
    // 2 measured within +-100 cents, 3 measured but further away.
    uint8_t state = 0;
    float cents = 0.0f;    // deviation from the open-string target
    float hz = 0.0f;       // measured frequency
    float targetHz = 0.0f; // open-string target
    float centsSd = 0.0f;  // standard deviation of `cents`
    float levelDb = -200.0f;
};

// The polyphonic analyser's result for every string of the tuning. The published copy is
// written whole when an analysis finishes and read in place on the message thread.
struct Reading
{
    int32_t stringCount = 0;
    StringReading strings[6];
    float windowMs = 0.0f; // > 0 marks a valid reading
    double endTimeSec = 0.0;
    int32_t onsetCount = 0; // which pluck the reading belongs to
    uint8_t singleString = 0;
};
} // namespace tonewell::tuner
