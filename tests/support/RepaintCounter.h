#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
// Counts the repaints a component asks for. Every repaint of a visible component goes
// through its cached image, so the count needs no window: on the X server the tests share,
// another test's window passing over a window of ours would have it painted again.
struct RepaintCounter : juce::CachedComponentImage
{
    // Puts a counter on `component`, which owns it, and makes the component visible.
    static RepaintCounter& attachTo (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);
        component.setVisible (true);
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++asked;
        return false; // nothing behind it to pass the repaint on to
    }
    bool invalidate (const juce::Rectangle<int>&) override { return invalidateAll(); }
    void releaseResources() override {}

    int asked = 0;
};
} // namespace testsupport
