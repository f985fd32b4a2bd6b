#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace tonewell
{
// The lit plate under a guard block's rail: it glows with a live level (0..1), shows the
// block's value as a number and a dot while the audio thread reports that the block acted.
// It polls 20 times a second and repaints only on a visible change. A press clears the
// activity flag; a click on the number runs `onValueClick`, anywhere else `onClick`.
// Message thread; the level source and the flag read atomics the audio thread writes.
class GuardLamp : public juce::Component,
                  private juce::Timer
{
public:
    GuardLamp (std::function<float()> level, std::atomic<bool>& activity, juce::RangedAudioParameter* onParameter);
    ~GuardLamp() override;

    juce::Rectangle<int> textBounds() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    // One poll of the feeds (the timer's work; tests call it directly).
    void poll() { timerCallback(); }

    float getShownLevel() const noexcept { return shownLevel; }
    bool getShownActivity() const noexcept { return shownActivity; }
    const juce::String& getShownText() const noexcept { return shownText; }

    std::function<void (juce::Point<int>)> onClick;
    std::function<juce::String()> valueText;
    std::function<void()> onValueClick;

private:
    void timerCallback() override;
    bool isOn() const;

    juce::RangedAudioParameter* onParameter;
    std::function<float()> level;
    std::atomic<bool>& activity;
    float shownLevel = 0.0f;
    bool shownActivity = false;
    bool shownOn = true;
    juce::String shownText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuardLamp)
};
} // namespace tonewell
