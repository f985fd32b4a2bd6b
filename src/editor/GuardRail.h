#pragma once

#include "editor/GripEditor.h"
#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tonewell
{
// A vertical control for one parameter: a span lo..hi mapped (linearly or logarithmically)
// onto a track, drawn either as a dark panel with a labelled grip or as a compact level
// column with optional caption and value lines. It may carry the block's on/off parameter:
// any change switches it on, and with `offBelow` a drag under the track switches it off.
// Press + 4 px starts a drag gesture; a single click waits 300 ms and then opens the type-in
// (on the grip or value line) or runs `onClick`; a double click resets to the default; a
// right-click runs `onClick` at once. Message thread only.
class GuardRail : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    GuardRail (juce::RangedAudioParameter& main, juce::RangedAudioParameter* second, float lo, float hi, bool offBelow);
    ~GuardRail() override;

    struct Track
    {
        float top = 0.0f;
        float height = 0.0f;
        float bottom() const noexcept { return top + height; }
    };

    void setColumnLook (juce::String caption, juce::Colour colour, bool withValueLine);
    Track trackArea() const;
    float proportionOf (float value) const;
    void setValueFromUser (float value);
    void openTypingIn (juce::Component& parent, juce::Rectangle<int> box);
    static juce::String defaultValueText (float value);
    // The shown text of a value (the owner's `valueText`, else the default text).
    juce::String textFor (float value) const;
    // True when the paired on parameter is present and switched off.
    bool pairedOff() const;
    bool isOffBelow() const noexcept { return offBelow; }
    bool isColumnLook() const noexcept { return columnStyle; }
    bool isTypingOpen() const { return typingBox.isVisible(); }
    // The main parameter's current value in real units.
    float realValue() const;
    meterrail::GripEditor& getTypingBox() noexcept { return typingBox; }
    juce::RangedAudioParameter& getMain() noexcept { return main; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (juce::Point<int>)> onClick;
    int typingDecimals = -1;
    int preferredWidth = 30;
    std::function<juce::String (float)> valueText;
    float gripFontHeight = 11.0f;
    juce::Colour railColour { 0xffb9a6ffu };
    float typingScale = 1.0f;
    bool logScale = false;
    std::function<void (bool)> onDragState;

private:
    float gripY() const;
    float clampToRange (float value) const;
    juce::Rectangle<int> valueLine() const;
    bool hitsValue (juce::Point<float> position) const;
    void updateHot (juce::Point<float> position);
    void runHeldClick (bool hit, juce::Point<int> screenPosition);

    juce::RangedAudioParameter& main;
    juce::RangedAudioParameter* second;
    float lo;
    float hi;
    bool offBelow;
    std::unique_ptr<PolledAttachment> mainAttachment;
    std::unique_ptr<PolledAttachment> secondAttachment;
    bool columnStyle = false;
    bool showValueLine = false;
    bool valueLineHot = false;
    juce::String caption;
    juce::Colour columnColour { 0xff9778ffu };
    float grabOffset = 0.0f;
    bool dragging = false;
    bool popupDown = false;
    int clickSerial = 0;
    bool downFromChild = false;
    bool listensToBox = false;
    meterrail::GripEditor typingBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuardRail)
};

namespace bass
{
// Turns a rail into a percentage amount column with a caption and a value line.
void asBassAmount (GuardRail& rail, const juce::String& caption);
}
} // namespace tonewell
