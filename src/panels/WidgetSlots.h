#pragma once

// Stand-ins for the device panel's own widgets (the channel lever and the BOOST latch key)
// until their painted versions take these places. They keep the same fields and callbacks
// the panel drives, so swapping one in changes nothing in the panel. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// The channel lever's place: one detent per channel name; a click on a name asks for it.
class ChannelLeverSlot : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit ChannelLeverSlot (int detentCount);
    int detents() const noexcept { return count; }
    // Moves the lever to a detent (at once: the stand-in does not glide).
    void moveTo (int detent);
    int position() const noexcept { return shown; }

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::StringArray names;
    int selected = -1;
    bool dragging = false;
    // Asked once per release with the detent the user let go on.
    std::function<void (int detent)> onChannelRequest;

private:
    int count;
    int shown = 0;
};

// The BOOST key's place: a main part and a latch section showing the output boost.
class LatchKeySlot : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit LatchKeySlot (juce::String label);
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    juce::Rectangle<int> latchArea() const;

    juce::String label;
    juce::String latchText;
    int latchWidth = 22;
    bool latched = false;
    std::function<void()> onClick, onLatchClick, onPopup;
};
} // namespace tonewell
