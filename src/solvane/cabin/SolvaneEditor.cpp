// The Solvane editor's construction, developer switches, destruction and the factory the
// product record reaches.
#include "solvane/cabin/SolvaneEditor.h"

#include "appkit/EnvironmentString.h"
#include "appkit/SettingsStore.h"
#include "console/StandInFace.h"
#include "face/AmpFaceEditor.h"
#include "face/ArtFolders.h"
#include "processor/ProcessorFace.h"
#include "processor/Preferences.h"
#include "products/Engine.h"
#include "products/HostDescription.h"
#include "products/Rig.h"
#include "products/SolvaneProduct.h"

#include <cmath>

#if TONEWELL_SOLVANE_WORLD
#include "solvane/world/SolvaneDrive.h"
#endif

namespace tonewell::solvane
{
namespace
{
face::ConsolePlaces solvanePlaces()
{
    // placesFor returns an optional, and solvanePlaces runs while the Console base is being built,
    // so throwing here abandons the whole editor before its own body starts.
    auto places = face::StandInFace::placesFor ("MorrowgateAmp");
    if (! places.has_value())
        throw std::logic_error ("solvane: no console places");
    return *places;
}

face::ConsoleLook solvaneLook (const face::FaceArt& art)
{
    auto look = face::StandInFace::lookOf (art);
    look.ink.ink = juce::Colour (0xffefe4c9);
    look.ink.valueInk = juce::Colour (0xffefe4c9);
    look.ink.accent = juce::Colour (0xffff8a3d);
    return look;
}

// Indexed by view mode. The constructor matches the stored "landscape" word against this table, so
// reordering it would change what a saved setting means.
const char* const viewWords[] = { "world", "1993", "still" };
} // namespace

juce::String envText (const char* name)
{
    return vardo::appkit::environmentString (name);
}

SolvaneArtHolder::SolvaneArtHolder()
{
    // The cabin paints its own stage from its light sets: the console needs only the control
    // art, shared by every cabin console, the mark and the MIDI commands.
    const juce::Colour metal (0xff5a5566);
    // Each piece falls back to a plain drawn one separately, so one missing image does not cost
    // the others.
    const auto& control = controlArt();
    art.drive = control.drive.isValid() ? control.drive : face::FaceArt::plainKnob (256, metal);
    art.tone = control.tone.isValid() ? control.tone : face::FaceArt::plainKnob (192, metal);
    art.faderCap = control.faderCap.isValid() ? control.faderCap : face::FaceArt::plainCap (96, 48, metal);
    art.sliderCap = art.faderCap; // both of the look's caps are the fader cap
    art.mark = face::artText ("MorrowgateAmp", "mark.svg", "SOLVANE_ART_DIR");
    art.midiText = face::artText ("MorrowgateAmp", "midi.txt", "SOLVANE_ART_DIR");
}

// Rounds up to the next eighth, so small resizes often keep the same scale: a width of 1000 on a
// 1x display gives 0.598, hence 0.625. An editor not yet sized counts as one pixel wide and lands
// on the 0.25 floor.
float SolvaneEditor::lightScaleFor (float displayScale, int width)
{
    const float w = width < 2 ? 1.0f : (float) width;
    return std::clamp (std::ceil (displayScale * w / 1672.0f * 8.0f) / 8.0f, 0.25f, 2.0f);
}

juce::Rectangle<int> SolvaneEditor::stageRectFor (int w, int h)
{
    // Fits the 1672 x 941 stage to the width unless that overflows the height by more than a
    // pixel. For 1672 x 800 the height decides: s is 0.850, giving a 1421 x 800 stage at x 125.
    const double s = 941.0 * w / 1672.0 > h + 1 ? h / 941.0 : w / 1672.0;
    // The one pixel of slack can make a centring offset slightly negative; it is held at zero.
    const auto away = [] (double v) { return (int) std::round (std::max (0.0, v)); };
    const auto even = [] (double v) { return (int) std::nearbyint (v); };
    return { away ((w - 1672.0 * s) / 2), away ((h - 941.0 * s) / 2), even (1672.0 * s), even (941.0 * s) };
}

// SolvaneArtHolder precedes Console in the base list, so art is loaded before solvaneLook reads
// it. The cabin member is constructed only after the bases, so Cabin's constructor may bind the
// reference but must not read through it.
SolvaneEditor::SolvaneEditor (ProcessorFace& p)
    : Console (p, std::make_unique<Cabin> (cabin, *this), solvanePlaces(), solvaneLook (art)),
      standInSky (cabin),
      cabinLayers (cabin, *this),
      telegraph (3),
      squeeze ([this] { return levels.meters.compReductionDb.load (std::memory_order_relaxed); }),
      frames (this, [this] { frame(); })
{
    for (auto& a : stageRect)
        a = 0;
    cabin.noteName = {};
    auto& workspace = processor.getWorkspace();
    workspace.beginEdit();

    stage.addAndMakeVisible (standInSky, 0);
    standInSky.setBounds (stage.getLocalBounds());
    auto& cabinPicture = static_cast<Cabin&> (*picture);
    // Where the sky shows, the picture paints it itself under the dashboard, copied from one
    // opaque image; nothing behind the picture then needs painting.
    standInSky.shownOrHidden = [this] { picture->setOpaque (standInSky.isVisible()); };
    picture->setOpaque (standInSky.isVisible());
    // liveWorld is assigned further down. Until then the guard answers false, so an early call
    // takes the world as not live.
    cabinPicture.liveWorld = [this] { return liveWorld && liveWorld(); };
    cabinLayers.liveWorld = [this] { return liveWorld && liveWorld(); };
    // The capture refers to the Cabin object itself, not to the local name, so it stays valid
    // after the constructor returns, for as long as picture keeps that object.
    cabinLayers.stillUnder = [&cabinPicture] { return cabinPicture.paintsStillImage(); };
    cabinPicture.paintStill = [this] (juce::Graphics& g, const CabinLight& light) { cabinLayers.paintStill (g, light); };
    cabinLayers.paintUnder = [&cabinPicture] (juce::Graphics& g, const CabinLight& light) { cabinPicture.paintSkyAndDashboard (g, light); };

    // With no factory, or one that returns null, windscreen stays null and later code has to test
    // for that.
    if (auto& make = worldFactory())
        if (auto world = make())
        {
            windscreen = std::make_unique<brasslark::Windscreen> (std::move (world));
#if TONEWELL_SOLVANE_WORLD
            drive = dynamic_cast<SolvaneDrive*> (windscreen->drive.get());
#endif
            stage.addAndMakeVisible (*windscreen, 0);
            windscreen->setBounds (stage.getLocalBounds());
            windscreen->setInterceptsMouseClicks (false, false);
        }
    liveWorld = [this] { return liveNow(); };

    // Read only after the insertions at index 0, which shift the picture up; one above it puts the
    // layers directly over the picture.
    const int pictureIndex = stage.getIndexOfChildComponent (picture.get());
    stage.addAndMakeVisible (cabinLayers, pictureIndex + 1);
    cabinLayers.setBounds (stage.getLocalBounds());

    webExport = envText ("TONEWELL_WEB_EXPORT").isNotEmpty();
    stillMode = webExport || envText ("SOLVANE_SNAPSHOT").isNotEmpty();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    lightSets.scale = stillMode ? 2.0f : lightScaleFor (display != nullptr ? (float) display->scale : 1.0f, getWidth());
    lightSets.ready = [this] {
        ++generation;
        picture->repaint();
        cabinLayers.repaint();
    };

    buildControls();
    openLink = [] (const juce::String& text) { juce::URL (text).launchInDefaultBrowser(); };

    setWantsKeyboardFocus (true);
    if (bypassWatch != nullptr)
        bypassWatch->sendInitialUpdate();
    refreshChannel();
    // The console opens with the lever standing on its place, not sliding there.
    telegraph.position = telegraph.target;
    telegraph.velocity = 0;
    cabin.litLead = cabin.lit = rig.channelIndex() == 0 ? 1.0f : 0.0f;

    viewMode = 0;
    const auto stored = settings().get ("landscape", "").toString();
    for (int i = 0; i < 3; ++i)
        if (stored == viewWords[i])
            viewMode = i;
    // Only two rates come out: a stored 144 becomes 60, and 59 becomes 30.
    refreshHz = (int) settings().get ("landscape_fps", 60) >= 60 ? 60 : 30;
    if (windscreen != nullptr)
    {
        windscreen->label = hostDescription (processor);
        windscreen->setHost (&glContext);
        windscreen->setOpaque (false);
        windscreen->ear = [this] { return hear(); };
        windscreen->lit = [this] {
            // Looked up again on each call, so a changed preference is picked up; a product
            // without the flag counts as off.
            const bool* flag = prefs::litByGuitar (processor.getProduct());
            return flag != nullptr && *flag;
        };
        windscreen->adaptive = false;
        // JUCE needs the version, component painting and renderer set before attachTo. With
        // continuous repainting off, frames are drawn only when something asks for one.
        glContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
        glContext.setComponentPaintingEnabled (true);
        glContext.setContinuousRepainting (false);
        glContext.setRenderer (this);
        glContext.attachTo (*this);
        windscreen->refreshHz = refreshHz;
        windscreen->wantedMode = windscreen->mode = viewMode;
        windscreen->message = {};
        windscreen->applyMode();
        const int c = rig.channelIndex();
        // Gears count from 1 and channels from 0. No channel gives gear 1, and channel 2 with two
        // gears is held at gear 2.
        windscreen->gear = c < 0 ? 1 : std::min (c + 1, windscreen->drive->gearCount());
        windscreen->hold = bypassed;
    }
    placeScene();

    tunerOn = parameter ("tuner_on");
    applySwitches();
    tick (0.0f);
    built = true;
    workspace.endEdit();
}

void SolvaneEditor::processorGoing()
{
    // The flag goes up before detach, which waits for the render thread. Console's part comes last
    // because GL callbacks can still run until detach returns. The destructor repeats the steps,
    // and detaching twice does no harm.
    closing = true;
    abandonWorldFrames();
    glContext.detach();
    Console::processorGoing();
}

SolvaneEditor::~SolvaneEditor()
{
    // The render thread lets go of the world and the stage before anything else goes; a
    // world frame still queued for it draws nothing, and one in flight stops early.
    closing = true;
    abandonWorldFrames();
    glContext.detach();
    frames = {};
}

void SolvaneEditor::abandonWorldFrames()
{
#if TONEWELL_SOLVANE_WORLD
    if (drive != nullptr)
        drive->abandonFrames();
#endif
}

vardo::appkit::SettingsStore& SolvaneEditor::settings() const
{
    return vardo::appkit::SettingsStore::forName (processor.getProduct());
}

double SolvaneEditor::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

void SolvaneEditor::applySwitches()
{
    if (const auto pose = envText ("SOLVANE_POSE").toLowerCase(); pose.isNotEmpty())
    {
        // Any word other than park or dirty means place 1. The result is capped at the last
        // detent.
        const int place = std::min (pose == "park" ? 0 : pose == "dirty" ? 2 : 1, telegraph.count - 1);
        // Taken before the jump, so that onPlace runs only when the pose really changes the place.
        const int before = telegraph.detent;
        jumpLever (place);
        if (place != before)
            onPlace (place);
        cabin.litLead = cabin.lit = rig.channelIndex() == 0 ? 1.0f : 0.0f;
        // Assigned, not appended, so the pose must be handled before the suffixes below: park with
        // a steer gives face-park-steer.
        faceName = "face-" + pose;
    }
    if (const auto steer = envText ("SOLVANE_STEER"); steer.isNotEmpty())
    {
        steerPinned = true;
        pinnedSteer = std::clamp (steer.getFloatValue(), -1.0f, 1.0f);
        // clamp lets NaN through, so it is caught here; an infinity has already become 1 or -1.
        if (! std::isfinite (pinnedSteer))
            pinnedSteer = 0;
        steering.baseSteer = pinnedSteer;
        sendSteer();
        // A steer of 0.5 stands the wheel at 45 degrees and sets turn to 9.
        cabin.wheelDeg = 90.0f * pinnedSteer;
        turn = 18.0f * pinnedSteer;
        faceName += "-steer";
    }
    if (const auto tuner = envText ("SOLVANE_TUNER"); tuner.isNotEmpty())
    {
        juce::StringArray parts;
        // Spaces, commas and underscores all separate, and empty parts are dropped, so "45, -12"
        // reads as note 45 at -12 cents. A lone note gets 0 cents.
        parts.addTokens (tuner, " ,_", "");
        parts.removeEmptyStrings();
        tunerNote = parts.size() > 0 ? parts[0].getIntValue() : 0;
        tunerCents = parts.size() > 1 ? parts[1].getFloatValue() : 0.0f;
        if (! std::isfinite (tunerCents))
            tunerCents = 0;
        faceName += "-tuner";
    }
    if (const auto folder = envText ("SOLVANE_SNAPSHOT"); folder.isNotEmpty())
        snapshotFolder = juce::File (folder);
    if (const auto log = envText ("SOLVANE_TOUR"); log.isNotEmpty())
        tourLog = juce::File (log);
    if (! faceName.startsWith ("face"))
        faceName = "face" + faceName;
}

juce::AudioProcessorEditor* makeSolvaneEditor (ProcessorFace& processor)
{
    return face::openAmpFace (processor, [] (ProcessorFace& p, const face::FaceGate&) -> juce::AudioProcessorEditor* {
        return new SolvaneEditor (p);
    });
}
} // namespace tonewell::solvane
