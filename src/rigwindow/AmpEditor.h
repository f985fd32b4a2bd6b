#pragma once

#include "editor/DragRuler.h"
#include "editor/PolledAttachment.h"
#include "rigwindow/FaceplateView.h"
#include "editor/LayoutStrip.h"
#include "editor/StandInPanel.h"
#include "editor/TunerStrip.h"
#include "editor/GateConsole.h"
#include "editor/HumLearner.h"
#include "editor/LearnOverlay.h"
#include "editor/VolumeColumn.h"
#include "panels/Chrome.h"
#include "panels/DemoStrip.h"
#include "panels/DisclaimerPanel.h"
#include "panels/Footer.h"
#include "panels/PresetMenu.h"
#include "panels/SetupPanel.h"
#include "processor/OutlivingEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

namespace tonewell
{
class ProcessorFace;

// The rig's editor: top bar, faceplate strip, IN/OUT level columns with their rulers,
// tuner strip and footer, placed in fixed design pixels under one uniform scale. The window
// keeps size and aspect limits derived from the blocks that are present.
// Message thread only; it reads the processor through atomics and parameter attachments.
// Told that the processor is going while it is open, it deletes all of its parts and stays
// an empty window until the host deletes it.
class AmpEditor : public juce::AudioProcessorEditor,
                  public OutlivingEditor
{
public:
    explicit AmpEditor (ProcessorFace& processor);
    ~AmpEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void processorGoing() override;
    // False once the processor went before the editor: only the empty window is left.
    bool hasParts() const noexcept { return parts != nullptr; }

    void updateLimits();
    // Re-applies the window size after the design height or the width limits changed.
    void applyLayoutSize();
    // The setup panel's view page changed: the demo strip follows the stored choice.
    void applyViewSettings();
    bool isDemoShown() const noexcept { return demoShown; }
    // Shows or hides the demo strip for this window only (the stored choice is untouched);
    // apply the layout size afterwards.
    void setDemoShown (bool shown) noexcept { demoShown = shown; }
    // Recomputes the station order from the place parameters and lays the strip out again.
    void refreshChainOrder();
    // Opens "IN THE STRIP" under the anchor.
    void showChecklist (juce::Component& anchor);
    // The top bar's full-screen icon: fits the window to the usable area of the screen it
    // is on, and a second press while it still has that size brings back the size before.
    // A window of its own is centred on that area. Without a display nothing happens.
    void toggleFitToScreen();
    // The window size that fills a usable area: the largest scale (0.5 to 4) at which the
    // design height leaves 60 px and the minimum width fits, as wide as the blocks allow
    // within the area, but never narrower than the minimum width at that scale.
    static juce::Rectangle<int> fittedSize (juce::Rectangle<int> userArea, int minimumWidth, int designHeight);
    // The layout height in design units, without the demo strip: 712 for the bass strip;
    // else from the strip's row switches (AMP, DELAY, REVERB, CAB IR) and its keep-full
    // flag: 128 with no row, 540 kept full or with AMP and an effect row, else 328.
    static int layoutHeight (bool bass, const bool (&rows)[4], bool keepFullHeight);
    int designHeight() const;
    int getDesignWidth() const noexcept { return designWidth; }
    int getMinimumWidth() const noexcept { return minimumWidth; }
    float getLayoutScale() const noexcept { return layoutScale; }

    static bool stationPresent (const ProcessorFace& processor, int station);
    static int minimumWidthFor (const ProcessorFace& processor);

    // The opening size: at most the design size, never below half of it, within the usable
    // area less 60 px of height. Without a display the design size.
    struct InitialSize
    {
        float scale;
        int width;
        int height;
    };
    static InitialSize initialSize (std::optional<juce::Rectangle<int>> userArea, int minimumWidth, int designHeight);

    // Keeps the window between the design aspect limits, whichever edge is dragged.
    class AspectRange : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                          bool stretchingTop, bool stretchingLeft, bool stretchingBottom, bool stretchingRight) override;

        double minRatio = 1.0;
        double maxRatio = 2.0;
    };

    const AspectRange& getAspect() const noexcept { return aspect; }

    // Children, for tests and the gallery.
    FaceplateView& getFaceplate() noexcept { return faceplate; }
    VolumeColumn& getInColumn() noexcept { return inColumn; }
    VolumeColumn& getOutColumn() noexcept { return outColumn; }
    DragRuler& getInRuler() noexcept { return inRuler; }
    DragRuler& getOutRuler() noexcept { return outRuler; }
    LayoutStrip& getLayoutStrip() noexcept { return *layoutStrip; }
    Chrome& getChrome() noexcept { return chrome; }
    TunerStrip& getTuner() noexcept { return tuner; }
    GateConsole& getGateConsole() noexcept { return gateConsole; }
    HumLearner& getHumLearner() noexcept { return humLearner; }
    LearnOverlay& getLearnOverlay() noexcept { return learnOverlay; }
    DemoStrip& getDemoStrip() noexcept { return demoStrip; }
    Footer& getFooter() noexcept { return footer; }
    SetupPanel& getSetupPanel() noexcept { return setupPanel; }
    PresetMenu& getPresetMenu() noexcept { return presetMenu; }
    DisclaimerPanel& getDevicesPanel() noexcept { return devicesPanel; }

    // Shows the setup panel over the whole editor, on the page it was left on.
    void showSetupPanel();

private:
    void setUpRuler (DragRuler& ruler, const char* trimId, bool marksLeft);
    void wireLearners();
    void wireChrome();
    void wireFooter();
    void wireSetupPanel();
    void placeChild (juce::Component& child, int x, int y, int w, int h, float scale);
    void buildLayoutStrip();
    void toggleStation (int station, bool on);
    void presenceChanged();
    int maximumDesignWidth() const;
    bool storedDemoShown() const;
    void toggleDemoPlayer();

    using Attachments = std::vector<std::unique_ptr<PolledAttachment>>;

    // Every part that reaches the processor, in one piece so that it can go before the
    // processor does. The attachments go after the views that they update.
    struct Parts
    {
        explicit Parts (ProcessorFace& processor);

        Attachments presentAttachments;
        Attachments placeAttachments;
        Attachments onAttachments;
        Chrome chrome;
        FaceplateView faceplate;
        std::unique_ptr<LayoutStrip> layoutStrip;
        VolumeColumn inColumn;
        VolumeColumn outColumn;
        TunerStrip tuner;
        GateConsole gateConsole;
        HumLearner humLearner;
        LearnOverlay learnOverlay;
        Footer footer;
        DemoStrip demoStrip;
        DragRuler inRuler;
        DragRuler outRuler;
        SetupPanel setupPanel;
        PresetMenu presetMenu;
        DisclaimerPanel devicesPanel;
    };

    int minimumWidth;
    int designWidth;
    AspectRange aspect;
    bool demoShown = false;
    juce::Rectangle<int> sizeBeforeFit; // written only by the fit toggle
    float layoutScale = 1.0f;
    juce::TooltipWindow tooltips { nullptr, 450 };
    ProcessorFace& ampProcessor;
    std::unique_ptr<Parts> parts;
    // The parts by name. Valid while `parts` is: every entry from outside (the host's paint
    // and resize, keys, the public calls) returns early without it, and nothing else is
    // left to call in.
    Attachments& presentAttachments;
    Attachments& placeAttachments;
    Attachments& onAttachments;
    Chrome& chrome;
    FaceplateView& faceplate;
    std::unique_ptr<LayoutStrip>& layoutStrip;
    VolumeColumn& inColumn;
    VolumeColumn& outColumn;
    TunerStrip& tuner;
    GateConsole& gateConsole;
    HumLearner& humLearner;
    LearnOverlay& learnOverlay;
    Footer& footer;
    DemoStrip& demoStrip;
    DragRuler& inRuler;
    DragRuler& outRuler;
    SetupPanel& setupPanel;
    PresetMenu& presetMenu;
    DisclaimerPanel& devicesPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpEditor)
};

// The rig product's editor factory.
juce::AudioProcessorEditor* makeAmpEditor (ProcessorFace& processor);
} // namespace tonewell
