#pragma once

#include "devices/DeviceLibrary.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace tonewell
{
// The live shot's options, read once from the TONEWELL_LIVE_SHOT_* variables. Values that
// make no sense change nothing (or, for the scale, give the smallest scale).
struct LiveShotOptions
{
    using Entry = device::DeviceLibrary::Entry;
    using Tree = device::DeviceLibrary::Tree;

    int width = 0;        // design width to show; 0 keeps the window's
    juce::String pack;    // the channel to show ("Family Label" or "Family"); empty: Crunch
    bool glyphs = false;
    bool open = false;
    int picture = -1;     // picture mode 0..7; -1 keeps the mode
    bool comp = false;
    bool drive = false;
    float scale = 2.0f;   // pixels per design unit, 1..8

    // `get` answers a variable's text (empty when unset).
    static LiveShotOptions read (const std::function<juce::String (const char* name)>& get);
    static LiveShotOptions fromEnvironment();

    static float parseScale (const juce::String& text, bool isSet);
    static int parsePicture (const juce::String& text);

    // The pack to show, -1 for none. With a PACK text: the last pack of the first family list
    // whose "family label" equals it (ignoring case), else the default channel of the first
    // family named by it. Without one: the last "Crunch" channel of the selected pack's family.
    static int choosePack (const Tree& tree, const juce::String& packText, int selected,
                           const std::function<int (const Entry&)>& defaultChannel);
};
} // namespace tonewell
