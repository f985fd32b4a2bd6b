#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tonewell::tuner
{
// One row of the tuning table: open-string MIDI notes (69 = A at the reference pitch),
// lowest string first; entries past `count` are 0.
struct Tuning
{
    const char* id = nullptr;
    const char* label = nullptr;
    uint32_t count = 0;
    int32_t notes[6] {};
};

constexpr int tuningRowCount = 9;

// Row of the whole table (0..8); out-of-range rows give row 0.
const Tuning& tuningRow (int row) noexcept;

// Rows 0..3 are the guitar group, 4..8 the bass group.
int tuningGroupFirstRow (bool bassGroup) noexcept;
int tuningGroupRowCount (bool bassGroup) noexcept;

// Index in the whole table of the first row of the group whose id equals `id` exactly;
// an empty or unknown id (or one of the other group) gives the group's first row.
int tuningRowForId (const std::string& id, bool bassGroup) noexcept;

// (menu label, short label) of a tuning id, or (fallback, fallback) for an unknown id.
std::pair<const char*, const char*> tuningLabels (const char* id, const char* fallback) noexcept;

// Pitch of a MIDI note for a given A (note 69).
double noteHz (double midiNote, double referenceHz) noexcept;
} // namespace tonewell::tuner
