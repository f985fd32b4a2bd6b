#pragma once

#include "devtools/Gallery.h"

#include <optional>
#include <vector>

namespace tonewell::devtools
{
// Points the product data folders at a folder of the gallery's own and puts the old ones back.
class DataHome
{
public:
    explicit DataHome (const juce::File& folder);
    ~DataHome();

private:
    static constexpr const char* names[] = { "TONEWELL_APP_SUPPORT", "XDG_DATA_HOME" };
    std::vector<std::optional<juce::String>> previous;
};

// What one channel of the picture packs offers.
struct ChannelLook
{
    juce::String channel;
    int knobs;
    bool switches;
};

// Writes a picture pack for every capture of the product's channels into its Devices folder
// under the data home in force (three, two, five and six knobs in turn); the looks in channel
// order, none for a product that is no amp.
std::vector<ChannelLook> writeChannelPacks (const juce::String& product);

// The channel layout of the consoles: MossdenAmp and BrassLarkAmp over a set of device packs
// written for the pictures (three, two, five and six knobs; a boost toggle with a three-way
// voice, a bright toggle, a numbered gain switch under one legend, no switches), one
// picture per channel.
void consoleChannelStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
