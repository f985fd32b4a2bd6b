/*
 * Pins the texts and order of the choice lists and samples the factory IR table against literals
 * written here. An entry is identified by its index, so swapping two entries fails just as
 * renaming one does. Titles are compared with the table row by row, then a few rows of both are
 * held to fixed values.
 */
#include "constants/ChoiceLists.h"
#include "constants/FactoryIrTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Entries = std::vector<std::string>;

// Copying into standard strings lets one EXPECT_EQ compare size, order and text together and print
// both sides.
Entries entriesOf (const juce::StringArray& list)
{
    Entries result;
    for (const auto& s : list)
        result.push_back (s.toStdString());
    return result;
}

TEST (ChoiceLists, EntriesInIndexOrder)
{
    const struct
    {
        const char* name;
        const juce::StringArray& list;
        Entries entries;
    } lists[] = {
        { "gate mute at", tonewell::gateMuteAtChoices, { "Start", "End" } },
        { "gate decay", tonewell::gateDecayChoices, { "Normal", "Metal" } },
        { "eq standard", tonewell::eqStandardChoices, { "Device Tone", "Universal EQ" } },
        { "slopes", tonewell::slopeChoices, { "6", "12", "18", "24", "48" } },
        { "stereo", tonewell::stereoModeChoices, { "Mono", "Stereo", "Stereo Space" } },
        { "delay division",
          tonewell::delayDivisionChoices,
          { "1/1", "1/2.", "1/2", "1/2T", "1/4.", "1/4", "1/4T", "1/8.", "1/8", "1/8T", "1/16.", "1/16", "1/16T" } },
        { "place", tonewell::placeChoices, { "PRE", "POST" } },
        { "reverb type", tonewell::reverbTypeChoices, { "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated" } },
        { "comp attack", tonewell::compAttackChoices, { "Slow", "Med", "Fast" } },
        { "comp release", tonewell::compReleaseChoices, { "Auto", "Fast", "Slow" } },
        { "comp character", tonewell::compCharacterChoices, { "Smooth", "Punchy", "Opto", "FET", "Squash" } },
    };
    for (const auto& l : lists)
    {
        SCOPED_TRACE (l.name);
        EXPECT_EQ (entriesOf (l.list), l.entries);
    }
}

TEST (ChoiceLists, FactoryIrTitlesFollowTheTableRows)
{
    // Asserted before the loop, because StringArray answers an index out of range with an empty
    // string instead of failing.
    ASSERT_EQ (tonewell::factoryIrTitles.size(), 31);
    for (int i = 0; i < tonewell::factoryIrCount; ++i)
        EXPECT_EQ (tonewell::factoryIrTitles[i], tonewell::factoryIrTable[(size_t) i].title);

    // The loop above compares two lists with each other and would pass if a row moved in both;
    // these literals would not.
    EXPECT_EQ (tonewell::factoryIrTitles[0], "COPPER KETTLE");
    EXPECT_EQ (tonewell::factoryIrTitles[29], "RED GIANT");
    EXPECT_EQ (tonewell::factoryIrTitles[30], "PULSAR BEAM");
    EXPECT_EQ (tonewell::factoryIrTitles.indexOf ("DARK MATTER"), 21);
}

TEST (FactoryIrTable, RowsCarryGroupAndFile)
{
    // The number in a file name is no row index: row 20 has 21, row 21 starts the next group at
    // 02, and row 24 has 06, so the offset shifts even within a group.
    const struct
    {
        int row;
        std::string group, title, file;
    } rows[] = {
        { 0, "Other", "COPPER KETTLE", "01-copper-kettle.wav" },
        { 1, "Other", "IRON LANTERN", "02-iron-lantern.wav" },
        { 20, "Other", "DILL SEED", "21-dill-seed.wav" },
        { 21, "Vertical 212", "DARK MATTER", "02-dark-matter.wav" },
        { 24, "Vertical 212", "CORONAL FLARE", "06-coronal-flare.wav" },
        { 29, "Vertical 212", "RED GIANT", "11-red-giant.wav" },
        { 30, "Vertical 212", "PULSAR BEAM", "12-pulsar-beam.wav" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.row);
        const auto& entry = tonewell::factoryIrTable[(size_t) r.row];
        EXPECT_EQ (entry.group, r.group);
        EXPECT_EQ (entry.title, r.title);
        EXPECT_EQ (entry.file, r.file);
    }
}
} // namespace
