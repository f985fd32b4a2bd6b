// The Solvane editor's frame: which light set lights the cabin and its cross-fade, the
// wheel and heading, the needles fed by the playing, the tuner drums, the hand-over to the
// world, the repaints, and the developer snapshot and tour. Message thread.
#include "solvane/cabin/SolvaneEditor.h"

#include "appkit/MemoryFootprint.h"
#include "face/SolvaneGeometry.h"
#include "processor/feeds/LevelsFeed.h"
#include "processor/feeds/TunerFeed.h"
#include "products/Rig.h"

#include <cmath>
#include <limits>

#if TONEWELL_SOLVANE_WORLD
#include "solvane/world/NoiseImages.h"
#include "solvane/world/SolvaneDrive.h"
#include "solvane/world/SolvaneGl.h"
#endif

namespace tonewell::solvane
{
namespace
{
namespace geo = face::solvane;

// The same steps as in composedLight, so two equal results mean the painted light has not changed.
int sixtyFour (float v)
{
    return (int) std::nearbyint (64.0f * v);
}

bool settled (const Drum& d)
{
    // Speed is tested too, since a drum swinging through its target is at the right place for an
    // instant without being at rest.
    return std::abs (d.pos - (float) d.target) < 0.001f && std::abs (d.speed) < 0.001f;
}
} // namespace

void SolvaneEditor::frame()
{
    const double t = now();
    double dt = 0;
    // The first frame has no predecessor and gets 0. After a stall the step is cut to 0.1 seconds,
    // so nothing leaps.
    if (lastFrameTime > 0)
        dt = std::clamp (t - lastFrameTime, 0.0, 0.1);
    lastFrameTime = t;
    tick ((float) dt);
#if TONEWELL_SOLVANE_WORLD
    // The images are ready but the world is not built, and that can happen only on the GL thread,
    // so a frame is asked for.
    if (sceneDeferred.load() && NoiseImages::ready (SolvaneGl::worldNoise()))
        glContext.triggerRepaint();
#endif
    // The count passes 45 once, so the pictures are written a single time, after the cabin has had
    // some frames to settle.
    if (snapshotFolder != juce::File() && ++snapshotFrames == 45)
        writeSnapshot();
    if (tourLog != juce::File())
        runTour (t);
}

void SolvaneEditor::tick (float dt)
{
    dt = std::clamp (std::isfinite (dt) ? dt : 0.0f, 0.0f, 0.1f);
    // Kept to the end of the tick, where comparing it with the new state decides what to repaint.
    const CabinState before = cabin;
    const int channel = rig.channelIndex();
    const Light set = channel == 0 ? 1 : 0;
    const float target = channel == 0 ? 1.0f : 0.0f;
    bool held = false;

    // 1. Light set and cross-fade.
    bool cpu = true;
    if (liveWorld)
    {
        const bool live = liveWorld();
        // Latched: once the world has been live, a later dropout goes straight to the cabin's own
        // light without the three-second wait.
        everLive = everLive || live;
        if (live)
        {
            lightSets.aside = {};
            // The live world draws the cabin, so the light sets and the blend are let go to free
            // their memory.
            if (lightSets.holdsAny() || lightBlend.mixedAmount > 0 || lightBlend.flashAmount > 0)
            {
                lightSets.keepOnly ({});
                lightBlend.clear();
            }
            held = true;
            cpu = false;
        }
    }
    if (cpu && ! built)
        cpu = false;
    // The same wait as in composedLight, on the same clock.
    if (cpu && windscreen != nullptr && ! stillMode && ! everLive && ! liveWaitExpired && getPeer() != nullptr && windscreen->mode == 0
        && ! windscreen->status().glFailed)
    {
        const double t = now();
        if (liveWaitStart <= 0)
            liveWaitStart = t;
        liveWaitExpired = t - liveWaitStart > 3;
        cpu = liveWaitExpired;
        // While the world may still take over, the cabin's own light is made on the pool,
        // so that it is there at once when the wait runs out.
        if (! cpu)
            lightSets.prepare (set);
    }
    bool firstLight = false;
    if (cpu)
    {
        if (! lightSets.holdsAny())
        {
            // Until now (the wait for the world) the cabin was painted without a light: with
            // its first light the whole cabin is painted anew, not only what moves.
            lightSets.obtain (set, true);
            firstLight = true;
        }
        if (lightSets.obtain (set, false) != nullptr)
        {
            // Two followers in a row, litLead after the target and lit after litLead, make the
            // fade start gently. At 60 frames a second k is about 0.033. Nothing moves until the
            // wanted set exists.
            const float k = 1.0f - std::exp (-2.0f * dt);
            cabin.litLead += (target - cabin.litLead) * k;
            cabin.lit += (cabin.litLead - cabin.lit) * k;
        }
        if (cabin.flash > 0)
            lightSets.obtain (2, false);
        // The fade is over when both followers round to the target's step and no flash is left.
        // Only then can the other sets be dropped, because composedLight still mixes them before
        // that.
        if (sixtyFour (cabin.flash) == 0 && sixtyFour (cabin.litLead) == sixtyFour (cabin.lit) && sixtyFour (cabin.lit) == 64 * (int) target
            && lightSets.obtain (set, false) != nullptr)
        {
            lightSets.keepOnly ({ set });
            lightBlend.clear();
        }
    }
    else
        cabin.litLead = cabin.lit = target;

    // 2. The stand-in sky.
    if (windscreen != nullptr)
        standInSky.setVisible (windscreen->mode == 0 && ! windscreen->status().glFailed && ! held);

    // 3. Autopilot share and steering.
    readAutopilot();
    const float total = std::clamp (steering.baseSteer.load() + steering.dragSteer.load() + steering.keySteer.load(), -1.0f, 1.0f);
    if (dragMode == 1)
    {
        // The autopilot's share changes between mouse events, so the base is worked out afresh to
        // keep the sum at the held wheel's angle.
        steering.baseSteer = std::clamp (cabin.wheelDeg / 90.0f - autopilotShare, -1.0f, 1.0f);
        if (steering.onSteer)
            steering.onSteer (steering.total());
    }
    // Easing by 1 - exp(-dt / 0.7) covers the same ground at any frame rate; a step of 0.1 seconds
    // closes about 13 percent of the gap.
    if (! cabin.wheelHeld)
        cabin.wheelDeg += (std::clamp (autopilotShare + total, -1.0f, 1.0f) * 90.0f - cabin.wheelDeg) * (1.0f - std::exp (-dt / 0.7f));
    turn += (std::clamp (cabin.wheelDeg / 90.0f, -1.0f, 1.0f) * 18.0f - turn) * (1.0f - std::exp (-dt / 0.6f));
    // Full lock, a turn of 18, changes the heading by 6 degrees a second. Adding 360 before fmod
    // keeps it from going negative: 0.05 less 0.6 becomes 359.45.
    headingDeg = std::fmod (headingDeg + (turn / 18.0f) * 6.0f * dt + 360.0f, 360.0f);
    cabin.heading = headingDeg;
    cabin.yaw = turn;

    // 4. The guitar's level.
    float peak = levels.meters.litPeak.exchange (-1.0f);
    float ratio = levels.meters.litRatio.exchange (-1.0f);
    if (peak < 0)
    {
        const float db = levels.meters.inputLevelDb.load (std::memory_order_relaxed);
        peak = db > -90.0f ? std::pow (10.0f, 0.05f * db) : 0.0f;
    }
    if (ratio < 0)
        ratio = 1.0f;
    pendingPeak = std::max (pendingPeak, peak);
    pendingOnset = std::max (pendingOnset, ratio);
    // Held at the highest value until hear takes it, which may be several ticks later.
    earPeak = std::max (earPeak.load(), peak);
    earOnset = std::max (earOnset.load(), ratio);
    const float p = pendingPeak, r = pendingOnset;
    pendingPeak = pendingOnset = 0;
    if (dt > 0)
    {
        // A ratio of 4 is 6 dB, which the ramp from 2 to 8 dB makes 0.67. A peak of 0.1 is -20 dB,
        // or 0.79 on the scale from -50 to -12 dB. The second factor of c shuts out onsets in near
        // silence, so here c is 0.67.
        const float a = 10.0f * std::log10 (std::max (1e-6f, r));
        const float b = std::clamp ((20.0f * std::log10 (std::max (1e-6f, p)) + 50.0f) / 38.0f, 0.0f, 1.0f);
        const float c = std::clamp ((a - 2.0f) / 6.0f, 0.0f, 1.0f) * std::clamp ((b - 0.05f) / 0.15f, 0.0f, 1.0f);
        onsetHold = std::max (c, onsetHold * std::exp (-dt / 0.32f));
        // Rises fast and falls slowly, so the needle jumps with a note and sinks back gently.
        const float tau = b > levelEnvelope ? 0.04f : 0.5f;
        levelEnvelope += (b - levelEnvelope) * (1.0f - std::exp (-dt / tau));
        if (onsetHold < 1e-4f)
            onsetHold = 0;
        if (levelEnvelope < 1e-4f)
            levelEnvelope = 0;
    }
    const float o = std::clamp (onsetHold, 0.0f, 1.0f);
    // Counts rises, not levels: while an onset dies away the count stands still.
    if (o > cabin.onset + 1e-4f)
        ++cabin.onsetCount;
    cabin.onset = o;
    if (dt > 0)
    {
        cabin.bank += (cabin.yaw - cabin.bank) * (1.0f - std::exp (-4.0f * dt));
        cabin.kick *= std::exp (-dt / 0.33f);
    }
    // Comes after the decay above, so a fresh kick starts at a full 1.
    if (cabin.onsetCount != cabin.kickSeen)
    {
        cabin.kickSeen = cabin.onsetCount;
        cabin.kick = 1.0f;
    }
    if (dt > 0)
    {
        cabin.gas += (std::clamp (levelEnvelope, 0.0f, 1.0f) - cabin.gas) * (1.0f - std::exp (-dt / 0.15f));
        stepDrum (cabin.noteDrum, dt);
        stepDrum (cabin.sharpDrum, dt);
    }

    // 5. The tuner reading.
    juce::String name;
    float cents = 0;
    // A set tunerNote overrides the tracker and works even with the tuner off.
    if (tunerNote >= 0)
    {
        name = noteNameOf (tunerNote);
        cents = tunerCents;
    }
    else if (auto* on = tunerOn; on != nullptr && on->convertFrom0to1 (on->getValue()) > 0.5f)
    {
        const auto& tracker = tunerFeed.getPitchTracker();
        const float f = tracker.frequencyHz, ref = tracker.referenceHz > 0 ? tracker.referenceHz : 440.0f;
        // A nonzero mainsHz suppresses the note, as does a frequency of 0, which would break the
        // logarithm.
        if (f > 0 && tracker.mainsHz == 0)
        {
            // MIDI numbering, with the reference pitch as 69: 220 Hz against 440 is 12 semitones
            // down, so 57.
            name = noteNameOf ((int) std::lround (std::log2 (f / ref) * 12.0f + 69.0f));
            cents = tracker.cents;
        }
    }
    cabin.noteName = name;
    const int d = semitoneOf (name);
    cabin.notePresent = d >= 0;
    cabin.cents = cabin.notePresent ? cents : 0.0f;
    turnDrums (cabin, d);

    // 6. Hand-over to the world.
    handOver (d, cents);
    // Taken after the copy in before was made, so a changed flash is seen as a change below and
    // repaints the cabin.
    if (drive != nullptr && ! held && windscreen->mode == 0)
        cabin.flash = worldFlash();

    // 7. The readout's ink.
    if (readout != nullptr)
    {
        // Runs from 0.35 unlit to 0.8 lit in the light's own steps, so the readout is repainted
        // only when its colour really differs.
        const float alpha = 0.35f + 0.45f * std::clamp ((float) sixtyFour (cabin.lit) / 64.0f, 0.0f, 1.0f);
        const auto ink = juce::Colour (0xffffc08a).withAlpha ((juce::uint8) std::lround (255 * alpha));
        if (ink != readout->colour)
        {
            readout->colour = ink;
            readout->repaint();
        }
    }

    // 8. Repaints. The layers' drawn angles follow first; every path below repaints what
    // they moved.
    const int moved = cabinLayers.follow();
    if (held)
    {
        // The first live frame repaints everything to clear the cabin painted until now. After
        // that only a light step needs the layers again.
        if (! wasLive)
        {
            wasLive = true;
            picture->repaint();
            cabinLayers.repaint();
        }
        else if (sixtyFour (before.lit) != sixtyFour (cabin.lit))
            cabinLayers.repaint();
        return;
    }
    if (wasLive)
    {
        wasLive = false;
        picture->repaint();
        cabinLayers.repaint();
    }
    // A new light step touches every pixel of the cabin; otherwise only the parts that moved are
    // redrawn.
    if (firstLight || sixtyFour (before.lit) != sixtyFour (cabin.lit) || sixtyFour (before.flash) != sixtyFour (cabin.flash))
    {
        repaintCabin();
        return;
    }
    repaintRegions (before, moved);
}

void SolvaneEditor::readAutopilot()
{
    autopilotShare = 0;
#if TONEWELL_SOLVANE_WORLD
    if (drive != nullptr && windscreen->mode == 0 && ! windscreen->status().glFailed)
    {
        // A turn of 0.13 gives a share of 0.5. NaN has to stop here: it would pass through the
        // clamps and stay in the eased wheel angle for good.
        const float share = drive->shared().autopilotTurn.load() / 0.26f;
        autopilotShare = std::isnan (share) ? 0.0f : share;
    }
#endif
}

void SolvaneEditor::handOver (int semitone, float cents)
{
    if (windscreen == nullptr)
        return;
    windscreen->steering.baseSteer = steering.total();
    if (windscreen->steering.onSteer)
        windscreen->steering.onSteer (windscreen->steering.total());
#if TONEWELL_SOLVANE_WORLD
    if (drive == nullptr)
        return;
    auto& shared = drive->shared();
    shared.dragAngle = cabin.wheelDeg;
    shared.dragActive = dragMode == 1;
    const bool note = semitone >= 0;
    // An unusable reading is sent as note -1, and without a note the cents are NaN. The pending
    // flag is raised after both are written.
    shared.tunerNote = note && ! std::isnan (cents) ? semitone : -1;
    shared.tunerCents = note ? cents : std::numeric_limits<float>::quiet_NaN();
    shared.tunerPending = true;
#else
    juce::ignoreUnused (semitone, cents);
#endif
}

float SolvaneEditor::worldFlash() const
{
#if TONEWELL_SOLVANE_WORLD
    if (drive != nullptr)
        return std::clamp (drive->shared().cabinFlash.load(), 0.0f, 1.0f);
#endif
    return cabin.flash;
}

void SolvaneEditor::repaintCabin()
{
    standInSky.repaint();
    picture->repaint();
    cabinLayers.repaint();
}

void SolvaneEditor::repaintMoved (int moved)
{
    const auto bounds = cabinLayers.getLocalBounds();
    // Each part of the cabin has one bit, the wheel's being the highest, and only the boxes of set
    // bits are redrawn, cut to the layer's bounds.
    for (int bit = 1; bit <= CabinLayers::wheelMoved; bit <<= 1)
        if ((moved & bit) != 0)
            if (const auto r = CabinLayers::partBox (bit).getIntersection (bounds); ! r.isEmpty())
                cabinLayers.repaint (r);
}

void SolvaneEditor::repaintRegions (const CabinState& before, int moved)
{
    repaintMoved (moved);
    // Positions are compared with the last tick as well, so the frame in which a drum comes to
    // rest is still painted.
    const bool still = settled (cabin.noteDrum) && settled (cabin.sharpDrum) && std::abs (before.noteDrum.pos - cabin.noteDrum.pos) <= 1e-4f
                       && std::abs (before.sharpDrum.pos - cabin.sharpDrum.pos) <= 1e-4f;
    if (! still)
    {
        picture->repaint (232, 687, 70, 44);
        cabinLayers.repaint (juce::Rectangle<int> (232, 687, 70, 44).getIntersection (cabinLayers.getLocalBounds()));
    }
}

//==============================================================================
void SolvaneEditor::writeSnapshot()
{
    snapshotFolder.createDirectory();
    for (int scale : { 1, 2 })
    {
        const auto image = createComponentSnapshot (getLocalBounds(), true, (float) scale);
        const auto file = snapshotFolder.getChildFile (faceName + "-" + juce::String (scale) + "x.png");
        juce::FileOutputStream out (file, 16384);
        if (! out.openedOk())
            continue;
        // JUCE opens an existing file at its end, so without going back and truncating, an older
        // picture would stay in front of the new one.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    done();
}

void SolvaneEditor::runTour (double t)
{
    // A negative tourLast marks a tour that has not begun.
    if (tourLast < 0)
        tourStart = t;
    const double e = t - tourStart;
    // True in the one frame that crosses the given time, even if it is not hit exactly: with the
    // last frame at 7.98 and this one at 8.02, at (8) fires.
    const auto at = [this, e] (double time) { return e >= time && tourLast < time; };
    if (at (6))
        logTour ("clean-idle");
    if (at (8))
    {
        // The third place, or the last if there are fewer: five places give 2, two give 1.
        const int place = std::min (telegraph.count, 3) - 1;
        const int was = telegraph.detent;
        jumpLever (place);
        if (place != was)
            onPlace (place);
    }
    if (at (9))
        logTour ("switching");
    if (at (17))
        logTour ("dirty-idle");
    if (at (20))
    {
        cabin.flash = 0.6f;
        // Asked for directly, because the next tick copies its starting state after this change
        // and would see no difference.
        repaintCabin();
    }
    if (at (23))
        logTour ("flash");
    if (at (26))
    {
        cabin.flash = 0.0f;
        repaintCabin();
    }
    const bool ends = at (28);
    if (ends)
        logTour ("end");
    // Updated after all the tests above, which need the previous frame's time.
    tourLast = e;
    if (ends)
        done();
}

void SolvaneEditor::logTour (const char* label)
{
    int held = 0;
    size_t bytes = 0;
    for (const auto& s : lightSets.slots)
        if (s != nullptr)
        {
            ++held;
            bytes += s->memoryBytes();
        }
    const bool mixing = lightBlend.mixedAmount > 0 || lightBlend.flashAmount > 0;
    const auto reading = footprint ? footprint() : vardo::appkit::physicalFootprintBytes();
    const double footprintMb = reading.has_value() ? (double) *reading / 1048576.0 : 0.0;
    const auto line = juce::String (label) + " held " + juce::String (held) + " lights at " + juce::String (lightSets.scale, 3) + " "
                      + juce::String ((double) bytes / 1048576.0, 1) + " MB, mix " + (mixing ? "1" : "0") + " "
                      + juce::String (footprintMb, 1) + "\r\n";
    // The stream opens at the end of the file, so each call adds a line to the log.
    juce::FileOutputStream out (tourLog, 16384);
    if (out.openedOk())
        out.writeText (line, false, false, nullptr);
}

void SolvaneEditor::done()
{
    // A set callback replaces the quit. Without one only the standalone app is asked to close;
    // inside a host nothing happens.
    if (onDone)
    {
        onDone();
        return;
    }
    if (getAudioProcessor()->wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
}
} // namespace tonewell::solvane
