#pragma once

#include "chain/EqCascade.h"
#include "editor/EqCurve.h"
#include "editor/Knob.h"
#include "editor/PolledAttachment.h"
#include "editor/PolledSliderAttachment.h"
#include "editor/SpectrumAnalyser.h"
#include "editor/ToggleSwitch.h"
#include "editor/BlockMenus.h"
#include "editor/ZoneSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class BlockFrame;

// The amp block's EQ: the response picture with a handle per EQ element, a knob per band,
// the cut filters' switches, labels and slope combos, and the attachments that redraw the
// picture whenever an EQ parameter changes. A bass product's EQ has three bands and picks
// its cuts by string count and playing style; in Device Tone mode the owner hands in the
// device's own bands and response, and the picture shows the cuts plus that response. It is no
// component itself: it puts its widgets into a host block, which lays them out. Every
// gesture on the picture or a widget changes the parameters in gestures of their own.
// Message thread only.
class EqSection : private juce::Timer
{
public:
    // One knob to build.
    struct Band
    {
        juce::String name;
        juce::Colour colour;
        juce::String paramId;
        int steps = 0;
        bool isGain = true;
        double markerHz = 0.0;
        std::function<juce::String (double)> hzText; // set: the knob moves the band before it
    };

    // The EQ element each picture handle stands for.
    enum Handle
    {
        lowShelf = 0,
        band1,
        band2,
        band3,
        highShelf,
        highPass,
        lowPass
    };

    // Shows one cut filter's slope as "12 DB" with a chevron and opens the slope list on a
    // press; an owner may give it a text of its own and a press action instead. A text
    // wider than the combo ends 12 px from its right edge and runs out to the left.
    class SlopeCombo : public juce::Component
    {
    public:
        SlopeCombo() = default;
        ~SlopeCombo() override;

        // The text as painted and its box (empty text when nothing is painted).
        std::pair<juce::String, juce::Rectangle<float>> textAndBox() const;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

        std::function<int()> getIndex;
        std::function<void (int)> setIndex;
        std::function<juce::String()> getText;
        std::function<void()> onClick;
    };

    // Names a gain knob together with the frequency knob beside it.
    class PairName : public juce::Component
    {
    public:
        PairName() = default;
        ~PairName() override;
        void paint (juce::Graphics& g) override;

        juce::String text;
    };

    explicit EqSection (juce::AudioProcessorValueTreeState& tree);
    ~EqSection() override;

    enum Standard
    {
        guitar = 0,
        bass = 1
    };

    // Chooses the guitar or bass EQ and puts the widgets into the host block (which lays
    // them out). Called once, right after construction. The bass EQ needs the bass cut
    // parameters (bass_hpf, bass_lpf, their on switches and frequencies).
    void setStandard (int standard, BlockFrame& host);
    // The chain's spectrum taps after and before the amp EQ, drawn under the curve, and the
    // rate they run at; without them the picture shows no spectra.
    void setTaps (SpectrumAnalyser::Tap& post, SpectrumAnalyser::Tap& pre, std::function<double()> sampleRate);
    // One tick of the 30 Hz timer (while the picture shows): the spectra follow the taps,
    // and the picture is repainted when they are drawn and moved.
    void pullSpectra();
    bool spectraShown() const noexcept;

    static std::vector<Band> bandsFor (int standard);
    void buildBands (std::vector<Band> newBands);
    // Re-reads the EQ parameters, redesigns the drawing cascade when they changed and
    // rebuilds the picture's handles.
    void refresh();
    // The EQ parameters as the chain's settings record; a missing parameter reads as 0.
    static dsp::EqSettings readSettings (juce::AudioProcessorValueTreeState& tree);
    void placeKnobs (juce::Rectangle<int> area);
    void setControlsVisible (bool visible);
    // Sets the 20 EQ parameters to their defaults, each in a gesture of its own.
    void resetParameters();
    void showResetMenu (juce::Point<int> screenPosition);
    void updatePairName();
    // Moves a cut filter's slope (handle 5 or 6) by list steps, clamped to the list.
    void stepSlope (int handle, int steps);
    // The response the picture draws, in dB at a frequency.
    double responseDb (double hz) const;

    // The picture's reports (installed as its callbacks).
    void dragHandle (int handle, double hz, double db);
    void handleGesture (int handle, bool begin);
    void wheelOverHandle (int handle, float delta);
    void doubleClickEmpty (double hz);
    void doubleClickHandle (int handle);

    const std::vector<std::unique_ptr<Knob>>& getKnobs() const noexcept { return knobs; }
    // The bands the knobs stand for, knob i for band i.
    const std::vector<Band>& getBands() const noexcept { return bands; }

    // Device Tone: the device's own response in dB at a frequency; empty for the universal EQ.
    std::function<double (double)> deviceResponse;
    std::function<void()> onReset;
    std::function<void (juce::Point<int>)> onCurveMenu;
    std::function<void()> onCurveClick;
    // Called with true before a knob or handle drag changes anything and with false after it
    // ends (the device panel brackets each drag as one undo step).
    std::function<void (bool)> onDragState;
    // The product's cached "show_spectra" setting (the device panel hands it in); the
    // spectra are drawn while it is on, and always when it is null.
    const bool* showSpectra = nullptr;

    EqCurve curve;
    PairName pairName;
    ZoneSwitch hpfSwitch, lpfSwitch;
    juce::Label hpfLabel, lpfLabel;
    SlopeCombo hpfSlope, lpfSlope;
    ToggleSwitch strSwitch, stylSwitch;
    bool bassSwitchesShown = false;

private:
    void timerCallback() override;
    std::unique_ptr<PolledAttachment> attach (const juce::String& id);
    float value (const juce::String& id) const;

    juce::AudioProcessorValueTreeState& apvts;
    dsp::EqCascade cascade;
    SpectrumAnalyser postAnalyser, preAnalyser;
    SpectrumAnalyser::Tap* postTap = nullptr;
    SpectrumAnalyser::Tap* preTap = nullptr;
    std::function<double()> sampleRate;
    BlockFrame* host = nullptr;
    std::vector<Band> bands;
    std::vector<std::unique_ptr<Knob>> knobs;
    std::vector<std::unique_ptr<PolledSliderAttachment>> knobAttachments;
    std::array<std::unique_ptr<PolledAttachment>, 14> attachments;
    std::vector<std::unique_ptr<PolledAttachment>> moreAttachments;
    std::unique_ptr<PolledAttachment> bassHpfAttachment, bassLpfAttachment;
    int standard = guitar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqSection)
};

namespace bass
{
// The bass high-pass and low-pass menus: ON, a separator, the frequencies by string count
// (by playing style) and RESET.
Menu hpfMenu (juce::AudioProcessorValueTreeState& state);
Menu lpfMenu (juce::AudioProcessorValueTreeState& state);
} // namespace bass
} // namespace tonewell
