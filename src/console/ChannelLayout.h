#pragma once

#include "console/ConsolePlaces.h"
#include "face/ConsoleLayout.h"
#include "products/Rig.h"

#include <vector>

namespace tonewell
{
class ProcessorFace;
}

namespace tonewell::face
{
// What the face shows for one channel of an amp: which keys stand for the device's
// switches, and where the knobs, keys, group legends, curves and key frame sit on the
// stage. Pure: reads the rig, changes nothing. Message thread (the rig is).
class ChannelLayout
{
public:
    static constexpr int keySlotCount = 8;
    static constexpr int firstSwitchSlot = 2; // slots 0 and 1 are the HPF and LPF keys

    // What one channel offers the face.
    struct Channel
    {
        juce::StringArray knobNames;
        juce::StringArray knobIds; // one per knob name; empty where the knob has none
        std::vector<vardo::rigplayer::Section> tones; // entry i belongs to knob i
        std::vector<channels::Rig::SelectorSetting> switches;
    };

    static Channel channelOf (const channels::Rig& rig, int channel);

    // The keys of a channel: its switches on the free slots 2 to 7 (the boost switch
    // belongs to the product's boost key; a switch whose keys do not all fit gets none),
    // then one key per slot the product owns, with that slot's caption.
    static std::vector<KeyControl> controlsFor (const std::vector<channels::Rig::SelectorSetting>& switches,
                                                const bool (&keyOwned)[keySlotCount],
                                                const juce::String (&keyCaptions)[keySlotCount]);
    static std::vector<KeyControl> controlsFor (const channels::Rig& rig, int channel,
                                                const bool (&keyOwned)[keySlotCount],
                                                const juce::String (&keyCaptions)[keySlotCount]);

    // A switch key is lit while the device's selector stands at the key's choice; a
    // missing selector stands at 0. A key the product owns is never lit from here.
    static bool isLit (ProcessorFace& processor, const KeyControl& control);

    // The caption a key slot keeps for its control: the group's name before the caption.
    static juce::String keyCaption (const KeyControl& control);

    // Where everything of the channel sits, with the keys of `controls`.
    static ConsoleLayout placesFor (const ConsolePlaces& places, const Channel& channel,
                                    const std::vector<KeyControl>& controls);
    static ConsoleLayout placesFor (const ConsolePlaces& places, const channels::Rig& rig, int channel,
                                    const std::vector<KeyControl>& controls);

private:
    static void addToggle (std::vector<KeyControl>& out, const channels::Rig::SelectorSetting& s, int slot);
    static void addChoices (std::vector<KeyControl>& out, const channels::Rig::SelectorSetting& s, const std::vector<int>& slots);
    static void placeKnobs (ConsoleLayout& layout, const ConsolePlaces& places, const Channel& channel);
    static void placeFilterKeys (ConsoleLayout& layout, const ConsolePlaces& places);
    static void placeControlKeys (ConsoleLayout& layout, const ConsolePlaces& places, const std::vector<KeyControl>& controls,
                                  const std::vector<juce::Point<float>>& centres);
    static void placeGroups (ConsoleLayout& layout, const ConsolePlaces& places, const std::vector<KeyControl>& controls,
                             const std::vector<juce::Point<float>>& centres);
    static void placeKeyFrame (ConsoleLayout& layout, const ConsolePlaces& places, const std::vector<juce::Point<float>>& centres);
};
} // namespace tonewell::face
