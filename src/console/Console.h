#pragma once

#include "appkit/VersionBadge.h"
#include "editor/PolledAttachment.h"
#include "processor/OutlivingEditor.h"
#include "console/AmpPresetMenu.h"
#include "console/CabinetShelf.h"
#include "console/CaptureSaver.h"
#include "console/ConsoleAfter.h"
#include "console/ConsoleLook.h"
#include "console/ConsolePlaces.h"
#include "console/ConsolePulse.h"
#include "console/ConsoleSeams.h"
#include "console/DriveMenu.h"
#include "console/DriveSteps.h"
#include "console/HoverSpot.h"
#include "console/KeyRoutes.h"
#include "console/PointerRoutes.h"
#include "console/RegisterMenu.h"
#include "console/SheetSlot.h"
#include "console/StateRepair.h"
#include "console/menus/ConsoleMenus.h"
#include "editor/GateLearner.h"
#include "editor/HumLearner.h"
#include "face/ArtKnob.h"
#include "face/ColumnFader.h"
#include "face/ConsoleLayout.h"
#include "face/Emblem.h"
#include "face/Ink.h"
#include "face/Lamp.h"
#include "face/LearnGlass.h"
#include "face/Legend.h"
#include "face/NameTag.h"
#include "face/Picture.h"
#include "face/PlateSlider.h"
#include "face/PushButton.h"
#include "face/SegmentMeter.h"
#include "face/TunerFace.h"
#include "face/WebpWriter.h"
#include "processor/Workspace.h"
#include "products/Presets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tonewell
{
class LevelsFeed;
class ProcessorFace;
class TunerFeed;
} // namespace tonewell

namespace tonewell::channels
{
class Engine;
class Rig;
} // namespace tonewell::channels

namespace tonewell::face
{
// The base editor of every amp product: one face laid out on a 1672 x 941 design stage that
// is scaled uniformly into the window, every control bound to the processor's parameters,
// and the hooks through which a product editor adds its own picture, levers and world.
// Everything runs on the message thread; the audio thread is read only through parameters
// and the processor's atomics. Destroyed before the processor; a host that deletes the
// processor first finds it told (processorGoing): it stops, lets go and stays an empty
// window until the host deletes it.
class Console : public juce::AudioProcessorEditor,
                public juce::FileDragAndDropTarget,
                public juce::Timer,
                public OutlivingEditor
{
public:
    using Places = ConsolePlaces;
    using Look = ConsoleLook;
    using Layout = ConsoleLayout;
    using KeyControl = ::tonewell::face::KeyControl;
    using Pulse = ConsolePulse;
    using After = ConsoleAfter;
    using HoverSpot = ::tonewell::face::HoverSpot;

    static constexpr int stageWidth = 1672;
    static constexpr int stageHeight = 941;
    static constexpr double aspect = 1672.0 / 941.0;

    // Throws std::logic_error when the processor's engine is not an amp's channel engine.
    Console (ProcessorFace& processor, std::unique_ptr<Picture> picture, const Places& places, const Look& look);
    ~Console() override;

    // Product hooks, in slot order.
    virtual void showChannel (int channelIndex);
    virtual bool channelKey (const juce::KeyPress& key);
    virtual void chooseChannel (int index);
    virtual void setBoost (bool on);
    virtual void addWindowSections (juce::PopupMenu& menu);
    virtual bool handlePlainClick (juce::Point<int> stagePoint);
    virtual bool handleClick (juce::Point<int> stagePoint);
    virtual void placeScene();
    // The product's part of the web face (see exportForWeb), called once per export after
    // "look": keys set on `document` stand between "look" and "world"; `extras` becomes
    // "world"; files go into `folder` (sprites through addSprite, which lists them in
    // "spriteBounds"; a file of its own, such as a product's own JSON, written directly and
    // added to exportFailures when it fails); patches through unionBoxJson; posters by
    // filling posterPlan. Empty here.
    virtual void webExtras (const juce::File& folder, juce::DynamicObject& document, juce::DynamicObject& extras);
    void timerCallback() override;
    virtual void layExtras (const Layout& layout);
    // Stops every timer of the face, drops its attachments and hooks and takes its children
    // away, while the processor still lives; a product editor with a world of its own stops
    // that first.
    void processorGoing() override;
    // False once the processor went before the console.
    bool hasProcessor() const noexcept { return ! processorGone; }

    // Component, drag and drop.
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // How the stage sits in a window of w x h: uniform scale and offsets.
    struct Fit
    {
        float scale = 1.0f;
        int x = 0, y = 0;
    };
    static Fit fitStage (int w, int h);

    // Binding.
    template <typename Widget>
    std::unique_ptr<PolledAttachment> attach (Widget& widget, const juce::String& id);
    PolledAttachment* watch (const juce::String& id, std::function<void (float)> callback);
    void bindButton (PushButton& key, const char* id);
    void sayLever (ColumnFader& fader, const juce::String& name, std::function<float()> value);
    void sayLeverAs (ColumnFader& fader, const juce::String& name, std::function<juce::String()> text);
    // The same, the caption placed over `over` (a holder the fader turns inside, say).
    void sayLeverOver (ColumnFader& fader, const juce::Component& over, const juce::String& name, std::function<juce::String()> text);
    void tunerChanged();
    void showDelayTime();
    static juce::String leverText (float value);

    // Channel layout.
    void refreshChannel();
    void layOut();
    void bindKnobs();
    void refreshCabinet();
    void cabinetsChanged();

    // Pointer, keys, full screen, tap gesture, gate.
    void setFullScreen (bool on);
    void endTap();
    void toggleGate();
    void learnGate();
    void sayForAMoment (const juce::String& text, juce::Point<float> at);

    // Cabinets, menus, presets and registers, drive.
    void showCabs();
    void showDrawnCabs();
    void showSheet (std::unique_ptr<juce::Component> content);
    void showTunerMenu();
    void showInputMenu();
    void showOutputMenu();
    void showSettingsMenu();
    void showGateMenu();
    void showBoostMenu();
    void showReverbMenu();
    void showDelayMenu();
    void showPresetMenu();
    void showRegisterMenu (int slot);
    void showDriveMenu();
    void setDriveSteps (bool steps);
    void applyDriveSteps();
    bool needsSmoothSync() const;
    // After every counted workspace change: the picture's history marks (its live area
    // repainted when they change), the register keys, the channel's layout and cabinet, and
    // the mend of the amp state posted when it needs one.
    void refreshHistory();

    // The web face: with TONEWELL_WEB_EXPORT set, the constructor posts one export of this
    // console into that folder (the exports library holds the code; it reads the console
    // from above). A product's `webExtras` may add keys to the document, fill `extras` (the
    // document's "world"), write sprites with `addSprite`, name poster patches with
    // `unionBoxJson` and fill `posterPlan`: a window of some size makes the export shoot a
    // main poster and one per pose, 2500 ms apart, before it writes places.json and done.txt.
    // Message thread only; the delayed steps hold a weak reference and end with the console.
    void exportForWeb (const juce::File& folder);

    // What the posters show: set by `webExtras`, reset by every export.
    struct PosterPlan
    {
        int poseCount = 0;
        int mainPose = 0;                       // handed to still and live for "poster"
        std::function<void (int)> pose;         // puts the face into pose i; empty: no change
        std::function<juce::Image (int)> still; // the still the product ships for pose i
        // Renders pose i's world and hands the frame over later, on the message thread;
        // empty: no live frames. A frame later than 10 s is dropped.
        std::function<void (int, std::function<void (juce::Image)>)> live;
        juce::String liveText;                   // what the live frames show
        juce::Rectangle<float> window;           // stage units; empty: no posters but poses
        std::vector<juce::Component::SafePointer<juce::Component>> hidden;
        std::function<void (bool)> holeSwitch;   // true before the hole photograph, false after
    };

    // One poster on its way: who, where, which, and what comes after it is saved.
    struct ShotRequest
    {
        juce::WeakReference<Console> console;
        juce::File folder;
        int pose = 0;
        juce::String name;
        std::function<void()> then;
    };

    // Writes sprites/<name>.webp and lists its opaque bounds in "spriteBounds"; the relative
    // path, or void (null in the document) when it was not written.
    juce::var addSprite (const juce::File& folder, const juce::String& name, const juce::Image& image);
    // Appends the union of the visible components' boxes to the poster patches, unless empty.
    void unionBoxJson (const juce::String& name, juce::Component* const* components, int count);
    void shootPoster (const juce::File& folder, int pose, const juce::String& name, std::function<void()> then);
    void savePoster (const ShotRequest& request, const juce::Image& frame);
    void poseNext (const juce::File& folder, int index);

    // What the face does on its own, reachable for the product editors and for tests.
    void tapTempo();
    void dragTempo (float amount);
    void pollMidi();
    void switchKey (int index, bool lit);
    void showKnobCaption (int index, bool entering);
    void showKeyCaption (int index, bool entering);
    float mapDrive (float value) const;

    // Where a parameter's value comes from when it is reset by a double click.
    float resetValueOf (const juce::RangedAudioParameter& parameter) const;
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    Workspace& history() const;

    struct Sprite
    {
        juce::String name;
        juce::Image image;
    };
    struct ExportLook
    {
        Look::Pointer drivePointer, tonePointer;
        juce::Colour handLight;
        Ink ink;
    };
    struct NamedArea
    {
        juce::String name;
        juce::Rectangle<float> area;
    };

    ProcessorFace& processor;
    // The processor's feeds the meters, lamps and the tuner read.
    LevelsFeed& levels;
    TunerFeed& tunerFeed;
    channels::Engine& engine;
    channels::Rig& rig;
    channels::Presets presets;
    Places places;
    std::vector<Sprite> sprites;
    ExportLook exportLook;
    std::vector<NamedArea> spriteBounds;     // the export's sprites in writing order
    std::set<juce::String> writtenSprites;
    juce::var exportDocument;                // kept until the posters complete it
    PosterPlan posterPlan;
    std::map<juce::String, bool> posterMemo; // poster name: its live frame was drawn
    juce::StringArray exportFailures;        // files of this export that were not written
    juce::Component stage;
    std::unique_ptr<Picture> picture;
    NameTag nameTag;
    std::vector<NamedArea> exportAreas;      // the poster patches
    bool fullScreen = false;
    juce::Point<int> savedWindowPosition;
    int savedTitleBarHeight = 0;
    juce::Rectangle<int> savedSize; // the console's own, before full screen
    juce::String midiText;
    Ink ink;
    ArtKnob driveKnob;
    std::unique_ptr<ArtKnob> knobs[6];
    // Over each knob's caption: the caption names the knob as the knob does.
    std::unique_ptr<HoverSpot> knobSpots[6];
    std::unique_ptr<PushButton> keys[8];
    std::unique_ptr<PushButton> undoKey, redoKey;
    std::unique_ptr<PushButton> registerKeys[4];
    std::unique_ptr<PlateSlider> reverbSlider, delaySlider, cabinetSlider;
    Legend reverbLegend, cabinetLegend;
    PolledAttachment* reverbTypeWatch = nullptr;
    Legend delayLegend, divisionLegend, tempoLegend;
    PolledAttachment* divisionWatch = nullptr;
    PolledAttachment* tempoWatch = nullptr;
    float tempoDragRest = 0.0f;
    bool manualTempo = true;
    After after;
    Pulse pulse;
    std::vector<double> tapIntervals;
    double lastTapMs = 0.0;
    bool tapping = false;
    ColumnFader inputFader, outputFader;
    bool driveSteps = false;
    int captionGeneration = 0;
    std::unique_ptr<juce::FileChooser> captureChooser, cabinetChooser;
    SegmentMeter inputMeter, outputMeter;
    Lamp inputClipLamp, outputClipLamp, gateLamp, limiterLamp;
    Legend gateLegend, limiterLegend;
    TunerFace tunerFace;
    GateLearner gateLearner;
    HumLearner humLearner;
    LearnGlass learnGlass;
    Emblem emblem;
    Legend versionLegend;
    vardo::appkit::VersionBadge versionBadge;
    Legend cpuLegend;
    SheetSlot sheets;
    Legend memoryLegend;
    int tickCount = 0;
    bool processorGone = false;
    void unhook();
    bool timersAligned = false; // the face's 30 Hz timers restarted together, once on screen
    Legend presetLegend;
    std::vector<std::unique_ptr<PolledAttachment>> attachments;
    std::unique_ptr<PolledAttachment> knobAttachments[6];
    juce::String knobParameterIds[6];
    std::vector<KeyControl> keyControls;
    juce::String keyCaptions[8];
    bool keyOwned[8] = {};
    Layout layout;
    ConsoleMenus menus;
    CabinetShelf shelf;
    // The preset, register and drive menus and capture saving share the console's dialogs.
    ConsoleSeams seams;
    CaptureSaver captureSaver;
    AmpPresetMenu presetMenu;
    RegisterMenu registerMenu;
    DriveSteps driveChoice;
    DriveMenu driveMenu;
    // After an undo, a redo or a register switch: the amp state mended later, at most one
    // mend posted for a burst of changes.
    StateRepair repair;

    // Set by tests: the millisecond clock of the tap tempo (the high-resolution counter when empty).
    std::function<double()> clock;
    // Set by tests: the program's memory footprint in bytes (the system's reading when empty).
    std::function<std::optional<std::uint64_t>()> footprint;
    // Set by tests: runs a step of the web export after a pause in ms (the message
    // thread's timer when empty).
    std::function<void (int, std::function<void()>)> afterDelay;
    // Set by tests: the WebP encoder's effort (its method, 0 quickest to 6) for every picture
    // of the web export. The same files at the same sizes either way; the export's own, 6,
    // makes them smallest and takes seconds per poster.
    int webpEffort = smallestFilesEffort;

private:
    channels::Engine& engineOf (ProcessorFace&);
    ConsoleSide sideOfMenus();
    ConsoleSeams seamsOfMenus();
    void wireShelf();
    PointerRoutes::Areas pointerAreas() const;
    juce::Point<int> stagePointOf (const juce::MouseEvent& event) const;
    void pointerAction (PointerRoutes::Action action, juce::Point<int> point);
    void runKeyCommand (const KeyRoutes::Route& route);
    void flipParameter (const juce::String& id);
    void tickMarks();
    void tickLoad();
    void tickMemory();
    void buildKeys();
    void buildSliders (const Look& look);
    void styleLegends();
    void wireEffectLegends();
    void placeMetersAndTuner (const Look& look);
    void bindFaceControls();
    void placeEmblem (const Look& look);
    void placeReadouts();
    void placeDoors();
    void startTimers();
    void collectSprites (const Look& look);
    void applyFirstStart();
    void postWebExport();
    void setParameter (const juce::String& id, float normalised);
    void setRealAsGesture (PolledAttachment* attachment, float real);
    void applyMidiControllers (const int (&values)[7]);
    void reverbTypeChanged (float value);
    juce::Colour derivedColour() const;
    juce::String productPageUrl() const;
    double now() const;

    bool standalone = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Console)
    JUCE_DECLARE_NON_COPYABLE (Console)
};

template <typename Widget>
std::unique_ptr<PolledAttachment> Console::attach (Widget& widget, const juce::String& id)
{
    auto* p = parameter (id);
    if (p == nullptr)
        return nullptr;
    auto attachment = std::make_unique<PolledAttachment> (
        *p, [&widget, p] (float real) { widget.setValue (juce::jlimit (0.0f, 1.0f, p->convertTo0to1 (real))); }, nullptr);
    auto* raw = attachment.get();
    auto& workspace = history();
    // One widget gesture is one undo step: the workspace brackets it as the host does.
    widget.onGestureStart = [raw, &workspace] {
        workspace.beginGesture ({});
        raw->beginGesture();
    };
    widget.onChange = [raw, p] (float position) { raw->setValueAsPartOfGesture (p->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, position))); };
    widget.onGestureEnd = [raw, &workspace] {
        raw->endGesture();
        workspace.endGesture();
    };
    widget.resetValue = resetValueOf (*p);
    attachment->sendInitialUpdate();
    return attachment;
}
} // namespace tonewell::face
