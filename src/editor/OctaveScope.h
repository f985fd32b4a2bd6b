#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tonewell
{
class EffectTraces;

// The OCTAVE block's oscilloscope: the outline of the input and the added octave voice over
// about two periods of the voice, triggered on its rising zero crossings so a held note
// stands still, with the played note and the note an octave below named above. While
// showing (and while the octave block is active) it copies the chain's feed 30 times a
// second; samples the writer may have overwritten during the copy are dropped. It takes no
// clicks. The note names are spelt against the tuner's reference pitch, which
// `referenceHz` gives at each paint. Message thread.
class OctaveScope : public juce::Component,
                    private juce::Timer
{
public:
    OctaveScope (EffectTraces& traces, std::function<int()> referenceHz);
    ~OctaveScope() override;

    // Copies the feed and looks for the trigger.
    void pull();
    // Follows the showing state and pulls when showing (the timer's work).
    void refresh (bool nowShowing);
    static juce::String noteName (double hz, double referenceHz);

    int getCount() const noexcept { return count; }
    bool isLocked() const noexcept { return locked; }
    double getNoteHz() const noexcept { return noteHz; }
    double getPeriod() const noexcept { return period; }
    double getWindowStart() const noexcept { return windowStart; }
    double getWindowLength() const noexcept { return windowLength; }
    double getCrossing() const noexcept { return crossing; }
    float getDisplayPeak() const noexcept { return displayPeak; }
    const std::vector<float>& getDrySamples() const noexcept { return drySamples; }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;

    // Replaces Component::isShowing when set (tests and off-screen pictures).
    std::function<bool()> isShownHook;

private:
    void timerCallback() override;
    bool shownNow();
    float interpolated (const std::vector<float>& samples, double position) const;

    EffectTraces& traces;
    std::function<int()> referenceHz;
    std::vector<float> drySamples;
    std::vector<float> octaveSamples;
    std::vector<double> crossings;
    std::vector<float> tops;
    std::vector<float> bottoms;
    int count = 0;
    double rate = 0.0;
    double windowStart = 0.0;
    double windowLength = 0.0;
    double crossing = -1.0;
    double period = 0.0;
    double noteHz = 0.0;
    bool locked = false;
    std::uint32_t lastPublished = 0;
    bool lastTracking = false;
    bool showing = false;
    double rememberedWindow = 0.0;
    float displayPeak = 0.001f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveScope)
};
} // namespace tonewell
