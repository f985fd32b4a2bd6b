#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
// Counts the repaints that reach a component, and lets them through. Every repaint of a
// visible component, and of any child it holds, goes through its cached image, so the count
// needs no window: on the X server the tests share, another test's window passing over a
// window of ours would have it painted again.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (juce::Component& c) : owner (c) {}

    // Puts a counter on `component`, which owns it, and makes the component visible.
    static RepaintCounter& attachTo (juce::Component& component)
    {
        auto* counter = new RepaintCounter (component);
        component.setCachedComponentImage (counter);
        component.setVisible (true);
        return *counter;
    }

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        ++asked;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override { return invalidateAll(); }
    void releaseResources() override {}

    juce::Component& owner;
    int asked = 0;
};
} // namespace testsupport
