#pragma once

#include "editor/BlockFrame.h"
#include "editor/Knob.h"
#include "editor/PolledAttachment.h"
#include "editor/PolledSliderAttachment.h"
#include "editor/ReverbPreview.h"
#include "editor/SpectrumAnalyser.h"
#include "editor/VoicingSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
// The REVERB station of the strip: the type in the header, a MIX column, DECAY, PRE and
// LOW CUT, and a picture of the setting's decay (rendered by a private copy of the chain's
// reverb on a worker thread) with the LOW CUT as a curve and a dashed line that can be
// dragged. Binds itself to the reverb parameters. Message thread only.
class ReverbBlock : public BlockFrame,
                    private juce::Timer
{
public:
    // Paints through the block's action and reports drags of the dashed line.
    class SpectraView : public juce::Component
    {
    public:
        ~SpectraView() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        std::function<void (juce::Graphics&, juce::Rectangle<float>)> onPaint;
        std::function<bool (juce::Point<float>)> grabsLine;
        std::function<void (float x, int phase)> onDrag;
        std::function<void()> onPopupClick;
        bool dragging = false;
    };

    explicit ReverbBlock (juce::AudioProcessorValueTreeState& tree);
    ~ReverbBlock() override;

    // The chain's taps of the sound entering the reverb and of its wet output, and the rate
    // they run at; without them the picture shows no spectra.
    void setTaps (SpectrumAnalyser::Tap& input, SpectrumAnalyser::Tap& output, std::function<double()> sampleRate);
    // 30 times a second while on and showing: the spectra follow the taps.
    void timerCallback() override;
    // Replaces the picture's own isShowing when set (tests and the gallery draw off screen).
    std::function<bool()> isPictureShowing;
    // The product's cached "show_spectra" setting (the strip hands it in); the spectra are
    // drawn while it is on, and always when it is null.
    const bool* showSpectra = nullptr;
    // Called with true before a knob or LOW CUT line drag changes anything and with false
    // after it ends (the strip brackets each drag as one undo step).
    std::function<void (bool)> onDragState;

    void layoutBody (juce::Rectangle<int> body) override;
    // Asks for a new decay picture from the current type, MIX, DECAY and PRE.
    void refreshPreview();
    void paintPicture (juce::Graphics& g, juce::Rectangle<float> bounds) const;
    bool lineGrabbed (juce::Point<float> p) const;
    void dragLine (float x, int phase);
    void showFallbackMenu();

    const std::vector<float>& getTailCurve() const noexcept { return tailCurve; }
    ReverbPreview& getPreview() noexcept { return preview; }

    VoicingSelector typeSelector;
    Knob mix { "Mix", juce::Colour (0xff9778ff), 0 };
    Knob decay { "Decay", juce::Colour (0xff9778ff), 0 };
    Knob pre { "Pre", juce::Colour (0xff9778ff), 0 };
    Knob lowCut { "Low cut", juce::Colour (0xff9778ff), 0 };
    SpectraView picture;

private:
    float value (const char* id) const;

    juce::AudioProcessorValueTreeState& tree;
    SpectrumAnalyser dryAnalyser, wetAnalyser;
    SpectrumAnalyser::Tap* inputTap = nullptr;
    SpectrumAnalyser::Tap* outputTap = nullptr;
    std::function<double()> rate;
    ReverbPreview preview;
    std::vector<float> tailCurve;
    void paintWell (juce::Graphics& g, juce::Rectangle<float> bounds) const;
    void paintSpectra (juce::Graphics& g, juce::Rectangle<float> bounds) const;
    void paintSetting (juce::Graphics& g, juce::Rectangle<float> bounds) const;
    std::array<std::unique_ptr<PolledSliderAttachment>, 4> knobAttachments;
    std::unique_ptr<PolledAttachment> typeAttachment;
    std::unique_ptr<PolledAttachment> lowCutWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbBlock)
};
} // namespace tonewell
