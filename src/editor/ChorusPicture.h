#pragma once

#include "chain/ChorusTrace.h"
#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class ProcessorFace;

// The chorus as a circle: an outer ring, an inner circle sized by the amount, the
// modulation phase as a dot (two, L and R a quarter turn apart, in stereo) with a fading
// trail, and a band under it with the crossover frequency, which opens the crossover list.
// While showing it asks the chain for the phase trace and reads it 50 times a second; a
// slot rewritten during the read is dropped. Message thread.
class ChorusPicture : public juce::Component,
                      private juce::Timer
{
public:
    explicit ChorusPicture (ProcessorFace& processor);
    ~ChorusPicture() override;

    // One tick: the request flag follows `showing`; when showing, the trace is read.
    void refresh (bool showing);
    juce::PopupMenu buildCrossoverList() const;
    void chooseCrossover (int id);
    void openCrossoverList();
    juce::Rectangle<int> bandArea() const;
    bool isMono() const;

    int getTraceCount() const noexcept { return traceCount; }
    float getLastPhase() const noexcept { return lastPhase; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (juce::Point<int>)> onClick;
    // Replaces Component::isShowing when set (tests and off-screen pictures).
    std::function<bool()> isShownHook;

private:
    void timerCallback() override;

    ProcessorFace& processor;
    juce::AudioProcessorValueTreeState& state;
    juce::RangedAudioParameter* amount = nullptr;
    juce::RangedAudioParameter* crossover = nullptr;
    std::vector<std::unique_ptr<PolledAttachment>> attachments;
    std::array<dsp::ChorusTrace::Entry, 41> trace {};
    int traceCount = 0;
    float lastPhase = 0.0f;
    std::uint32_t lastCounter = 0;
    bool bandHot = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChorusPicture)
};
} // namespace tonewell
