#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// A level meter over -60..+6 dB: a 26-segment bar, or `dotCount` dots. Rises at once and
// falls 1.3 dB per tick. Ignores clicks; a 30 Hz timer reads the level (dB) for its whole
// life and repaints when the lit segments or dots differ from the painted ones. Message
// thread.
class SegmentMeter : public juce::Component, public juce::Timer
{
public:
    explicit SegmentMeter (std::function<float()> levelDb);
    ~SegmentMeter() override;

    int dotCount = 0;
    float dotSize = 0.0f;

    float shownLevel() const noexcept { return shown; }
    // 0..1 of the meter lit for a level.
    static float fillOf (float levelDb) noexcept;
    // Colour of a position t (0 bottom .. 1 top).
    static juce::Colour colourAt (float t) noexcept;
    // Segments 1..26 lit for a level (the bar form).
    static int litSegments (float levelDb) noexcept;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    // Segments (or dots, in the dot form) a paint lights for a level.
    int lit (float levelDb) const noexcept;

    std::function<float()> level;
    float shown = -90.0f;
    int paintedLit = -1;  // what the last paint lit; -1 before the first
    int paintedDots = -1; // and in which form
};
} // namespace tonewell::face
