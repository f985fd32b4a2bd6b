#pragma once

// The AMP station of the rig strip: the face of the captured-device block. It names the
// device the block plays, switches devices and channels (each channel keeps its own
// settings in the state tree under "AmpChannels"), turns the device's gain dial, holds the
// BOOST key with the output boost, and hosts the amp EQ section in its device-tone or
// universal mode. Message thread only.
#include "editor/PolledAttachment.h"
#include "editor/PolledSliderAttachment.h"
#include "panels/ChannelLever.h"
#include "panels/CircuitPart.h"
#include "panels/DeviceSheet.h"
#include "panels/PhotoLoader.h"
#include "panels/LatchKey.h"
#include "panels/PanelTags.h"
#include "panels/VSwitch.h"
#include "editor/ToggleSwitch.h"
#include "panels/BassKnobs.h"
#include "devices/DeviceLibrary.h"
#include "editor/BlockFrame.h"
#include "editor/EqSection.h"
#include "editor/Knob.h"
#include "editor/VoicingSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vardo::rigplayer
{
struct Section;
struct BandCoefficients;
}

namespace tonewell
{
class ProcessorFace;
namespace core
{
class CapturedBlock;
}

class CapturedBlockPanel : public BlockFrame,
                           public juce::TooltipClient,
                           private juce::Timer
{
public:
    using Tap = vardo::analysis::RollingSpectrumTapT<14>;
    using Entry = device::DeviceLibrary::Entry;
    using Folder = device::DeviceLibrary::Folder;
    using Tree = device::DeviceLibrary::Tree;

    CapturedBlockPanel (ProcessorFace& processor, core::CapturedBlock& block, const juce::String& title, const char* prefix,
                        int slot, Tap& toneTap, Tap& preTap);
    ~CapturedBlockPanel() override;

    // Rebuilds everything shown for the selected device: header, channels, title, circuit,
    // gain steps, the BOOST key's binding, then the EQ mode and the layout.
    void refreshDevice();
    // Turns the EQ mode choice and the engaged device into the EQ section's knobs.
    void applyEqMode();
    void showDeviceMenu();
    void showBoostMenu();

    using CircuitPart = tonewell::CircuitPart;
    static std::vector<CircuitPart> circuitParts (const juce::String& circuit);

    // Channel memory and device choice (also used by the device menu).
    static int selectedDeviceIndex (ProcessorFace& processor);
    static const Entry* findEntry (const std::vector<Folder>& folders, int pack);
    static const Entry* findDeviceEntry (const Tree& tree, int pack);
    static bool selectChannel (ProcessorFace& processor, int pack);
    static juce::StringArray channelParamIds (ProcessorFace& processor);
    static int defaultChannel (ProcessorFace& processor, const Entry& entry);
    static juce::ValueTree channelMemoryNode (juce::ValueTree channels, const juce::String& key, bool create);
    static void setParameterValue (ProcessorFace& processor, const juce::String& id, float value);
    static juce::String deviceKey (const device::DeviceLibrary::Pack& pack);

    // The device's own tone bands, one per sweepable tone section of its rig.
    static std::vector<EqSection::Band> nativeBands (const std::vector<vardo::rigplayer::Section>& sections, const char* prefix);

    // The device's own tone in dB at a frequency: the two placed curves on the player's grid
    // and the two banks of tone bands at the player's rate.
    static double deviceToneDb (const std::vector<double>& grid, const std::vector<double> (&curves)[2],
                                const std::vector<vardo::rigplayer::BandCoefficients> (&bands)[2], double rate, double hz);

    // Read by tests and the gallery.
    const juce::String& getDeviceTitle() const noexcept { return deviceTitle; }
    const std::vector<CircuitPart>& getCircuit() const noexcept { return circuit; }
    VoicingSelector& getDeviceSelector() noexcept { return deviceSelector; }
    Knob& getGainKnob() noexcept { return gainKnob; }
    ChannelLever* getChannelLever() noexcept { return channelLever.get(); }
    LatchKey& getBoostKey() noexcept { return boostKey; }
    bool showsBoost() const noexcept { return hasBoost; }
    // The device's own selectors (a segmented switch on guitar products, a toggle on bass
    // products, or the channel lever) and the tone switches of bass products.
    struct SelectorRow
    {
        std::unique_ptr<VSwitch> segmented;
        std::unique_ptr<ToggleSwitch> toggle;
        std::unique_ptr<PolledAttachment> attachment;
        juce::String name;
        juce::StringArray values;
        bool onOff = false;
        juce::Rectangle<int> labelArea; // the switch and its painted name; a click here steps it
    };
    struct ToneSwitchSlot
    {
        std::unique_ptr<ToggleSwitch> toggle;
        std::unique_ptr<PolledAttachment> attachment;
    };
    const SelectorRow& getSelectorRow (int k) const { return selectorRows[(size_t) k]; }
    // The device families the header's menu offers, the processor and the parameter prefix
    // (read by the developer exports).
    const Tree& getDeviceTree() const noexcept { return deviceTree; }
    ProcessorFace& getProcessor() const noexcept { return processor; }
    const char* getPrefix() const noexcept { return prefix; }
    ToggleSwitch* getToneSwitch (int t) noexcept { return toneSwitches[(size_t) t].toggle.get(); }
    int getLeverRow() const noexcept { return leverRow; }
    int getBoostRow() const noexcept { return boostRow; }
    // The BOOST key's click: toggles boost, or steps the selector the key stands for.
    void boostClick();
    EqSection& getEq() noexcept { return eq; }
    bool showsDeviceTone() const noexcept { return deviceToneShown; }
    std::array<juce::Rectangle<int>, 3> getColumns() const noexcept { return columns; }
    std::array<int, 2> getDividerX() const noexcept { return dividerX; }
    // Whether divider i (0 between the first two columns, 1 before the picture) is drawn.
    bool isDividerShown (size_t i) const;
    juce::Rectangle<int> getPictureArea() const noexcept { return pictureArea; }
    // The capture status the panel shows, and the device it shows, follow on its timer.
    const juce::String& getShownStatus() const noexcept { return shownStatus; }
    void tick() { timerCallback(); }

    // Station controls -------------------------------------------------------------------
    // The row of EQ knobs sits above the picture instead of below (a view setting the editor
    // hands in; lay the panel out again after a change).
    bool eqRowOnTop = false;
    SmoothTag& getSmoothTag() noexcept { return smoothTag; }
    GuardRail* getBlendRail() noexcept;
    // "SMOOTH" and its switch, and the widest label of a selector row.
    static int smoothTagWidth();
    static float rowLabelWidth (const SelectorRow& row);
    // "NAME VALUE" for a value that means nothing alone (a number, on, off), else the value.
    static juce::String specLine (const juce::String& name, const juce::String& value);
    // The header's loudness tag for what the capture stages hold: `mix` is the blend between
    // the two captures, each with its loudness when it carries one.
    struct StageLoudness
    {
        bool present = false;
        bool tagged = false;
        double db = 0.0;
        unsigned long long model = 0;
    };
    // `shortness` 0 says all, 1 leaves out "of two", 2 shortens a missing tag to "RAW".
    static juce::String loudnessText (double mix, const StageLoudness& first, const StageLoudness& second, int shortness);
    juce::Rectangle<float> getRawMarkArea() const noexcept { return rawMarkArea; }
    const juce::String& getLoudnessTag() const noexcept { return loudnessTag; }
    // Whether the header shows the loudness tag (on unless a developer picture leaves it for
    // the page to draw); a change repaints the header.
    void setLoudnessTagShown (bool shown);
    bool isLoudnessTagShown() const noexcept { return loudnessTagShown; }
    // Holds the picture's hover glyphs coming in as if the pointer were over the picture
    // (off unless a developer picture wants them seen).
    bool holdGlyphs = false;
    // A click on a selector row's name steps its switch to the next position (wrapping);
    // true when the click was on a row.
    bool stepSelectorByLabel (juce::Point<int> at);
    // The default positions (0..1) of the device's six tone controls; 0.5 where it names none.
    static std::array<float, 6> deviceDefaultPositions (const std::vector<vardo::rigplayer::Section>& sections);
    // Moves the device's tone controls back to their defaults, each in one gesture; only while
    // the EQ shows the device's own tone.
    void resetDeviceDefaults();

    // What the empty panel says under "No device loaded" while no capture is installed: how
    // to add one (which files, into which folder).
    static juce::String noCapturesHint (const juce::String& product);
    // The hint's lines in `width` pixels of `font`: a line of the text breaks between words,
    // and a path too long for a line breaks after a '/' only, never inside a name; a name
    // wider than the whole line ends in an ellipsis.
    static juce::StringArray hintLines (const juce::String& text, const juce::Font& font, float width);
    // Where the empty panel paints that hint: the lower half of the device columns, 8 px in
    // from their sides.
    juce::Rectangle<int> noCapturesHintArea() const;
    // The device menu while no capture is installed: the same hint, and an item that opens
    // the Devices folder (`openDevicesFolderId`).
    static juce::PopupMenu noCapturesMenu (const juce::String& product);
    static constexpr int openDevicesFolderId = 1;
    // Ends a device menu with what the last device scan left out, one line each that names
    // the file and why it is not listed; nothing when nothing was left out.
    static void addLeftOut (juce::PopupMenu& menu, const juce::Array<device::DeviceLibrary::Refusal>& refused);
    static constexpr int leftOutFirstId = 1 << 30;
    // The program that opens a folder for the user (replaced by tests).
    juce::String folderOpener { "xdg-open" };

    // "No loudness tag: plays raw" over the shortened tag, else nothing.
    juce::String tooltipAt (juce::Point<int> at) const;
    juce::String getTooltip() override;
    void mouseDown (const juce::MouseEvent& e) override;

    // Pictures ---------------------------------------------------------------------------
    // 0 SHAPE, 1 ENVELOPE, 2 TRANSFER, 3 TONE, 4 WAVE, 5 DEVICE, 6 PHOTO, 7 the EQ page. The
    // choice is kept in the parameter-state tree under `vizKey`, so it travels with the
    // saved state and presets.
    static constexpr int eqPage = 7;
    static juce::Identifier vizKey (const char* prefix);
    static juce::String pictureName (int picture, bool deviceTone);
    int getViz() const noexcept { return viz; }
    void setViz (int picture);
    // The picture after this one for a plain click on it.
    int nextPicture() const;
    // Sets the processor's analysis order: 14 for TONE expanded or whole-screen (and for the
    // EQ page whole-screen), else 11.
    void refreshCurves();
    void setPictureExpanded (bool expanded);
    bool isPictureExpanded() const noexcept { return pictureExpanded; }

    // The picture menu as it is shown after the block's ON item, and what a choice does.
    juce::PopupMenu vizMenu() const;
    void vizMenuChosen (int id, bool toneOffered);
    void showVizMenu (juce::Point<int> screenPosition);
    bool deviceToneOffered() const;

    // Pictures drawn by other components (TONE, DEVICE, PHOTO): a factory makes one for the
    // panel at once and another for each whole-screen view. Until a factory is set the
    // picture shows the empty dark panel. The components made never take mouse clicks:
    // clicks on the picture cycle it or close the whole-screen view.
    using PictureFactory = std::function<std::unique_ptr<juce::Component>()>;
    void setPictureFactory (int picture, PictureFactory factory);
    juce::Component* getPicture (int picture) const noexcept;
    PageTag& getPageTag() noexcept { return pageTag; }
    HalfTag& getHalfTag() noexcept { return halfTag; }
    ExpandTag& getExpandTag() noexcept { return expandTag; }

    // The device's sheet (lines, circuit parts, photo), read by `refreshDevice` and handed
    // to the DEVICE and PHOTO pictures; it decides whether PHOTO is a picture of its own.
    void setDeviceSheet (DeviceSheet::Content content);
    // The sheet of pack `device` and capture rig `rig`, with its photo read on a worker
    // (the one shown now when the pack names the same file); the photo joins the sheet
    // when it is decoded.
    void describeDevice (int device, const vardo::rigplayer::Rig* rig);
    // Whether a photo is still being read (tests wait for it).
    bool photoPending() const noexcept { return photos.isPending(); }
    const DeviceSheet::Content& getDeviceSheet() const noexcept { return sheetContent; }
    // Whether the photo fits on the DEVICE picture at its present size.
    bool photoFitsOnDevice() const;
    // PHOTO is offered as a picture of its own: there is a photo and it does not fit on DEVICE.
    bool photoIsSeparate() const;

    // The whole-screen view of the current picture (the EQ page shows TONE there): a
    // borderless desktop window over the main display; a click in it or Escape closes it.
    class ScopeTheater;
    void openTheater();
    void closeTheater();
    ScopeTheater* getTheater() const noexcept { return theater.get(); }
    // The editor's Escape: closes the whole-screen view, else restores an expanded picture;
    // false when neither was showing.
    bool closeEnlarged();

protected:
    void layoutBody (juce::Rectangle<int> body) override;
    void paintBody (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void childrenChanged() override;
    void powerChanged (bool on) override;

private:
    void timerCallback() override;
    void layoutPicture (juce::Rectangle<int> area);
    void paintPictureFrame (juce::Graphics& g);
    std::unique_ptr<juce::Component> makePicture (int picture);
    // The panel's own TONE, DEVICE and PHOTO pictures (the scopes are the default).
    void installOwnPictures();
    void setDeviceChildrenVisible (bool visible);
    void applyFade();
    void showChannels (const juce::StringArray& names, int current);
    void channelRequest (int detent);
    void resetSelectors();
    void buildSelectors();
    void resetToneSwitches();
    void buildToneSwitches();
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    void layoutLeftColumn (juce::Rectangle<int> column);
    void layoutEqRow (juce::Rectangle<int> row);
    void paintLoudnessTag (juce::Graphics& g);
    void followLoudness();
    void paintRowLabels (juce::Graphics& g);
    void smoothChanged (bool on);

    ProcessorFace& processor;
    core::CapturedBlock& block;
    const char* prefix;
    int slot;

    VoicingSelector deviceSelector;
    Tree deviceTree;
    std::unique_ptr<ChannelLever> channelLever;
    LatchKey boostKey { "BOOST" };
    bool hasBoost = false;
    int boostRow = -1; // which of the device's first two selectors is its boost; -1 none
    juce::StringArray boostValues;
    std::unique_ptr<PolledAttachment> boostAttachment;
    std::unique_ptr<PolledAttachment> outBoostAttachment;
    // Declared after the lever and the key so their attachments go first.
    std::array<SelectorRow, 2> selectorRows;
    std::array<ToneSwitchSlot, 2> toneSwitches;
    int leverRow = -1; // the selector the channel lever shows; -1 none
    EqSection eq;
    bool deviceToneShown = false;
    Knob gainKnob { {}, juce::Colour (0xffff8a3d), 0 };
    juce::String deviceTitle;
    juce::String shownStatus;
    int shownPack = -1; // the block's pack when the panel last showed it
    bool shownRig = false;
    const bool* showSpectra = nullptr;
    std::vector<CircuitPart> circuit;
    juce::Rectangle<int> pictureArea;
    std::array<int, 2> dividerX { -1, -1 };
    std::array<juce::Rectangle<int>, 3> columns;
    std::unique_ptr<PolledAttachment> eqModeAttachment;
    std::unique_ptr<PolledSliderAttachment> gainAttachment;
    std::unique_ptr<PolledAttachment> deviceAttachment;
    std::unique_ptr<PolledAttachment> smoothAttachment;
    bool smoothOn = true;
    SmoothTag smoothTag;
    std::unique_ptr<BassKnobs> bassKnobs;
    juce::Rectangle<float> rawMarkArea;
    juce::String loudnessTag, loudnessInputs;
    bool loudnessTagShown = true;
    int loudnessRight = 0;

    std::array<std::unique_ptr<juce::Component>, 7> pictures;
    std::array<PictureFactory, 7> pictureFactories;
    int viz = eqPage;
    bool pictureExpanded = false;
    PageTag pageTag;
    ExpandTag expandTag;
    HalfTag halfTag;
    float fade = 0.0f;
    DeviceSheet::Content sheetContent;
    PhotoLoader photos;
    juce::String photoFile; // the pack file and member of the photo shown or being read
    std::unique_ptr<ScopeTheater> theater;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapturedBlockPanel)
};
} // namespace tonewell
