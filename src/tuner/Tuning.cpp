/*
 * Holds the tunings and their labels in two constant tables and answers lookups by row, group or
 * id. Rows are indices into the whole table, with the guitar group first and the bass group after
 * it. Bad rows and ids fall back to a valid row, so callers need no error path.
 */
#include "Tuning.h"

#include <cmath>
#include <cstring>

namespace tonewell::tuner
{
namespace
{
// Row order matters: each group must stay contiguous and agree with tuningGroupFirstRow() and
// tuningGroupRowCount(). Adding a row also means changing tuningRowCount, which sizes both tables.
constexpr Tuning table[tuningRowCount] = {
    { "guitar", "Guitar standard", 6, { 40, 45, 50, 55, 59, 64 } },
    { "guitar-drop-d", "Guitar drop D", 6, { 38, 45, 50, 55, 59, 64 } },
    { "guitar-half-down", "Guitar half step down", 6, { 39, 44, 49, 54, 58, 63 } },
    { "guitar-whole-down", "Guitar whole step down", 6, { 38, 43, 48, 53, 57, 62 } },
    { "bass-4", "Bass 4 strings", 4, { 28, 33, 38, 43, 0, 0 } },
    { "bass-5", "Bass 5 strings", 5, { 23, 28, 33, 38, 43, 0 } },
    { "bass-6", "Bass 6 strings", 6, { 23, 28, 33, 38, 43, 48 } },
    { "bass-drop-d", "Bass drop D", 4, { 26, 33, 38, 43, 0, 0 } },
    { "bass-half-down", "Bass half step down", 4, { 27, 32, 37, 42, 0, 0 } },
};

struct Labels
{
    const char* id;
    const char* menu;
    const char* shortLabel;
};

// Matched by id, not by position, so an id changed in the tuning table has to change here as well.
constexpr Labels labels[tuningRowCount] = {
    { "guitar", "Standard", "STANDARD" },
    { "guitar-drop-d", "Drop D", "DROP D" },
    { "guitar-half-down", "Half step down", "HALF DOWN" },
    { "guitar-whole-down", "Whole step down", "WHOLE DOWN" },
    { "bass-4", "4 strings", "4 STR" },
    { "bass-5", "5 strings", "5 STR" },
    { "bass-6", "6 strings", "6 STR" },
    { "bass-drop-d", "Drop D", "DROP D" },
    { "bass-half-down", "Half step down", "HALF DOWN" },
};
} // namespace

const Tuning& tuningRow (int row) noexcept
{
    // The reference points into static storage, so callers may keep it or the row's id pointer.
    return table[row >= 0 && row < tuningRowCount ? row : 0];
}

int tuningGroupFirstRow (bool bassGroup) noexcept
{
    return bassGroup ? 4 : 0;
}

int tuningGroupRowCount (bool bassGroup) noexcept
{
    return bassGroup ? 5 : 4;
}

int tuningRowForId (const std::string& id, bool bassGroup) noexcept
{
    const int first = tuningGroupFirstRow (bassGroup);
    // Searches only the product's own group: "bass-4" asked for with bassGroup false finds nothing
    // and gives row 0.
    for (int row = first; row < first + tuningGroupRowCount (bassGroup); ++row)
        if (id == table[row].id)
            return row;
    return first;
}

std::pair<const char*, const char*> tuningLabels (const char* id, const char* fallback) noexcept
{
    if (id != nullptr)
        for (const auto& entry : labels)
            if (std::strcmp (entry.id, id) == 0)
                return { entry.menu, entry.shortLabel };
    // A null id ends here too; the fallback pointer is handed back as it came, so its lifetime is
    // the caller's concern.
    return { fallback, fallback };
}

double noteHz (double midiNote, double referenceHz) noexcept
{
    // Twelve equal semitones to the octave: note 40 at 440 Hz is 29 semitones below A, about 82.41
    // Hz. Fractional notes work as well.
    return referenceHz * std::pow (2.0, (midiNote - 69.0) / 12.0);
}
} // namespace tonewell::tuner
