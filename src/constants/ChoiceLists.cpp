/*
 * Defines the choice lists, in which an entry's position is its meaning: inserting or reordering
 * entries changes what an existing index selects. All are literal except the impulse response
 * titles, which are copied from the factory table during start-up.
 */
#include "constants/ChoiceLists.h"

#include "constants/FactoryIrTable.h"

namespace tonewell
{
namespace
{
// The factory table is constant-initialised, so reading it here at start-up is safe.
juce::StringArray titlesOfFactoryIrs()
{
    juce::StringArray titles;
    // A row without a title still adds an empty string, so title i always belongs to table row i.
    for (const auto& row : factoryIrTable)
        titles.add (row.title != nullptr ? juce::String (row.title) : juce::String());
    return titles;
}
} // namespace

const juce::StringArray gateMuteAtChoices { "Start", "End" };
const juce::StringArray gateDecayChoices { "Normal", "Metal" };
const juce::StringArray eqStandardChoices { "Device Tone", "Universal EQ" };
const juce::StringArray slopeChoices { "6", "12", "18", "24", "48" };
const juce::StringArray factoryIrTitles = titlesOfFactoryIrs();
const juce::StringArray stereoModeChoices { "Mono", "Stereo", "Stereo Space" };
// "1/1" stands alone; each later value has dotted, plain and triplet forms in that order, so the
// dotted ones sit at 1, 4, 7 and 10.
const juce::StringArray delayDivisionChoices { "1/1", "1/2.", "1/2", "1/2T", "1/4.", "1/4", "1/4T",
                                               "1/8.", "1/8", "1/8T", "1/16.", "1/16", "1/16T" };
const juce::StringArray placeChoices { "PRE", "POST" };
const juce::StringArray reverbTypeChoices { "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated" };
const juce::StringArray compAttackChoices { "Slow", "Med", "Fast" };
// "Fast" is index 1 here but 2 in the attack list, so an index cannot be carried from one to the
// other.
const juce::StringArray compReleaseChoices { "Auto", "Fast", "Slow" };
const juce::StringArray compCharacterChoices { "Smooth", "Punchy", "Opto", "FET", "Squash" };
const juce::StringArray filterModeChoices { "LP", "BP" };
const juce::StringArray filterDirectionChoices { "Up", "Down" };
const juce::StringArray filterRangeChoices { "Low", "Mid", "High" };
} // namespace tonewell
