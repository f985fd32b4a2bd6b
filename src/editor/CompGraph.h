#pragma once

#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class ProcessorFace;

// The compressor's scrolling history: input level (filled), wet and mixed levels, the gain
// reduction in a top strip, and the threshold line, which can be dragged (one undo step).
// While it is showing it asks the chain for the history and copies the ring 30 times a
// second; entries that may have been overwritten during the copy are dropped, not drawn.
// Message thread; the ring is written by the audio thread.
class CompGraph : public juce::Component,
                  private juce::Timer
{
public:
    struct Entry
    {
        float input = 0.0f;
        float mixed = 0.0f;
        float reductionDb = 0.0f;
        float wet = 0.0f;
        bool joined = false;
    };

    explicit CompGraph (ProcessorFace& processor);
    ~CompGraph() override;

    // Copies the newest entries of the ring (see the class comment).
    void pullHistory();
    // Writes the showing state into the processor's request flag and pulls when showing.
    void refresh();

    // Plot area: top y 34 and its height for the current size.
    float plotHeight() const;
    // y of a level in dB on the plot (0 dB at the top, -48 at the bottom).
    float yForDb (float db) const;
    float thresholdY() const;

    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    int getValidCount() const noexcept { return validCount; }
    std::uint32_t getCounter() const noexcept { return counter; }
    // The reduction of the newest entry (0 when none is held).
    float newestReduction() const;
    // The strongest reduction of the newest `count` entries (0 when none).
    float recentReduction (int count) const;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (juce::Point<int>)> onRightClick;
    // Replaces Component::isShowing when set (tests and off-screen pictures).
    std::function<bool()> isShownHook;

private:
    void timerCallback() override;
    bool shown();

    ProcessorFace* processor;
    juce::RangedAudioParameter* amount = nullptr;
    juce::RangedAudioParameter* character = nullptr;
    juce::RangedAudioParameter* threshold = nullptr;
    juce::RangedAudioParameter* power = nullptr;
    std::unique_ptr<PolledAttachment> amountAttachment;
    std::unique_ptr<PolledAttachment> characterAttachment;
    std::unique_ptr<PolledAttachment> powerAttachment;
    std::unique_ptr<PolledAttachment> thresholdAttachment;
    std::vector<Entry> entries;
    int validCount = 0;
    std::uint32_t counter = 0;
    std::uint32_t seenCounter = 0;
    bool dragging = false;
    bool armed = false;
    float grabOffset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompGraph)
};
} // namespace tonewell
