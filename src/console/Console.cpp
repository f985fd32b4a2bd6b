/*
 * Assembles the amp editor's face and takes it down again. The constructor finds the engine behind
 * the processor, applies its channel and cabinet, lays picture, knobs, keys, sliders and meters on
 * one stage, and hooks the engine's and the workspace's change callbacks, all inside one workspace
 * edit. Those callbacks lead back into refreshChannel and refreshHistory, which keep the face in
 * step. Teardown runs through unhook, reached from the destructor or from processorGoing;
 * processorGone keeps it from touching a processor that has already left.
 */
#include "console/Console.h"

#include "panels/AboutConfig.h"
#include "panels/Chrome.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "products/BundleConstants.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"
#include "editor/UiText.h"
#include "appkit/CheckedSvg.h"
#include "appkit/SettingsStore.h"

#include <cmath>
#include <stdexcept>

namespace tonewell::face
{
namespace
{
constexpr float legendPx = 21.2265625f;
const juce::Colour clipRed { 0xffff4646 };
const juce::Colour paletteOrange { 0xffff8a3d };
const juce::Colour paletteViolet { 0xff9778ff };
// The palette orange with each colour channel at 0.7692308, cut to an integer.
const juce::Colour darkOrange { 0xffc46a2e };

// A lamp without art of its own draws itself from this empty image.
const juce::Image& noArt()
{
    // Static, so the reference handed out stays valid after the call.
    static const juce::Image none;
    return none;
}

const juce::Image& artOr (const juce::Image* art)
{
    return art != nullptr ? *art : noArt();
}

juce::Rectangle<int> whole (juce::Rectangle<float> box)
{
    // Position and size are rounded separately, so the right edge can shift: x 10.4 with width
    // 20.4 becomes 10 and 20, ending at 30 although the exact edge is 30.8.
    return box.toNearestInt();
}

juce::Rectangle<float> centredBox (juce::Point<float> centre, float w, float h)
{
    // A centre of (100, 50) with w 40 and h 20 gives a box from (80, 40).
    return { centre.x - w * 0.5f, centre.y - h * 0.5f, w, h };
}

// The art's mark drawn into the about panel from the product's SVG text; none (the panel
// draws its built-in mark) for a text the checked SVG reader refuses.
vardo::appkit::VersionBadge::MarkDrawer markPainter (const juce::String& svg)
{
    if (svg.isEmpty())
        return {};
    // Shared ownership lets the returned std::function be copied: the copies draw the same mark
    // and keep it alive.
    std::shared_ptr<juce::Drawable> mark = vardo::appkit::CheckedSvg::fromText (svg.toRawUTF8(), svg.getNumBytesAsUTF8()).drawable;
    if (mark == nullptr)
        return {};
    // Centred on (x, y) in a square of the size, as the panel asks.
    return [mark] (juce::Graphics& g, float x, float y, float size) {
        mark->drawWithin (g, { x - size * 0.5f, y - size * 0.5f, size, size }, juce::RectanglePlacement::centred, 1.0f);
    };
}

vardo::appkit::VersionBadge::Config aboutTheProduct (ProcessorFace& processor, const juce::String& mark, bool standalone)
{
    const auto name = productName (processor.getProduct());
    auto config = aboutConfig (name, productPageUrl (processor.getProduct(), standalone),
                               "utm_source=" + name.toLowerCase() + "&utm_medium=plugin");
    // An empty painter tests false and leaves the config's own drawer in place.
    if (auto painter = markPainter (mark))
        config.drawProductMark = std::move (painter);
    config.notice = config.notice.replace ("Tonewell", name);
    return config;
}
} // namespace

channels::Engine& Console::engineOf (ProcessorFace& p)
{
    // The cast gives null both for a processor without an engine and for an engine of another
    // kind, so both throw. This runs in the initialiser list, before any widget exists.
    if (auto* amp = dynamic_cast<channels::Engine*> (p.getEngine()))
        return *amp;
    throw std::logic_error ("console: the processor is not an amp");
}

// Members are initialised in the header's order, whatever the order here: engine must precede rig
// and presets, and seams the menus that take it. The member standalone comes last, so the version
// badge compares p.wrapperType itself. Each poll of a clip lamp swaps its flag back to false, so a
// clip is reported to one poll only. The gate and limiter lamps scale decibels to brightness: -10
// dB of gate gain gives -10 / -20 = 0.5, and -1.5 dB of limiter reduction gives -1.5 / -3 = 0.5.
Console::Console (ProcessorFace& p, std::unique_ptr<Picture> pictureIn, const Places& placesIn, const Look& look)
    : juce::AudioProcessorEditor (p),
      processor (p),
      levels (p),
      tunerFeed (p),
      engine (engineOf (p)),
      rig (engine.rig),
      presets (p, engine.rig),
      places (placesIn),
      picture (std::move (pictureIn)),
      midiText (look.midiText),
      ink (look.ink),
      driveKnob (*look.drive, { look.drivePointer.inner, look.drivePointer.outer }, look.drivePointer.width),
      reverbLegend (legendPx),
      cabinetLegend (legendPx),
      delayLegend (legendPx),
      divisionLegend (legendPx),
      tempoLegend (legendPx),
      inputFader (*look.faderCap),
      outputFader (*look.faderCap),
      inputMeter ([this] { return levels.meters.inputLevelDb.load (std::memory_order_relaxed); }),
      outputMeter ([this] { return levels.meters.outputLevelDb.load (std::memory_order_relaxed); }),
      inputClipLamp (artOr (look.lamps[0]), [this] { return levels.meters.inputClip.exchange (false) ? 1.0f : 0.0f; }, 1000, 500),
      outputClipLamp (artOr (look.lamps[1]), [this] { return levels.meters.outputClip.exchange (false) ? 1.0f : 0.0f; }, 1000, 500),
      gateLamp (artOr (look.lamps[2]), [this] { return levels.meters.gateGainDb.load (std::memory_order_relaxed) / -20.0f; }, 150, 350),
      limiterLamp (artOr (look.lamps[3]), [this] { return levels.meters.limiterReductionDb.load (std::memory_order_relaxed) / -3.0f; }, 300, 400),
      gateLegend (legendPx),
      limiterLegend (legendPx),
      tunerFace (tunerFeed.getPitchTracker(), tunerFeed.getStrobe(), tunerFeed.getAnalyzer(), [this] { return tunerFeed.tunerShowsPolyView(); }),
      gateLearner (p.getParameterTree(), levels.meters.inputLevelDb),
      humLearner (prefs::humMainsOf (p.getProduct()), tunerFeed.humLearning, levels.meters.inputLevelDb, tunerFeed.humQuietWidth()),
      learnGlass (gateLearner, humLearner),
      versionLegend (legendPx),
      versionBadge (p.getUpdateChecker(), aboutTheProduct (p, look.mark, p.wrapperType == juce::AudioProcessor::wrapperType_Standalone),
                    vardo::appkit::VersionBadge::wrapperWordFor (p.wrapperType), ui::typeface()),
      cpuLegend (placesIn.readingPx),
      sheets (*this),
      memoryLegend (placesIn.readingPx),
      presetLegend (legendPx),
      menus (p, *this, sideOfMenus()),
      shelf (rig),
      seams (seamsOfMenus()),
      captureSaver (p, seams),
      presetMenu (presets, seams),
      registerMenu (p.getWorkspace(), seams),
      driveChoice (p),
      driveMenu (driveChoice, captureSaver, seams),
      repair (engine, driveChoice, [this] { refreshChannel(); }),
      standalone (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    jassert (look.drive != nullptr && look.tone != nullptr && look.sliderCap != nullptr && look.faderCap != nullptr);
    auto& workspace = processor.getWorkspace();
    after.onTick = [this] { endTap(); };
    // Stays open until endEdit at the end of the constructor, so the set-up changes in between
    // fall inside one edit.
    workspace.beginEdit();

    driveSteps = driveChoice.inSteps();
    // driveSteps is a plain copy of the choice; without this callback it would go stale when the
    // choice changes.
    driveChoice.onChanged = [this]
    {
        driveSteps = driveChoice.inSteps();
        driveKnob.repaint();
    };
    // Comes before buildSliders, which takes the number of stops of the cabinet slider from the
    // rig's lists.
    rig.scanUserCabs();
    engine.applyChannel (rig.isFresh());
    rig.applyCabinet();
    applyDriveSteps();
    applyFirstStart();

    stage.setVisible (true);
    addAndMakeVisible (stage);
    stage.setBounds (0, 0, stageWidth, stageHeight);
    // Added first, so the controls added to the stage later lie in front of it.
    stage.addAndMakeVisible (*picture);
    picture->setBounds (stage.getLocalBounds());
    // Clicks on the painted face belong to the stage, where the console routes them.
    picture->setInterceptsMouseClicks (false, true);
    stage.addAndMakeVisible (driveKnob);
    driveKnob.setBounds (whole (places.drive));

    for (auto& knob : knobs)
    {
        knob = std::make_unique<ArtKnob> (*look.tone, ArtKnob::PointerSpan { look.tonePointer.inner, look.tonePointer.outer },
                                          look.tonePointer.width);
        stage.addChildComponent (*knob);
    }
    // The spot copies the knob's callback, so the knob's must be set first. The index is captured
    // by value because the callbacks outlive the loop.
    for (int i = 0; i < 6; ++i)
    {
        knobs[i]->onHover = [this, i] (bool entering) { showKnobCaption (i, entering); };
        knobSpots[i] = std::make_unique<HoverSpot>();
        knobSpots[i]->onHover = knobs[i]->onHover;
        stage.addChildComponent (*knobSpots[i]);
    }
    buildKeys();
    // The drive steps are put right inside an edit of their own before the refresh, so
    // refreshChannel works from the settled state.
    engine.onChange = [this] {
        if (needsSmoothSync())
        {
            processor.getWorkspace().beginEdit();
            applyDriveSteps();
            processor.getWorkspace().endEdit();
        }
        refreshChannel();
    };
    wireShelf();
    buildSliders (look);
    styleLegends();
    wireEffectLegends();
    placeMetersAndTuner (look);
    bindFaceControls();
    placeEmblem (look);

    // A child of the console rather than of the stage, so the stage's scaling does not reach it.
    // It starts hidden.
    versionBadge.setVisible (false);
    addChildComponent (versionBadge);
    placeReadouts();
    placeDoors();
    startTimers();

    stage.addAndMakeVisible (nameTag);
    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (aspect);
    // The limits follow the stage's aspect to the nearest pixel: 2048 * 941 / 1672 is about
    // 1152.6, hence 1153. setSize calls resized at once, so it has to wait until the controls
    // exist.
    setResizeLimits (960, 540, 2048, 1153);
    setSize (1024, 576);

    // Every control is built: from here each workspace change brings the face along.
    workspace.onChanged = [this] { refreshHistory(); };
    // The hook was not set while the face was being built, so the first refresh is made by hand.
    refreshHistory();

    collectSprites (look);
    postWebExport();
    workspace.endEdit();
}

Console::~Console()
{
    // After processorGoing the processor and engine references may dangle, and unhook would use
    // both.
    if (! processorGone)
        unhook();
}

// What reaches the processor from outside the console's tree: its hooks and own timers.
void Console::unhook()
{
    processor.getWorkspace().onChanged = nullptr;
    engine.onChange = nullptr;
    endTap();
    setFullScreen (false);
    stopTimer();
    pulse.stopTimer();
    after.stopTimer();
    stage.removeMouseListener (this);
}

namespace
{
// Walks the component tree depth first, starting with c itself. Timers that are not components,
// such as the console's after, are not found this way; unhook stops those by name.
void stopTimersIn (juce::Component& c)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&c))
        timer->stopTimer();
    for (auto* child : c.getChildren())
        stopTimersIn (*child);
}
} // namespace

void Console::processorGoing()
{
    if (processorGone)
        return;
    juce::PopupMenu::dismissAllActiveMenus();
    unhook();
    // Must run before removeAllChildren, since the walk finds the widgets through the child lists.
    stopTimersIn (*this);
    // These pointers own nothing, so they are cleared before the attachments are destroyed.
    reverbTypeWatch = divisionWatch = tempoWatch = nullptr;
    attachments.clear();
    for (auto& attachment : knobAttachments)
        attachment.reset();
    // Only detaches the children: they are members of the console and are destroyed with it.
    removeAllChildren();
    // Set last, because unhook above still needs the living processor. From here a second call
    // returns at once and the destructor skips unhook.
    processorGone = true;
}

void Console::buildKeys()
{
    keys[0] = std::make_unique<PushButton> ("HIGHPASS");
    keys[1] = std::make_unique<PushButton> ("LOWPASS");
    // Keys 2 to 7 start without a word and stay hidden here; only the two filter keys can be shown
    // by this method.
    for (int i = 2; i < 8; ++i)
        keys[i] = std::make_unique<PushButton> (juce::String());
    if (places.filterKeys)
    {
        keyCaptions[0] = "HIGHPASS";
        keyCaptions[1] = "LOWPASS";
    }
    // A width or height of zero or less means the place gives none, and the common key size stands
    // in, each dimension on its own.
    const float fw = places.filterKeyWidth > 0 ? places.filterKeyWidth : places.keySize;
    const float fh = places.filterKeyHeight > 0 ? places.filterKeyHeight : places.keySize;
    keys[0]->setBounds (whole (centredBox (places.hpfKeyCentre, fw, fh)));
    keys[1]->setBounds (whole (centredBox (places.lpfKeyCentre, fw, fh)));
    for (int i = 0; i < 8; ++i)
    {
        keys[i]->onHover = [this, i] (bool entering) { showKeyCaption (i, entering); };
        stage.addChildComponent (*keys[i]);
    }
    keys[0]->setVisible (places.filterKeys);
    keys[1]->setVisible (places.filterKeys);

    const char* holeNames[] = { "UNDO", "REDO", "A", "B", "C", "D" };
    // Pointers to the owning members let one loop fill all six. Names, keys, holes and holeBoxes
    // share one index, so their order must stay the same: 0 is undo, 1 redo, 2 to 5 the registers.
    std::unique_ptr<PushButton>* holeKeys[] = { &undoKey, &redoKey, &registerKeys[0], &registerKeys[1], &registerKeys[2], &registerKeys[3] };
    for (int i = 0; i < 6; ++i)
    {
        auto& key = *holeKeys[i];
        key = std::make_unique<PushButton> (holeNames[i]);
        key->toggles = false;
        const auto box = places.holeBoxes[i];
        // A box with both sides above zero wins; otherwise the key is a square of holeKeySize
        // centred on its hole.
        const bool boxed = box.getWidth() > 0 && box.getHeight() > 0;
        key->setBounds (whole (boxed ? box : centredBox (places.holes[i], places.holeKeySize, places.holeKeySize)));
        stage.addAndMakeVisible (*key);
    }
    // A tap gesture still open is ended first, so the undo does not land in the middle of it. Redo
    // and the register keys do the same.
    undoKey->onClick = [this] {
        endTap();
        processor.getWorkspace().undo();
    };
    redoKey->onClick = [this] {
        endTap();
        processor.getWorkspace().redo();
    };
    for (int slot = 0; slot < 4; ++slot)
    {
        registerKeys[slot]->onClick = [this, slot] {
            endTap();
            processor.getWorkspace().select (slot);
        };
        registerKeys[slot]->onPopup = [this, slot] { showRegisterMenu (slot); };
    }
}

void Console::buildSliders (const Look& look)
{
    const int cabinetCount = rig.channels.usesCabinetSlots ? (int) rig.channels.cabinets.size() : rig.cabFiles.size();
    reverbSlider = std::make_unique<PlateSlider> (*look.sliderCap, darkOrange, paletteOrange, 0);
    delaySlider = std::make_unique<PlateSlider> (*look.sliderCap, paletteViolet, paletteOrange, 0);
    // The cabinet slider gets at least two stops: no cabinet or one gives 2, five give 5. The
    // count is taken once here.
    cabinetSlider = std::make_unique<PlateSlider> (*look.sliderCap, darkOrange, paletteOrange, std::max (2, cabinetCount));
    PlateSlider* sliders[] = { reverbSlider.get(), delaySlider.get(), cabinetSlider.get() };
    for (int i = 0; i < 3; ++i)
    {
        sliders[i]->plateAngle = places.sliderCapAngle;
        sliders[i]->plateSize = places.sliderCapLength;
        sliders[i]->outlineColour = look.handLight;
        sliders[i]->setBounds (whole (places.sliders[i]));
        sliders[i]->setVisible (places.showTempo);
        stage.addChildComponent (*sliders[i]);
    }
    // Decided at each popup, by the same flag that chose which list was counted above.
    cabinetSlider->onPopup = [this] {
        if (rig.channels.usesCabinetSlots)
            showDrawnCabs();
        else
            showCabs();
    };
}
} // namespace tonewell::face
