/*
 * Writes a small rig pack to disk for a test and reads its rig.json back as a library entry. The
 * JSON from delayModel can be dumped into a Model's content; writeFolderPack stores those files
 * and ties them to one gain control; packOf then parses the finished folder, so it has to run
 * after the write.
 */
#pragma once

#include "devices/DeviceLibrary.h"

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Rig packs written by a test: Linear models (pure delays with a gain) and a rig.json
// that ties them to a swept gain control.
namespace rig_pack_test
{
// The lag is used as an index without a check, so it must lie in 0 to length - 1. With lag 3 and
// gain 0.5, weight 3 is 0.5 and the rest are 0: the output is half the input of three samples ago.
inline nlohmann::json delayModel (int lag, float gain, int length = 64)
{
    std::vector<float> taps (static_cast<std::size_t> (length), 0.0f);
    taps[static_cast<std::size_t> (lag)] = gain; // weight i scales the input i samples back
    return { { "version", "0.5.4" },
             { "architecture", "Linear" },
             { "sample_rate", 48000 },
             { "config", { { "receptive_field", length }, { "bias", false } } },
             { "weights", taps } };
}

struct Model
{
    std::string file;
    std::string content; // .nam text (or any bytes)
    std::string gain;    // value of the "gain" control for this capture
    nlohmann::json extra = nlohmann::json::object();
};

inline juce::File writeFolderPack (const juce::File& parent, const juce::String& name, const std::vector<Model>& models,
                                   const std::string& rigId)
{
    const auto folder = parent.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    nlohmann::json files = nlohmann::json::array();
    for (const auto& m : models)
    {
        // An empty file name writes nothing, but the entry still goes into rig.json.
        if (! m.file.empty())
            folder.getChildFile (juce::String::fromUTF8 (m.file.c_str())).replaceWithText (juce::String::fromUTF8 (m.content.c_str()));
        nlohmann::json entry = { { "file", m.file }, { "settings", { { "gain", m.gain } } } };
        // Merged last and only at the top level: a "settings" object in extra replaces the default
        // one whole, gain included.
        entry.update (m.extra);
        files.push_back (entry);
    }
    nlohmann::json values = nlohmann::json::array();
    for (const auto& m : models)
        values.push_back (m.gain);
    const nlohmann::json rig = {
        { "format", "toneset" },
        { "name", name.toStdString() },
        { "rig_id", rigId },
        { "chain", { { { "kind", "nam" }, { "slot", "amp" }, { "files", files },
                       { "controls", { { { "name", "gain" }, { "role", "gain" }, { "values", values } } } } } } }
    };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
    return folder;
}

inline tonewell::device::DeviceLibrary::Pack packOf (const juce::File& folder, juce::int64 modified = 1)
{
    tonewell::device::DeviceLibrary::Pack pack;
    pack.path = folder;
    pack.title = folder.getFileName();
    pack.modified = modified;
    const auto text = folder.getChildFile ("rig.json").loadFileAsString().toStdString();
    bool ok = false;
    // The parse result in ok is not passed on: the caller gets a Pack either way.
    tonewell::device::readRigJson (pack.rigFile, text, &ok);
    return pack;
}
} // namespace rig_pack_test
