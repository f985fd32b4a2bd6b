#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// Impulse-response files offered as cabinets, and the names they are shown under.
namespace tonewell::channels
{
// Files larger than this never enter the list and get no content key.
constexpr juce::int64 maxCabFileBytes = 8388608;

// Keeps existing WAV/AIFF files (not hidden, at most 8 MiB) and sorts them naturally,
// ignoring case: by folder relative to base first when base is given, then by name.
juce::StringArray listAudioFiles (const juce::Array<juce::File>& files, const juce::File& base);

// The file name without extension, with a leading track number ("03 - ") removed.
juce::String tidyCabName (const juce::String& path);

// The tidy name with dashes and underscores as spaces.
juce::String prettyCabName (const juce::String& path);

// The position of name in one of the featured cabinet tables: {kind, index}; kind 0 when
// the table does not hold the name, index -1 when the position is beyond the kind's list.
std::pair<int, int> cabinetSlotText (const juce::String& name, const std::vector<const char*>& table, int kind);

// The featured cabinet names of the bass (kind 1) and guitar (kind 2) lists.
const std::vector<const char*>& featuredCabinetNames (int kind);

// The factory folder, its product set list and the user's shared IR folders (the first
// made when missing, the second only named).
juce::File cabFactoryRoot();
juce::StringArray readCabSetFile (const juce::File& root, const juce::String& name);
juce::File userIrFolder (bool bass);
juce::File userIrFolderPath (bool bass);
} // namespace tonewell::channels
