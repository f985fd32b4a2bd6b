#pragma once

#include "mossden/StarField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tonewell::mossden
{
// The CPU sky: the star field drawn with the 2-D graphics API behind the cockpit glass,
// stepped on the display's vertical blank while visible. Clicks pass through to the editor.
// Message thread.
class Space : public juce::Component
{
public:
    Space();
    ~Space() override;

    // Written by the editor's lever and steer callbacks; the tick reads them.
    float flight = 0, steer = 0;
    // The windshield in the component's coordinates; empty: the whole component.
    juce::Rectangle<float> window { 0, 31, 1368, 210 };
    StarField field;
    TickClock ticks;
    // Seconds of a monotonic clock; tests may replace it.
    std::function<double()> clock;

    // One vertical-blank step: advances and repaints while visible.
    void tick();
    // Stops the vertical-blank callbacks (before the editor takes the sky apart).
    void detachVBlank();

    void paint (juce::Graphics& g) override;

private:
    std::unique_ptr<juce::VBlankAttachment> vblank;
};
} // namespace tonewell::mossden
