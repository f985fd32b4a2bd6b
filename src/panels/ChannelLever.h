#pragma once

#include "editor/DetentLever.h"

#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
// The vertical channel selector of the device block: a slot with a lever handle on the left
// and one labelled row per channel on the right. Dragging the handle, turning the wheel over
// it or clicking a label asks the owner for a channel (`onChannel`, once per release during a
// drag); when the owner does not take it, the handle glides back to `selected`. Message
// thread only.
class ChannelLever : public face::DetentLever,
                     public juce::SettableTooltipClient
{
public:
    explicit ChannelLever (int detents);
    ~ChannelLever() override;

    // Shows a channel set: names top to bottom and the owner's active channel (-1: none).
    void setChannels (const juce::StringArray& channelNames, int selectedChannel);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    float coordOf (float p) const override;
    float detentAt (float y) const override;

    // A label shortened with a trailing ellipsis until its tracked width fits.
    static juce::String fitLabel (const juce::String& name, const juce::Font& font, float tracking, float width);

    std::function<void (int)> onChannel;
    juce::StringArray names;
    int selected = -1;
    int hovered = -1;
    std::vector<juce::Rectangle<float>> labelRects;

private:
    void request (int n);
    int labelRowAt (juce::Point<float> p) const;
    bool pointerOverSlot() const;
};

// Puts a channel lever of `detents` rows in `slot` for one purpose: a lever of the same
// size is kept, any other is replaced by a new one added (visible) to `parent`. Either way
// the lever's request handler becomes `onChannel`, so a kept lever never asks on behalf of
// whatever it was made for before.
ChannelLever& placeChannelLever (std::unique_ptr<ChannelLever>& slot, int detents, juce::Component& parent,
                                 std::function<void (int)> onChannel);
} // namespace tonewell
