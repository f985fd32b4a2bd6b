// The Solvane editor's hooks: the cabin source, the wheel, window-drag and key steering,
// the medallion and the instrument names, the channel hooks, the GL callbacks, the
// LANDSCAPE section and the effect menus. Message thread except the GL callbacks and hear.
#include "solvane/cabin/SolvaneEditor.h"

#include "solvane/cabin/Signs.h"

#include "appkit/SettingsStore.h"
#include "editor/DelayBlock.h"
#include "face/menus/PhaserMenu.h"
#include "panels/Chrome.h"
#include "processor/ProcessorFace.h"
#include "processor/Preferences.h"
#include "products/Rig.h"

#include <cmath>

#if TONEWELL_SOLVANE_WORLD
#include "solvane/world/NoiseImages.h"
#include "solvane/world/SolvaneDrive.h"
#include "solvane/world/SolvaneGl.h"
#endif

namespace tonewell::solvane
{
namespace
{
// Stage units, the space stagePoint converts mouse positions into. Angles and distances are
// measured from the hub, and a press at y 661 or lower is never a wheel or window drag.
constexpr float hubX = 836, hubY = 577, windowsEnd = 661;

struct Instrument
{
    const char* name;
    juce::Rectangle<float> box;
};
// Boxes in stage units. mouseMove takes the first one that contains the pointer, so where two
// overlapped the earlier entry would win.
const Instrument hoverInstruments[] = {
    { "ALTIMETER", { 561, 676, 62, 62 } },  { "VARIOMETER", { 661, 676, 62, 62 } },
    { "COMPASS", { 794, 657, 84, 84 } },    { "INCLINOMETER", { 914.4669f, 691.9122f, 127.0663f, 37.0878f } },
    { "GAS", { 1057, 676, 62, 62 } },       { "TUNER", { 117, 610, 300, 135 } },
};

// Zero is straight up from the hub and clockwise is positive: the point (936, 577) gives
// atan2(100, 0), or 90 degrees. The result jumps between 180 and -180 straight below the hub,
// which mouseDrag has to unwrap.
float degreesAt (juce::Point<float> p)
{
    return std::atan2 (p.x - hubX, hubY - p.y) * 57.29578f;
}

// Left squared to spare the root, so callers compare with squared radii: 67600 is 260, 3600 is 60
// and 144 is 12 units.
float distanceSquared (juce::Point<float> p)
{
    return (p.x - hubX) * (p.x - hubX) + (p.y - hubY) * (p.y - hubY);
}

// The index is the windscreen's mode number, and storedViewWords has to keep the same order, since
// chooseView uses one index for the mode and the stored word.
const char* const viewLabels[] = { "The view", "1993", "Still" };
const char* const storedViewWords[] = { "world", "1993", "still" };
// The order is that of the reverb_type parameter's values: buildEffectMenu ticks entry i when the
// value rounds to i, and applyEffectChoice writes the entry's index back.
const char* const reverbTypes[] = { "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated" };
} // namespace

//==============================================================================
void SolvaneEditor::setLightScale (float scale)
{
    // Stills keep whatever scale their lights already have.
    if (stillMode)
        return;
    // Rounds up to the next eighth, so light pictures are not drawn larger than they were made
    // until the cap of 2: 1.1 becomes 1.125. The 0.001 keeps a float error just above an eighth
    // from costing a whole step.
    const float q = std::clamp (std::ceil (scale * 8.0f - 0.001f) / 8.0f, 0.25f, 2.0f);
    // Growth is followed at once, shrinking only below 80 percent, so that dragging the window
    // edge does not remake the lights at each step. From 1.125 the limit is 0.9: 1.0 changes
    // nothing, 0.875 does.
    if (q > lightSets.scale + 0.001f || q < 0.8f * lightSets.scale)
        lightSets.setScale (q);
}

// Gives the light to paint with, or null when there is none yet, which callers must handle. The
// result points into lightSets or lightBlend, so it must not be kept: a later call can refill the
// blend, and tick drops sets that are no longer needed.
const CabinLight* SolvaneEditor::composedLight()
{
    if (! stillMode)
    {
        if (! built)
            return nullptr;
        // A world that has not come up gets three seconds before the cabin lights itself. tick
        // runs the same test on the same two fields, so whichever comes first starts the clock and
        // both see it expire.
        if (windscreen != nullptr && ! everLive && ! liveWaitExpired && getPeer() != nullptr)
        {
            const auto status = windscreen->status();
            if (status.mode == 0 && ! status.glFailed)
            {
                const double t = now();
                if (liveWaitStart <= 0)
                    liveWaitStart = t;
                liveWaitExpired = t - liveWaitStart > 3;
                if (! liveWaitExpired)
                    return nullptr;
            }
        }
    }
    // Fades move in steps of 1/64, so a blend is recomputed only when the step changes and not for
    // every tiny move of the floats. A lit of 0.5 is step 32.
    const int L = (int) std::nearbyint (64.0f * cabin.lit), F = (int) std::nearbyint (64.0f * cabin.flash);
    // At either end of the fade without a flash, one set is the whole answer and no blend is
    // needed.
    if (F == 0 && (L == 0 || L == 64))
        return lightSets.obtain (L == 0 ? 0 : 1, false);
    // A set is asked for only when it contributes: none of light 1 at step 0, none of light 0 at
    // step 64. Each may still come back null.
    const CabinLight* s0 = L < 64 ? lightSets.obtain (0, false) : nullptr;
    const CabinLight* s1 = L > 0 ? lightSets.obtain (1, false) : nullptr;
    const CabinLight* s2 = F > 0 ? lightSets.obtain (2, false) : nullptr;
    const CabinLight* base = s0 != nullptr ? s0 : s1;
    if (base == nullptr)
        return nullptr;
    // Half of a cross-fade is missing: show the set that is there rather than nothing.
    if ((L < 64 && s0 == nullptr) || (L > 0 && s1 == nullptr))
        return base;
    // Sets made at different scales cannot be mixed, which happens while a new scale is being
    // filled in. The base stands alone until they match.
    if ((s0 != nullptr && ! sameScale (s0->scale, base->scale)) || (s1 != nullptr && ! sameScale (s1->scale, base->scale)))
        return base;
    // The flash is optional. If its set is missing or at another scale, the cabin is painted
    // without it instead of waiting.
    const bool flashes = s2 != nullptr && sameScale (s2->scale, base->scale);
    const CabinLight* other = s1 != nullptr ? s1 : s0;
    const int mixedAmount = std::min (L, 64);
    // First stage, the mix of lights 0 and 1. The step and both source pointers form the key, so a
    // repaint with nothing changed reuses the last mix.
    if (lightBlend.mixedAmount != mixedAmount || lightBlend.base != base || lightBlend.other != other)
    {
        // Step 0 gets here only because of a flash, and then s1 is null, so the base is copied.
        // Step 16 mixes in 16/64, a quarter, of light 1. At step 64 s0 is null and s1 is copied.
        if (L <= 0)
            copyLight (lightBlend.mixed, *base);
        else if (L < 64)
            mixLights (lightBlend.mixed, *base, *s1, base->scale, (float) L / 64.0f);
        else
            copyLight (lightBlend.mixed, *s1);
        lightBlend.mixedAmount = mixedAmount;
        lightBlend.base = base;
        lightBlend.other = other;
        // Flash steps run from 0 to 64, so -1 matches none of them and forces the second stage to
        // be redone over the new mix.
        lightBlend.flashAmount = -1;
    }
    const int flashAmount = flashes ? std::min (F, 64) : 0;
    const CabinLight* flashLight = flashes ? s2 : nullptr;
    // Second stage: the flash goes over the finished mix into a separate picture, so a changing
    // flash leaves the first stage's result usable.
    if (lightBlend.flashAmount != flashAmount || lightBlend.flashLight != flashLight)
    {
        if (flashes && flashAmount > 0)
            mixLights (lightBlend.shown, lightBlend.mixed, *s2, base->scale, (float) flashAmount / 64.0f);
        else
            copyLight (lightBlend.shown, lightBlend.mixed);
        lightBlend.flashAmount = flashAmount;
        lightBlend.flashLight = flashLight;
    }
    return &lightBlend.shown;
}

//==============================================================================
juce::Point<float> SolvaneEditor::stagePoint (const juce::MouseEvent& e) const
{
    // Events arrive in the coordinates of whichever component was hit; the hub, the boxes and the
    // limits above hold only in the stage's.
    return stage.getLocalPoint (e.eventComponent, e.position);
}

void SolvaneEditor::sendSteer()
{
    // The listener and the windscreen both get the sum of base, drag and key steering. The
    // windscreen's copy takes that sum as its base value, so a change to any of the three parts
    // has to be followed by this call.
    if (steering.onSteer)
        steering.onSteer (steering.total());
    if (windscreen != nullptr)
        windscreen->steering.baseSteer = steering.total();
}

void SolvaneEditor::mouseDown (const juce::MouseEvent& e)
{
    if (! hasProcessor())
        return;
    const bool onFace = e.eventComponent == this || e.eventComponent == &stage || e.eventComponent == picture.get()
                        || e.eventComponent == &cabinLayers || e.eventComponent == &standInSky;
    const auto p = stagePoint (e);
    // Controls, popup clicks and the tuner's area belong to Console. dragMode stays as it was, so
    // the later drag and release do no steering.
    if (! onFace || e.mods.isPopupMenu() || tunerFace.getBounds().toFloat().contains (p))
    {
        Console::mouseDown (e);
        return;
    }
    pressPoint = p;
    // The wheel is tested before the windows, as its 260-unit circle lies over them. A press at
    // (836, 400) is 177 from the hub and takes the wheel, (300, 300) starts a window drag, and
    // (836, 700) goes to Console although it is near the hub.
    if (p.y < windowsEnd && distanceSquared (p) <= 67600.0f)
    {
        dragMode = 1;
        // Only remembered here. Whether the press was a click on the medallion is decided on
        // release.
        discPressed = distanceSquared (p) <= 3600.0f;
        // The arrow keys steer only while this component itself has the focus. JUCE expects a
        // component to be showing before it grabs it.
        if (isShowing())
            grabKeyboardFocus();
        // Stops tick from easing the wheel toward the steering while the hand moves it.
        cabin.wheelHeld = true;
        cabin.grabAngle = degreesAt (p);
        // Within 12 units of the hub a tiny move swings the angle wildly, so such a press does not
        // grip yet. mouseDrag takes the grip once the pointer is further out.
        cabin.grabbedRim = distanceSquared (p) >= 144.0f;
    }
    else if (p.y < windowsEnd)
    {
        dragMode = 2;
        if (isShowing())
            grabKeyboardFocus();
        dragStartX = p.x;
    }
    else
        Console::mouseDown (e);
}

void SolvaneEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! hasProcessor())
        return;
    const auto p = stagePoint (e);
    if (dragMode == 2)
    {
        // Measured from the press, with 418 units for full steering: 209 to the right gives 0.5.
        steering.dragSteer = std::clamp ((p.x - dragStartX) / 418.0f, -1.0f, 1.0f);
        sendSteer();
    }
    else if (dragMode == 1)
    {
        const float before = cabin.wheelDeg;
        if (distanceSquared (p) >= 144.0f)
        {
            const float a = degreesAt (p);
            if (cabin.grabbedRim)
            {
                // Only the change since the last event counts. Unwrapping takes the short way
                // across the bottom: from 170 to -170 the raw difference is -340, which becomes
                // 20.
                float diff = a - cabin.grabAngle;
                while (diff > 180.0f)
                    diff -= 360.0f;
                while (diff <= -180.0f)
                    diff += 360.0f;
                // What goes past 90 degrees is dropped, not saved up, so turning back moves the
                // wheel at once.
                cabin.wheelDeg = std::clamp (cabin.wheelDeg + diff, -90.0f, 90.0f);
            }
            // Recorded even without a grip: the first event after leaving the hub only sets the
            // starting angle, and the wheel follows from the next one without a jump.
            cabin.grabAngle = a;
            cabin.grabbedRim = true;
        }
        else
            cabin.grabbedRim = false;
        // tick adds the autopilot's share back on, so it is taken off here to make the sum equal
        // the wheel. At 45 degrees with a share of 0.2 the base is 0.3.
        steering.baseSteer = std::clamp (cabin.wheelDeg / 90.0f - autopilotShare, -1.0f, 1.0f);
        sendSteer();
        // Drawn now rather than at the next tick, so the wheel keeps up with the hand.
        if (std::abs (cabin.wheelDeg - before) > 0.01f)
            repaintMoved (cabinLayers.follow());
    }
}

void SolvaneEditor::mouseUp (const juce::MouseEvent& e)
{
    if (! hasProcessor())
        return;
    // Both are taken and cleared first, so the menu or link opened below finds no drag still in
    // progress.
    const int m = dragMode;
    dragMode = 0;
    const bool pressedDisc = discPressed;
    discPressed = false;
    const auto p = stagePoint (e);
    if (m == 2)
    {
        // A window drag springs back to zero; base and key steering keep their values.
        steering.dragSteer = 0.0f;
        sendSteer();
        // A press on the windows that never became a drag counts as a click and opens the view
        // menu. A set showMenu receives the menu in place of the screen.
        if (! e.mouseWasDraggedSinceMouseDown())
        {
            juce::PopupMenu menu;
            addWindowSections (menu);
            if (showMenu)
                showMenu (menu, this);
            else
                menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition());
        }
    }
    else if (m == 1)
    {
        cabin.wheelHeld = false;
        cabin.grabbedRim = false;
        // Letting go returns to the pinned steering or to straight ahead. The wheel itself is not
        // set here: with wheelHeld off, tick eases it there.
        steering.baseSteer = steerPinned ? std::clamp (pinnedSteer, -1.0f, 1.0f) : 0.0f;
        sendSteer();
        const bool onDisc = distanceSquared (p) <= 3600.0f;
        // The link needs press and release on the disc, with the distance between them rounding to
        // 3 or less: 3.4 units still counts as a click, 3.6 does not.
        if (pressedDisc && ! e.mods.isPopupMenu() && std::lround (p.getDistanceFrom (pressPoint)) <= 3 && onDisc && openLink)
            openLink (::tonewell::productPageUrl (processor.getProduct(), processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone));
        // While a button is down JUCE sends drags, not moves, so the hover state is brought up to
        // date here.
        medallion.target = onDisc ? 1.0f : 0.0f;
        medallion.startTimerHz (60);
    }
}

void SolvaneEditor::mouseMove (const juce::MouseEvent& e)
{
    if (! hasProcessor())
        return;
    const bool onFace = e.eventComponent == this || e.eventComponent == &stage || e.eventComponent == picture.get();
    const auto p = stagePoint (e);
    const bool onDisc = onFace && distanceSquared (p) <= 3600.0f;
    medallion.target = onDisc ? 1.0f : 0.0f;
    setMouseCursor (onDisc ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    medallion.startTimerHz (60);
    juce::String name;
    juce::Rectangle<float> box;
    if (onFace)
        for (const auto& i : hoverInstruments)
            if (i.box.contains (p))
            {
                name = i.name;
                box = i.box;
                break;
            }
    // The tag is touched only when the name changes, not on every move. Outside the boxes the name
    // is empty, which clears it.
    if (name != hoverName)
    {
        nameTag.show (name, { box.getCentreX(), box.getY() - 14.0f });
        hoverName = name;
    }
}

void SolvaneEditor::mouseExit (const juce::MouseEvent&)
{
    if (! hasProcessor())
        return;
    // During a drag the medallion keeps its state; mouseUp sets it from where the pointer ends.
    if (dragMode == 0)
    {
        medallion.target = 0.0f;
        medallion.startTimerHz (60);
    }
    if (hoverName.isNotEmpty())
    {
        nameTag.show ({}, {});
        hoverName = {};
    }
}

bool SolvaneEditor::keyPressed (const juce::KeyPress& key)
{
    // The arrows are only swallowed here, so that they do nothing else. Their steering comes
    // through keyStateChanged, which also reports releases. Focus in a child component does not
    // count.
    if (hasKeyboardFocus (false) && (key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey))
        return true;
    return Console::keyPressed (key);
}

bool SolvaneEditor::keyStateChanged (bool)
{
    if (! hasKeyboardFocus (false))
        return false;
    const bool held = steering.keysChanged();
    sendSteer();
    return held;
}

void SolvaneEditor::focusLost (FocusChangeType)
{
    // Once the focus is gone a key's release no longer arrives here, and a held arrow would steer
    // forever.
    steering.keySteer = 0.0f;
    sendSteer();
}

void SolvaneEditor::visibilityChanged()
{
    if (isVisible())
        return;
    // Hiding the editor in mid-drag can leave the release undelivered, so the drag, the grip and
    // the steering are all ended here.
    dragMode = 0;
    cabin.wheelHeld = cabin.grabbedRim = false;
    steering.baseSteer = steering.dragSteer = steering.keySteer = 0.0f;
    sendSteer();
}

bool SolvaneEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void SolvaneEditor::filesDropped (const juce::StringArray&, int, int)
{
}

//==============================================================================
void SolvaneEditor::showChannel (int channel)
{
    if (windscreen != nullptr)
    {
        // No channel and channel 0 both give gear 1, channel 1 gives gear 2, and the drive's gear
        // count caps the rest.
        windscreen->gear = channel < 0 ? 1 : std::min (channel + 1, windscreen->drive->gearCount());
        windscreen->hold = bypassed;
    }
    if (! telegraph.dragging)
    {
        // Detent 0 stands for bypassed or no channel, so channel 0 sits at detent 1. A lever in
        // the user's hand is left alone.
        const int place = bypassed ? 0 : channel + 1;
        if (place != telegraph.detent)
            moveLever (place, false);
    }
    telegraph.repaint();
    if (cabinetScreen != nullptr)
        cabinetScreen->updateText();
    cabSketch.refresh();
}

bool SolvaneEditor::channelKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const int n = (int) rig.channels.entries.size();
    // Codes 49 and up are the digits from 1, and only as many as there are channels count: with
    // three channels 1 to 3 pass, while 0 and 4 are left to others.
    if (code <= 48 || code >= 49 + n)
        return false;
    // While the lever is dragged the key does nothing, yet it is still reported as used.
    if (! telegraph.dragging)
        moveLever (std::min (telegraph.count - 1, code - 48), true);
    return true;
}

void SolvaneEditor::chooseChannel (int index)
{
    // Index n, one past the last channel, means detent 0, the bypassed place. With three channels
    // 0 gives place 1, 3 gives place 0, and -1 or 4 is ignored.
    const int n = (int) rig.channels.entries.size();
    int place;
    if (index >= 0 && index < n)
        place = index + 1;
    else if (index == n)
        place = 0;
    else
        return;
    if (! telegraph.dragging)
        moveLever (place, true);
}

void SolvaneEditor::placeScene()
{
    if (windscreen == nullptr)
        return;
    // Kept in editor units; worldPlace applies the rendering scale when a frame is drawn.
    const auto r = stageRectFor (getWidth(), getHeight());
    stageRect[0] = r.getX();
    stageRect[1] = r.getY();
    stageRect[2] = r.getWidth();
    stageRect[3] = r.getHeight();
    glContext.triggerRepaint();
}

void SolvaneEditor::layExtras (const Layout& places)
{
    cabinLayers.labels.clear();
    const auto& knobs = places.knobPlaces;
    // Label width follows the gap between the first two knobs, less 8 units and at most 96, so
    // neighbours do not collide: centres 90 apart give 82. This relies on the places running from
    // left to right.
    const float w = knobs.size() < 2 ? 96.0f : std::min (knobs[1].box.getCentreX() - knobs[0].box.getCentreX() - 8.0f, 96.0f);
    for (const auto& k : knobs)
    {
        // A place whose knob plays no parameter shows no knob, so it gets no well either.
        if (k.parameterId.isEmpty())
            continue;
        auto text = k.caption.trim().toLowerCase();
        if (text.isNotEmpty())
            text = text.substring (0, 1).toUpperCase() + text.substring (1);
        cabinLayers.labels.push_back ({ text, k.box.getCentre(), places.knobScale * 76.0f, w });
    }
    cabinLayers.repaint();
    // Comes last because the spots are made from the labels just laid.
    layToneSpots();
}

void SolvaneEditor::layToneSpots()
{
    // Has to be read before the spots are cleared. If one was under the pointer, its name would
    // otherwise stay on screen with nothing left to take it away.
    bool hovered = false;
    for (const auto& s : toneSpots)
        hovered = hovered || s->isMouseOver();
    toneSpots.clear();
    if (hovered)
        nameTag.show ({}, {});
    // Only a signed name gets a spot: a word names itself.
    for (const auto& label : cabinLayers.labels)
        if (signs::kindFor (label.text).has_value())
            makeSpot (toneSpots, { label.centre.x - label.width / 2, 763, label.width, 20 }, label.text.toUpperCase(), nullptr)
                ->setComponentID ("sign-" + label.text.toLowerCase());
}

//==============================================================================
void SolvaneEditor::newOpenGLContextCreated()
{
    if (windscreen == nullptr)
        return;
#if TONEWELL_SOLVANE_WORLD
    // Until the scene's noise images are made on their own thread, the frames show the face
    // (its own cabin and sky) and the world is built later, by the first frame after.
    if (drive != nullptr && ! NoiseImages::ready (SolvaneGl::worldNoise()))
    {
        sceneDeferred = true;
        return;
    }
#endif
    windscreen->newOpenGLContextCreated();
}

bool SolvaneEditor::sceneWaits()
{
#if TONEWELL_SOLVANE_WORLD
    // Besides answering, this builds the world once the images are ready, so it may be called only
    // on the GL thread with the context active. The flag is cleared before the build, which keeps
    // a second call from building again.
    if (sceneDeferred.load() && NoiseImages::ready (SolvaneGl::worldNoise()))
    {
        sceneDeferred = false;
        windscreen->newOpenGLContextCreated();
    }
#endif
    return sceneDeferred.load();
}

void SolvaneEditor::renderOpenGL()
{
    using namespace juce::gl;
    glClearColor (0, 0, 0, 1);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (windscreen == nullptr)
        return;
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    const bool holdsMessageThread = messages != nullptr && messages->currentThreadHasLockedMessageManager();
    // With the message thread held, sceneWaits is not even called, since it could start the slow
    // build; the work is queued for the next frame. Otherwise a build that happens here lets this
    // same frame go on to draw.
    if (sceneDeferred.load() && (holdsMessageThread || sceneWaits()))
    {
        if (holdsMessageThread)
            queueWorldDraw();
        return;
    }
    const auto place = worldPlace();
    // A frame that repaints the face holds the message thread from before this call to the
    // end of the face's paint. The world, which takes a software renderer seconds a frame,
    // is then not drawn here: its last picture is shown again and it draws itself at the
    // start of the next frame, before the message thread is held.
    if (drive != nullptr && (holdsMessageThread || worldJustDrawn.exchange (false)))
    {
        // The other way in is a world drawn at the start of this very frame by drawQueuedWorld:
        // its picture is shown instead of being drawn twice.
        showWorldAgain (place);
        if (holdsMessageThread)
            queueWorldDraw();
        return;
    }
    windscreen->drawInto (place.area, place.width, place.height);
}

SolvaneEditor::WorldPlace SolvaneEditor::worldPlace()
{
    const double r = glContext.getRenderingScale();
    // Turns editor units into pixels. With the usual rounding mode halves go to the even number:
    // at scale 1.5, 101 gives 151.5 and so 152, while 103 gives 154.5 and so 154.
    const auto even = [r] (double v) { return (int) std::nearbyint (v * r); };
    return { { even (stageRect[0]), even (stageRect[1]), even (stageRect[2]), even (stageRect[3]) }, even (getWidth()),
             even (getHeight()) };
}

void SolvaneEditor::showWorldAgain (const WorldPlace& place)
{
#if TONEWELL_SOLVANE_WORLD
    using namespace juce::gl;
    const auto& a = place.area;
    // GL counts y from the bottom, so the top edge is turned round: in a height of 900, an area at
    // y 100 and 700 high starts at 100 from below. The viewport is then set back to the whole
    // surface for what is drawn next.
    if (drive->showLast (a.getWidth(), a.getHeight(), 0, a.getX(), place.height - a.getY() - a.getHeight()))
        glViewport (0, 0, place.width, place.height);
#else
    (void) place;
#endif
}

void SolvaneEditor::queueWorldDraw()
{
    // One queued draw at a time: it runs at the start of the GL thread's next frame.
    if (! worldQueued.exchange (true))
        glContext.executeOnGLThread ([this] (juce::OpenGLContext&) { drawQueuedWorld(); }, false);
}

void SolvaneEditor::drawQueuedWorld()
{
    // GL thread, before JUCE holds the message thread for the frame.
    worldQueued = false;
    if (closing.load() || windscreen == nullptr || sceneWaits())
        return;
    const auto place = worldPlace();
    windscreen->drawInto (place.area, place.width, place.height);
    worldJustDrawn = true;
}

void SolvaneEditor::openGLContextClosing()
{
    if (windscreen == nullptr)
        return;
    // The cue goes first, so liveNow stops reporting a live world. The GL objects have to be
    // released here, while the context is still current.
    windscreen->cue.exchange (false);
    windscreen->drive->releaseGl();
}

bool SolvaneEditor::liveNow() const
{
    if (forcedLive)
        return true;
    // Stills (snapshots, the web face) are component renders, which never hold the GPU's
    // picture: there the cabin always paints itself.
    if (webExport || stillMode || windscreen == nullptr)
        return false;
    // The host's frame count is taken back to 0 once a second, so the world's own cue (its
    // scene drew a frame, the cabin with it) tells that a frame was drawn.
    return windscreen->isVisible() && windscreen->mode == 0 && glContext.isAttached() && ! windscreen->glFailed.load()
           && windscreen->cue.load();
}

worlds::Ear::Heard SolvaneEditor::hear()
{
    // Takes the loudest peak and strongest onset since the last call and resets them to their
    // resting values, 0 for the peak and 1 for the ratio, from which tick raises them again.
    return { earPeak.exchange (0.0f), earOnset.exchange (1.0f) };
}

//==============================================================================
void SolvaneEditor::addWindowSections (juce::PopupMenu& menu)
{
    Console::addWindowSections (menu);
    menu.addSectionHeader ("LANDSCAPE");
    // Without a windscreen the world counts as failed: its entry is greyed out, the other two can
    // still be chosen, and the editor's own fields supply the ticks.
    const bool failed = windscreen == nullptr || windscreen->status().glFailed;
    const int mode = windscreen != nullptr ? windscreen->mode : viewMode;
    const int rate = windscreen != nullptr ? windscreen->refreshHz : refreshHz;
    for (int i = 0; i < 3; ++i)
        menu.addItem (viewLabels[i], i != 0 || ! failed, mode == i, [this, i] { chooseView (i); });
    for (int r : { 60, 30 })
        menu.addItem (juce::String (r) + " frames a second", mode != 2, rate == r, [this, r] { chooseFrameRate (r); });
    // Null for a product that has no such flag; the entry is then shown unticked.
    const bool* lit = prefs::litByGuitar (processor.getProduct());
    const bool on = lit != nullptr && *lit;
    menu.addItem ("Lit by the guitar", true, on, [this, on] { chooseLit (on); });
}

void SolvaneEditor::chooseView (int i)
{
    settings().set ("landscape", i >= 0 && i < 3 ? juce::String (storedViewWords[i]) : juce::String());
    viewMode = i;
    if (windscreen != nullptr)
    {
        // Both mode fields are set before applyMode runs, so it finds the new choice.
        windscreen->wantedMode = windscreen->mode = i;
        windscreen->message = {};
        windscreen->applyMode();
    }
}

void SolvaneEditor::chooseFrameRate (int f)
{
    settings().set ("landscape_fps", f);
    // Only two rates are used: anything under 60, such as 45, runs at 30.
    refreshHz = f < 60 ? 30 : 60;
    if (windscreen != nullptr)
        windscreen->refreshHz = refreshHz;
}

void SolvaneEditor::chooseLit (bool wasOn)
{
    if (bool* flag = prefs::litByGuitar (processor.getProduct()))
        *flag = ! wasOn;
    settings().set ("view_lit_by_guitar", ! wasOn);
}

//==============================================================================
void SolvaneEditor::buildEffectMenu (juce::PopupMenu& menu, SolvaneEditor& editor, Effect effect)
{
    auto addPlace = [&menu, &editor] (const char* id) {
        auto* place = editor.parameter (id);
        if (place == nullptr)
            return;
        // Looks for a real item first, so a menu that is still empty does not open with a
        // separator.
        bool hasItem = false;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            hasItem = hasItem || ! it.getItem().isSeparator;
        if (hasItem)
            menu.addSeparator();
        addPlaceItems (menu, *place);
    };
    if (effect == reverb)
    {
        auto* type = editor.parameter ("reverb_type");
        // The parameter holds 0 to 1, so it is converted to its own range before rounding: a real
        // value of 2 ticks Hall. Without the parameter the first entry is ticked.
        const int current = type != nullptr ? (int) std::nearbyint (type->convertFrom0to1 (type->getValue())) : 0;
        for (int i = 0; i < 6; ++i)
        {
            juce::PopupMenu::Item item (reverbTypes[i]);
            // Ids start at 1 because JUCE reports a dismissed menu as 0; applyEffectChoice takes
            // the 1 off again.
            item.itemID = i + 1;
            item.isTicked = i == current;
            item.colour = juce::Colour (0xffb9a6ff);
            menu.addItem (item);
        }
        addPlace ("reverb_place");
    }
    else if (effect == delay)
    {
        editor.menus.addDelayDivisions (menu);
        addPlace ("delay_place");
    }
    else
        phasermenu::add (menu, editor.processor.getParameterTree());
}

void SolvaneEditor::showEffectMenu (Effect effect)
{
    juce::PopupMenu menu;
    buildEffectMenu (menu, *this, effect);
    bool hasItem = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        hasItem = hasItem || ! it.getItem().isSeparator;
    if (! hasItem)
        return;
    if (showMenu)
    {
        showMenu (menu, columns[(size_t) effect].get());
        return;
    }
    // The menu answers later, when the editor may already be gone, so the callback holds a pointer
    // that turns null with it.
    juce::Component::SafePointer<SolvaneEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (columns[(size_t) effect].get()), [self, effect] (int id) {
        if (self != nullptr)
            self->applyEffectChoice (effect, id);
    });
}

void SolvaneEditor::applyEffectChoice (Effect effect, int id)
{
    // 0 is a dismissed menu. Ids from the phaser's menu are not handled here.
    if (id == 0 || effect == phaser)
        return;
    // Checked before the ranges below: 9001 sets the place parameter to 0 and 9002 to 1, for the
    // delay or the reverb.
    if (id == 9001 || id == 9002)
    {
        if (auto* place = parameter (effect == delay ? "delay_place" : "reverb_place"))
            phasermenu::setAsGesture (*place, id == 9001 ? 0.0f : 1.0f);
        return;
    }
    // Ids 1 to 13 stand for division values 0 to 12.
    if (effect == delay && id >= 1 && id <= 13)
    {
        if (auto* division = parameter ("delay_div"))
            phasermenu::setAsGesture (*division, (float) (id - 1));
    }
    else if (effect == reverb && id >= 1 && id <= 6)
        if (auto* type = parameter ("reverb_type"))
            type->setValueNotifyingHost (type->convertTo0to1 ((float) (id - 1)));
}
} // namespace tonewell::solvane
