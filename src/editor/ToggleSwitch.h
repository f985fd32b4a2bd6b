#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// A sliding switch of two or more positions: a knob in a pill-shaped track, a title and the
// labels of the end positions. A click steps towards the side of the knob it lands on (and
// always moves a two-position switch); a drag of 6 px or more steps once in its direction.
// The owner keeps `index` in step with its parameter; setting it never fires `onChange`.
// Message thread only.
class ToggleSwitch : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    ToggleSwitch() = default;
    ~ToggleSwitch() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // "off" or "0" (any case, trimmed): shown and measured as "0".
    static bool isOffWord (const juce::String& text);
    // Label i as shown.
    juce::String shownLabel (int i) const;
    // Width of label i as shown at height 13; 0 outside the labels.
    float labelWidth (int i) const;
    // The title as the compact layout shows it ("Mid Shift" becomes "M-Shift").
    juce::String abbreviatedTitle() const;
    // Compact layout: x of the track when `switchX` is negative.
    float switchLeft() const;
    // Centre x of the knob, which a release is compared with.
    float knobCentreX() const;

    juce::Colour accent { 0xffff8a3d };
    bool titleBeside = false;
    bool compact = false;
    float switchX = -1.0f;
    std::function<void (int)> onChange;
    std::function<void (const juce::MouseEvent&)> onPopup;
    juce::String title;
    juce::StringArray labels;
    int index = 0;
    bool dragged = false;
    bool popupPress = false;

private:
    void stepTo (int next);
    void paintCompact (juce::Graphics& g);
    void paintFull (juce::Graphics& g);
    juce::Rectangle<float> fullSwitchArea() const;
    float fullTrackLeft() const;
};
} // namespace tonewell
