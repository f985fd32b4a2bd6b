#pragma once

#include "cabinet/Preset.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace cabir
{
// The cabinet preset lists of each family (2 guitar, any other value bass): the twelve
// featured factory presets, the full factory list and the user's preset files.
struct Presets
{
    // The built-in preset text made from the file named resourceName + ".toml", from the
    // guitar set for family 2, else from the bass set; empty when there is none.
    static std::string resourceText (int32_t family, const char* resourceName);

    // The text between `key = "` (its first occurrence anywhere) and the next double quote;
    // the rest of the text when no quote follows; empty when the key is absent. Escapes
    // are not interpreted.
    static std::string quotedValue (const std::string& text, const char* key);

    // The featured presets, labelled with their number among the accepted ones and the
    // short part of their name.
    static PresetList buildTop12 (int32_t family);

    // Every factory preset with its name and style, in list order.
    static PresetList buildFactory (int32_t family);

    // The cached lists. The first call builds both families (bass first) once for the
    // life of the process; the lists never change afterwards, so indices stay valid.
    static const PresetList& top12 (int32_t family);
    static const PresetList& factory (int32_t family);

    // The presets of the family in the "*.toml" files directly inside folder, by name in
    // natural order ignoring case. A missing folder gives an empty list; files that do not
    // read or belong to the other family are left out.
    static PresetList scanFolder (int32_t family, const std::filesystem::path& folder);

    // Where the cab builder keeps the family's user presets below the documents folder:
    // Quarrybell/Calder Guitar Cab Builder/Presets or Quarrybell/Calder Bass Cab Builder/Presets.
    static std::filesystem::path userFolder (int32_t family, const std::filesystem::path& documents);

    // scanFolder of the family's user preset folder in the user's documents, read afresh on
    // every call. Needs JUCE (tw_cabinet) for the documents folder.
    static PresetList user (int32_t family);
};
} // namespace cabir
