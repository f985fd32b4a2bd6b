#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
class ProcessorFace;
struct Product;

// Where the audio thread spends its time: one row per stage of the chain with its mean
// and worst share of the block budget, a 12-second graph of the whole chain's load, the
// overrun count, and RESET (clears the peaks) and COPY (a plain-text report). It only
// reads the processor's load report, except that RESET zeroes the peaks.
// Message thread only; the report's fields are atomics written by the audio thread, so a
// row may mix values of different blocks.
class LoadBreakdown : public juce::Component,
                      private juce::Timer
{
public:
    explicit LoadBreakdown (ProcessorFace& processor);
    ~LoadBreakdown() override;

    // Whether the product lists the stage of this report slot.
    static bool stageShown (const Product& product, int stage);
    static int shownStageCount (const Product& product);
    // The stage's name, marked " x2" where the stage runs both channels of a stereo chain.
    juce::String stageName (int stage) const;
    // The text COPY puts on the clipboard.
    juce::String reportText() const;

    // Stops reading the processor for good; the owner calls it when the panel may outlive
    // the processor. The panel then paints nothing and ignores clicks.
    void detach();
    bool isDetached() const noexcept { return detached; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void timerCallback() override;

    juce::Colour textColour;
    juce::Colour dimColour;
    juce::Colour mutedColour;

    // Where COPY sends the report; the system clipboard unless replaced.
    std::function<void (const juce::String&)> copyText;

    int copyTicksLeft() const noexcept { return copyTicks; }

    static constexpr int width = 360;
    static constexpr int rowHeight = 22;
    static constexpr int fixedHeight = 164;

private:
    void drawButton (juce::Graphics& g, juce::Point<int> topLeft, const juce::String& label, bool lit) const;
    juce::Colour labelColour (int stage) const;
    void resetPeaks();

    ProcessorFace& processor;
    int copyTicks = 0;
    bool detached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadBreakdown)
};
} // namespace tonewell
