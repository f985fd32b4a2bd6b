/*
 * Builds small rigs and puts them into a RigPlayer without a device around it. The builders return
 * plain rig data, linearBytes turns a gain into the bytes of a model file, and loadRig fills the
 * player's fields in the order they depend on each other. Tests can then drive the player step by
 * step.
 */
#pragma once

#include "DeviceFixtures.h"
#include "devices/RigPlayer.h"

#include <map>
#include <string>
#include <vector>

// A small rig built in the test: one gain control swept 0..10 with captures at 0, 5 and
// 10, each a one-tap Linear model whose output is exactly its gain times the input.
namespace rig_player_test
{
using namespace vardo::rigplayer;

inline Control gainControl (std::vector<std::string> values, int sweep)
{
    Control control;
    control.name = "Gain";
    control.role = ControlRole::Gain;
    control.values = std::move (values);
    control.sweep = sweep;
    return control;
}

inline Capture capture (const std::string& file, std::map<std::string, std::string> settings, double inputDb = 0.0)
{
    Capture c;
    c.file = file;
    c.settings = std::move (settings);
    c.inputDb = inputDb;
    return c;
}

// Gain swept over captures "0" (a.nam), "5" (b.nam) and "10" (c.nam).
inline Rig sweptRig()
{
    Rig rig;
    rig.kind = RigKind::Nam;
    rig.captures.controls = { gainControl ({ "0", "5", "10" }, 10) };
    rig.captures.captures = { capture ("a.nam", { { "Gain", "0" } }), capture ("b.nam", { { "Gain", "5" } }),
                              capture ("c.nam", { { "Gain", "10" } }) };
    return rig;
}

inline std::vector<std::byte> linearBytes (float gain)
{
    // The dump is held in a named variable because first points into it until the bytes are
    // copied.
    const auto text = devices_test::linearModel ({ gain }).dump();
    const auto* first = reinterpret_cast<const std::byte*> (text.data());
    return std::vector<std::byte> (first, first + text.size());
}

// Loads a rig the way the captured-device block does when a pack is selected.
inline void loadRig (RigPlayer& player, const Rig& rig, RigPlayer::Reader reader = nullptr)
{
    // clear comes first, as it would drop what the lines below set. The rates need one entry per
    // collected file, and update runs last because it works from the state built up here.
    player.clear();
    player.rig = rig;
    player.setupCutFilters();
    player.reader = std::move (reader);
    player.collectModelFiles();
    for (const auto& control : rig.captures.controls)
        player.controlValues[control.name] = offLabelOf (control);
    for (const auto& control : rig.captures.controls)
    {
        // The first gain control with a sweep and at least one numeric value becomes the swept
        // one. It starts at the number of its starting label, 5 for the values 0, 5 and 10, or at
        // 0 if that label is no number.
        int number = 0;
        if (control.role != ControlRole::Gain || control.sweep <= 0)
            continue;
        bool numeric = false;
        for (const auto& value : control.values)
            numeric = numeric || numberOfText (value, number);
        if (! numeric)
            continue;
        player.sweepName = control.name;
        player.sweepSteps = control.sweep;
        player.sweepPosition = numberOfText (player.controlValues[control.name], number) ? number : 0;
        break;
    }
    for (const auto& section : rig.sections)
        player.sectionValues[section.name] = section.defaultValue.empty() ? section.reference : section.defaultValue;
    for (const auto& blend : rig.blends)
        player.blendValues[blend.name] = blend.defaultValue.empty() ? blend.reference : blend.defaultValue;
    player.matches = RigPlayer::Matches::fromCaptures (rig.captures);
    player.fileRates.assign (player.modelFiles.size(), NAN);
    player.publishAlignment();
    player.rigLoaded = true;
    player.update();
}
} // namespace rig_player_test
