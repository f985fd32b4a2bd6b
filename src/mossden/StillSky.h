#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::mossden
{
// The still sky: the current channel's still picture over the night colour, composed into one
// opaque image once per channel and physical size and drawn one image pixel to one screen
// pixel. Forgets the picture while hidden. Message thread.
class StillSky : public juce::Component
{
public:
    StillSky();
    ~StillSky() override;

    int channel = 0;       // the channel to show (the loader clamps it)
    int cachedChannel = -1;
    juce::Image source, scaled;
    // Set by the editor: the part (own coordinates) that another component draws whole in
    // this paint, left alone here; empty: none.
    std::function<juce::Rectangle<int> (const juce::Graphics&)> leaveOut;

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
};
} // namespace tonewell::mossden
