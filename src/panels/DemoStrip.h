#pragma once

#include "panels/Selector.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
class ProcessorFace;

// The audition strip under the footer: a play/stop button for the processor's demo player,
// the chooser of the demo loops and a small "Demo" label. The play flag and position
// belong to the processor, so a loop keeps playing while the editor is closed.
// Message thread; the audio thread reads the flag.
class DemoStrip : public juce::Component
{
public:
    // Lists the demo loops of the product's kind and loads the first.
    explicit DemoStrip (ProcessorFace& processor);
    // The same with the loop titles given (the gallery's and the tests' stand-in lists).
    DemoStrip (ProcessorFace& processor, const juce::StringArray& titles);

    // Starts the player, or stops it with its position back at the start of the loop.
    static void togglePlay (ProcessorFace& processor);

    // The play/stop button: the left end, 2 px clear of the top and bottom edges.
    juce::Rectangle<int> buttonArea() const;

    Selector& getSelector() noexcept { return selector; }

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    ProcessorFace& processor;
    Selector selector;
};
} // namespace tonewell
