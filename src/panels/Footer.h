#pragma once

#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class ProcessorFace;

// The status row under the rig's strip. Left to right: the stereo-mode button (guitar
// products) or the block-presence boxes (bass products), the audio device's sample rate,
// the chain's DSP load, "DEVICES" and the program's version, with a dot once a newer
// release is known. A click on the load opens the per-stage breakdown in a call-out box;
// "DEVICES" and the version call their owner. The footer paints no background.
// Message thread only; the load is an atomic the audio thread writes.
class Footer : public juce::Component,
               private juce::Timer
{
public:
    // An invisible click area over a column; it acts on the press. The footer paints the
    // hover colours, so entering and leaving repaint the footer.
    class ClickTarget : public juce::Component,
                        public juce::SettableTooltipClient
    {
    public:
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

        std::function<void()> onPress;
    };

    // One block-presence switch of a bass product: its short label over a bar, lit while
    // the block is in the strip. A press toggles it as one undo step.
    class PresenceBox : public juce::Component,
                        public juce::SettableTooltipClient
    {
    public:
        PresenceBox (ProcessorFace& processor, const char* parameterId, juce::String shortLabel, juce::String longLabel);

        bool isOn() const;
        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        ProcessorFace& processor;
        juce::RangedAudioParameter* parameter = nullptr;
        juce::String shortLabel;
        std::unique_ptr<PolledAttachment> attachment;
    };

    // The stereo-mode button: its text only, dim at rest and bright under the pointer.
    class StereoButton : public juce::TextButton
    {
    public:
        juce::Font font() const;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        float textHeight = 13.0f;
        juce::Colour text { 0xffece9f6u };
        juce::Colour dimText { 0xffa6a2bdu };
    };

    struct Columns
    {
        juce::Rectangle<int> leftArea, rateArea, dspArea, devicesArea, versionArea;
    };

    explicit Footer (ProcessorFace& processor);
    ~Footer() override;

    // Called when "DEVICES" is clicked; empty until the owner sets it.
    std::function<void()> onDevices;
    // Called when the version is clicked: the owner opens the about and update panel.
    std::function<void()> onVersion;
    // Whether a newer release is known; polled four times a second. Until the owner sets
    // it, none is.
    std::function<bool()> updateKnown;

    // The version badge that carries the about panel: the footer keeps it, invisible, over
    // the version column. Replaces any earlier one.
    void setVersionBadge (std::unique_ptr<juce::Component> badge);
    juce::Component* getVersionBadge() const noexcept { return versionBadge.get(); }

    Columns layoutColumns() const;
    // Opens the load breakdown pointing at the DSP column (what a click on it does).
    void openBreakdown();
    juce::CallOutBox* getBreakdownBox() const noexcept { return breakdownBox.getComponent(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // For tests and the gallery.
    const juce::String& getRateText() const noexcept { return rateText; }
    const juce::String& getLoadText() const noexcept { return loadText; }
    const juce::String& getVersionText() const noexcept { return versionText; }
    bool showsUpdateDot() const noexcept { return updateDot; }
    int getLeftWidth() const noexcept { return leftWidth; }
    StereoButton& getStereoButton() noexcept { return stereoButton; }
    const std::vector<std::unique_ptr<PresenceBox>>& getPresenceBoxes() const noexcept { return presenceBoxes; }
    ClickTarget& getDspTarget() noexcept { return dspTarget; }
    ClickTarget& getDevicesTarget() noexcept { return devicesTarget; }
    ClickTarget& getVersionTarget() noexcept { return versionTarget; }
    // The sample-rate column's text for a rate in Hz.
    static juce::String rateTextFor (double sampleRate);
    // The load column's colour for a load in percent, hovered or not.
    static juce::Colour loadColourFor (float percent, bool hovered);

private:
    void setStereoText (float value);
    void cycleStereo();
    void placeVersionBadge();

    juce::Component::SafePointer<juce::CallOutBox> breakdownBox;
    int leftWidth = 0;
    ProcessorFace& processor;
    StereoButton stereoButton;
    ClickTarget dspTarget, devicesTarget, versionTarget;
    std::vector<std::unique_ptr<PresenceBox>> presenceBoxes;
    std::unique_ptr<juce::Component> versionBadge;
    std::unique_ptr<PolledAttachment> stereoAttachment;
    juce::String rateText, loadText, versionText;
    bool updateDot = false;
    float loadPercent = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Footer)
};
} // namespace tonewell
