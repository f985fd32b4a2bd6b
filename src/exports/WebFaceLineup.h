#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tonewell::face
{
class Console;

// What an amp offers and how its face is coloured, for the web-face document: "lineup"
// (channels with their devices, knobs, switches and channel faces, cabinets, delay),
// "boostLevel" and "look". Reads the product's channel table and rig and the console; the
// channel faces' tone curves are written as sprites through the console. Message thread.
class WebFaceLineup
{
public:
    static juce::var lineup (Console& console, const juce::File& folder);
    static juce::var boostLevel (const Console& console);
    static juce::var look (const Console& console);

    static juce::var channel (Console& console, const juce::File& folder, int index, bool reverbPresent, bool delayPresent);
    static juce::var channelFace (Console& console, const juce::File& folder, int index);
    static juce::var cabinets (const Console& console);
    static juce::String defaultCabinet (const Console& console);
    // The curve icon of a tone place: twice the label box, the curve centred in it.
    static juce::Image toneIcon (const std::vector<float>& curve, juce::Rectangle<float> label, float curveHeight,
                                 juce::Colour ink);
    // A name of the list at the default rounded half to even; empty outside the list.
    static juce::String nameAt (const juce::StringArray& names, float value);
};
} // namespace tonewell::face
