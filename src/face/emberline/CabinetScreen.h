#pragma once

#include "face/ColumnFader.h"
#include "face/Ink.h"
#include "face/emberline/Readout.h"

#include <functional>

namespace tonewell::emberline
{
// The Solvane face's cabinet screen: a horizontal picture fader stepping through the
// cabinets, the cabinet's name (and slot number) in readouts the owner places, and a gear
// strip at the right while `onGear` is set. Follows `textSource` and `indexSource` four times
// a second. Message thread; the cap art and the readouts outlive the screen.
class CabinetScreen : public juce::Component,
                      public juce::Timer
{
public:
    CabinetScreen (const face::Ink& ink, const juce::Image& cap, float capWidth, float capSquash);
    ~CabinetScreen() override;

    std::function<juce::String()> textSource; // "OFF" is shown dimmed
    Readout* nameReadout = nullptr;
    Readout* slotReadout = nullptr;
    std::function<int()> indexSource; // negative when there is none
    int count = 6;
    std::function<void (int)> onChange, onCommit;
    std::function<void()> onGear, onPopup;
    juce::uint32 accent = 0;
    bool stepped = true;
    face::Ink ink;
    face::ColumnFader fader;
    juce::String shownText;
    int dragIndex = -1;

    // Pulls the text and index and shows them.
    void updateText();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    static constexpr int gearStrip = 38;
    // The cog of the gear strip, centred on the origin.
    static juce::Path cogPath();

private:
    int divisor() const noexcept { return count < 3 ? 1 : count - 1; }
    int indexOfValue (float v) const noexcept;
    void snapFader (int index);
    bool overStrip (juce::Point<float> p) const noexcept;
};
} // namespace tonewell::emberline
