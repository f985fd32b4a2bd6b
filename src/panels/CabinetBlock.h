#pragma once

#include "cabinet/Preset.h"
#include "cabinet/State.h"
#include "editor/BlockFrame.h"
#include "editor/PolledAttachment.h"
#include "editor/SpectrumAnalyser.h"
#include "editor/VoicingSelector.h"
#include "editor/ZoneSwitch.h"
#include "appkit/IrWaveView.h"
#include "cabinet/DecodeIr.h"
#include "panels/CabinetSketch.h"
#include "panels/CabinetSlots.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class ProcessorFace;
class GuardRail;

// The CAB IR station: the current cabinet's label (a menu of featured, builder and own
// presets and the user's IR files), its picture with filter and trim handles, a row of
// the featured presets and one of the user's IR files, the HPF and LPF switches and, in
// bass products, the MIX rail. Files, folders and zip archives dropped on it are copied
// into the user IR folder. The block asks the processor for a cabinet (a synthesis or a
// file import) and follows the processor's current cabinet on its 30 Hz timer; it never
// writes the cabinet keys of the state itself. Message thread only.
class CabinetBlock : public BlockFrame,
                     public juce::FileDragAndDropTarget,
                     private juce::Timer
{
public:
    explicit CabinetBlock (ProcessorFace& processor);
    ~CabinetBlock() override;

    // The drawn cabinet over the response's picture.
    using Sketch = CabinetSketch;

    // A remembered preset choice: list 0 none, 1 featured, 2 factory, 3 user presets.
    struct Pick
    {
        int list = 0;
        int index = -1;
        juce::String file;
    };

    // Follows the processor's current cabinet; without `force` only when it changed.
    // `keepTrimLength` keeps a fixed trim length in milliseconds across a new response.
    void refreshIrList (bool force, bool keepTrimLength);
    void syncFromParameters();
    void rescanUserIrs();
    // Entry n: featured preset n, or user IR file n - featured count.
    void selectSlot (int n);
    Pick findPreset (const cabir::State& state, const cabir::PresetList& userPresets) const;
    // The entry of the current cabinet, -1 when it is none of them.
    int currentEntry() const;
    // Next (delta > 0) or previous cabinet of the current group, wrapping.
    void stepPreset (int delta);
    // Steps the featured group (user false) or the user IR group by d.
    void stepGroup (bool user, int d);

    // The label of a drawn cabinet that no preset names, from the current catalogue.
    static juce::String describeCabinet (const cabir::State& state);
    // The catalogue index of a box key, -1 when absent.
    static int indexOfBox (const std::string& key);
    // One microphone's upper-case label (its model, else the box's default microphone).
    static juce::String micLabel (int kindIndex, const cabir::State::Mic& mic);

    // The IR menu with the lists its ids refer to.
    struct IrMenu
    {
        juce::PopupMenu menu;
        std::shared_ptr<std::vector<juce::File>> files;
        std::shared_ptr<cabir::PresetList> userPresets;
    };
    IrMenu buildIrMenu();
    void showIrMenu();
    void handleIrMenuResult (int result, const std::vector<juce::File>& files, const cabir::PresetList& userPresets);

    juce::PopupMenu buildTrimMenu() const;
    void showTrimMenu();
    void handleTrimResult (int result);
    juce::String trimText() const;

    // Copies dropped items into the user IR folder and selects the first new file; every
    // item or copy that cannot serve as an impulse response gets a plain note.
    static bool isImportable (const juce::File& file);
    void importDropped (const juce::StringArray& paths);
    // Receives the notes of a drop or pick that refused something; by default a message box.
    std::function<void (const juce::StringArray&)> onRefused;

    // The rig strip's block menu replaces the picture's menu.
    void pictureMenuIsBlockMenu();

    juce::File userIrFolder() const;

    // Parts read by tests and the gallery.
    const juce::String& label() const noexcept { return irLabel; }
    const juce::String& signature() const noexcept { return irSignature; }
    // True while the current user IR plays from memory after its file left the IR folder.
    bool currentFileGone() const noexcept { return irFileGone; }
    const std::vector<juce::String>& userFiles() const noexcept { return userIrFiles; }
    CabinetSlots& featuredRow() noexcept { return presetSlots; }
    CabinetSlots& userRow() noexcept { return userSlots; }
    vardo::appkit::IrWaveView& picture() noexcept { return waveView; }
    Sketch& drawing() noexcept { return sketch; }
    VoicingSelector& selector() noexcept { return irSelector; }
    ZoneSwitch& phaseSwitch() noexcept { return switches[2].zone; }
    // The high-pass (0) and low-pass (1) switches and the trim selector.
    ZoneSwitch& cutSwitch (int i) noexcept { return switches[(size_t) i].zone; }
    juce::Component& trimSelector() noexcept { return trimCombo; }
    int trimState() const noexcept { return trimMode; }
    double trimLengthMs() const noexcept { return trimMs; }
    const Pick& remembered() const noexcept { return lastPick; }
    bool dropFrameShown() const noexcept { return dropHover; }
    const SpectrumAnalyser& outputSpectrum() const noexcept { return outputAnalyser; }
    void tick() { timerCallback(); }

    void paintOverChildren (juce::Graphics& g) override;
    void layoutBody (juce::Rectangle<int> area) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // A step arrow of a slot row.
    class Step : public juce::Component
    {
    public:
        ~Step() override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        int direction = 1;
        std::function<void (int)> onStep;
    };

    // The trim read-out with a chevron.
    class TrimCombo : public juce::Component
    {
    public:
        ~TrimCombo() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        std::function<juce::String()> textFor;
        std::function<void()> onClick;
    };

    struct LabelledSwitch
    {
        ZoneSwitch zone;
        juce::Label label;
        std::unique_ptr<PolledAttachment> attachment;
    };

protected:
    // Marks the response's picture for repainting when the spectra behind it moved.
    virtual void repaintSpectra();

private:
    void timerCallback() override;
    juce::RangedAudioParameter& param (const char* id) const;
    float plain (const char* id) const;
    const cabir::PresetList& featured() const;
    cabir::PresetList userPresetsForLabel() const;
    void updateLitSlots();
    void applySpan();
    void tellRefused (const juce::StringArray& notes);
    std::unique_ptr<PolledAttachment> follow (const char* id);
    // A picture edit: inside a drag of the picture part of the drag's one gesture, else a
    // complete gesture of its own.
    void writeFromPicture (PolledAttachment& attachment, float value);
    // Whether the user IR file at `from` (relative to the user IR folder) is no longer there.
    bool fileGone (const juce::String& from) const;
    void endPictureGestures();

    // Ends the gestures a drag on the picture opened once the mouse is released.
    struct PictureRelease : juce::MouseListener
    {
        std::function<void()> onRelease;
        void mouseUp (const juce::MouseEvent&) override
        {
            if (onRelease)
                onRelease();
        }
    };

    juce::String irSignature;
    juce::String irLabel;
    ProcessorFace& processor;
    int cabKind = 2;
    std::unique_ptr<GuardRail> mixRail;
    CabinetSlots presetSlots;
    Step presetPrev, presetNext;
    CabinetSlots userSlots;
    Step userPrev, userNext;
    Pick lastPick;
    int rescanCountdown = 0;
    std::vector<juce::String> userIrFiles;
    bool irFileGone = false;
    bool dropHover = false;
    VoicingSelector irSelector;
    vardo::appkit::IrWaveView waveView { &decodeIr };
    Sketch sketch;
    std::array<LabelledSwitch, 3> switches;
    TrimCombo trimCombo;
    int trimMode = 0;
    double trimMs = 0.0;
    bool trimBusy = false;
    bool trimWasOn = false;
    // Spectra of the signal entering the cabinet stage and of its output, drawn behind the
    // response's picture.
    SpectrumAnalyser inputAnalyser, outputAnalyser;
    // The spectra as the picture last asked for shows them.
    struct ShownSpectrum
    {
        std::vector<float> spectrum, peak;
    };
    ShownSpectrum shownInput, shownOutput;
    PictureRelease pictureRelease;
    std::vector<PolledAttachment*> openGestures;
    std::unique_ptr<PolledAttachment> irAttachment, hpfHzAttachment, lpfHzAttachment, trimAttachment,
        trimOnAttachment, hpfSlopeAttachment, lpfSlopeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabinetBlock)
};
} // namespace tonewell
