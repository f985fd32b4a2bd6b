#pragma once

#include "editor/BlockFrame.h"
#include "editor/Knob.h"
#include "editor/PolledAttachment.h"
#include "editor/PolledSliderAttachment.h"
#include "editor/VoicingSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class ProcessorFace;
class Workspace;

namespace dsp
{
class Delay;
}

// The DELAY station of the strip: the time selector (a division or FREE) in the header, a MIX
// column, REPS, DARK and OFFSET, a field that shows and takes the time or tempo, the TAP key
// (standalone program only) and a picture of the echo train that swells with the input level.
// Binds itself to the processor's delay parameters; reads the delay stage's published time,
// offset and input peak and the host's tempo as single atomic loads. Message thread only.
class DelayBlock : public BlockFrame,
                   private juce::Timer
{
public:
    // Where the block reads what the audio side publishes. Every source may be missing (a
    // block over a bare parameter tree): the time then follows the parameters, the input
    // level stays 0, the host gives no tempo and taps are no workspace gesture.
    struct Sources
    {
        const dsp::Delay* stage = nullptr;
        std::function<float()> hostBpm;
        Workspace* workspace = nullptr;
        bool standalone = true;
    };
    static Sources sourcesOf (ProcessorFace& processor);

    // The echo picture: paints and answers popup clicks through the block's actions.
    class CombView : public juce::Component
    {
    public:
        ~CombView() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        std::function<void (juce::Graphics&, juce::Rectangle<float>)> onPaint;
        std::function<void()> onPopupClick;
    };

    // Shows a text; vertical drags report (phase 0 down, 1 move with the pixels moved up, 2 up);
    // a double-click opens a text editor whose Return commits the typed text.
    class NumberField : public juce::Component
    {
    public:
        ~NumberField() override;
        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

        void beginEdit();
        void endEdit();
        juce::TextEditor* getEditor() noexcept { return editor.get(); }

        std::function<juce::String()> textSource;
        std::function<void (int phase, int pixels)> onDrag;
        std::function<void (const juce::String&)> onCommit;

    private:
        std::unique_ptr<juce::TextEditor> editor;
        bool hover = false;
    };

    // A key that runs its action on a press and flashes.
    class TapButton : public juce::Component,
                      public juce::SettableTooltipClient
    {
    public:
        ~TapButton() override;
        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        // One step of the fade after a press (the block's timer).
        void decayFlash();

        std::function<void()> onTap;
        float flash = 0.0f;

    private:
        bool hover = false;
    };

    explicit DelayBlock (ProcessorFace& processor);
    DelayBlock (juce::AudioProcessorValueTreeState& tree, Sources sources);
    ~DelayBlock() override;

    void layoutBody (juce::Rectangle<int> body) override;
    void refreshSync();
    bool hostTempoInUse() const;
    void showTimeMenu();
    void timerCallback() override;

    // The tap-tempo rule, at a time in milliseconds (the key's action passes the clock's now).
    void tapAt (double nowMs);
    // Ends a tap gesture that has rested for more than 2 s (the timer passes the clock's now).
    void endTapGestureIfStale (double nowMs);
    // The time field's drag and commit actions.
    void dragTime (int phase, int pixels);
    // Knob and time-field drags are one workspace gesture each (nothing without a workspace).
    void beginWorkspaceGesture();
    void endWorkspaceGesture();
    void commitTime (const juce::String& text);
    juce::String timeText() const;

    // Advances the input-level history by one tick (the timer, while the picture shows).
    void advanceHistory();
    // Echo bars the picture draws now (for checks of the picture's rules).
    int echoBarCount() const;
    void paintComb (juce::Graphics& g, juce::Rectangle<float> bounds) const;

    // Replaces the picture's own isShowing when set (tests and the gallery draw off screen).
    std::function<bool()> isPictureShowing;

    VoicingSelector timeSelector;
    Knob mix { "Mix", juce::Colour (0xff9778ff), 0 };
    Knob reps { "Reps", juce::Colour (0xff9778ff), 0 };
    Knob dark { "Dark", juce::Colour (0xff9778ff), 0 };
    Knob offset { "Offset", juce::Colour (0xff9778ff), 0 };
    CombView comb;
    NumberField timeField;
    TapButton tap;

private:
    struct Inputs
    {
        float timeMs, offsetMs, repeats, dark, mix;
    };

    float value (const char* id) const;
    float hostBpm() const;
    float levelAt (int age) const;
    Inputs inputs() const;
    void showPlaceMenu();
    std::unique_ptr<PolledAttachment> attach (const char* id, std::function<void (float)> onChange);

    float lastHostBpm = -1.0f;
    std::vector<double> tapIntervals;
    double lastTapMs = 0.0;
    bool tapActive = false;
    bool gestureHeld = false;
    juce::AudioProcessorValueTreeState& tree;
    Sources sources;
    float dragStart = 0.0f;
    bool timeDragHeld = false;
    std::array<float, 256> levelHistory {};
    int historyIndex = 0;
    float levelEnvelope = 0.0f;
    std::array<std::unique_ptr<PolledSliderAttachment>, 4> knobAttachments;
    std::unique_ptr<PolledAttachment> syncAttachment, divAttachment, bpmAttachment, timeAttachment, hostTempoAttachment,
        placeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayBlock)
};

// Appends the "PLACE" section (9001 before the cabinet, 9002 after it) to a menu.
void addPlaceItems (juce::PopupMenu& menu, juce::RangedAudioParameter& place);
} // namespace tonewell
