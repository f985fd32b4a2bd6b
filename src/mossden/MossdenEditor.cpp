// The Mossden editor's construction, its controls and their bindings, and its destruction.
#include "mossden/MossdenEditor.h"

#include "appkit/EnvironmentString.h"
#include "appkit/EnvironmentText.h"
#include "appkit/SettingsStore.h"
#include "face/KeyDrawing.h"
#include "face/LineDrawing.h"
#include "face/MossdenGeometry.h"
#include "mossden/Cockpit.h"
#include "mossden/SkyModes.h"
#include "processor/ProcessorFace.h"
#include "processor/Preferences.h"
#include "products/Engine.h"
#include "products/Rig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tonewell::mossden
{
namespace
{
namespace geo = face::mossden;

juce::Rectangle<float> rect (const face::StageBox& b)
{
    return { b.x, b.y, b.width, b.height };
}

// The leading decimal digits of a developer switch; none read as 0.
int leadingNumber (const char* text)
{
    int n = 0;
    // The clamp stops n growing once it passes 100000, so the largest result is 1000009 and a long
    // run of digits cannot overflow the int; "12ab" gives 12.
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
        n = n > 100000 ? n : n * 10 + (*c - '0');
    return n;
}
} // namespace

// Shared by all editors. applySky hands them to each GlSky it creates before the context attaches,
// so they must be set before that sky is made.
std::string MossdenEditor::testVertex, MossdenEditor::testFragment;

// Pieces is the first base, so its images exist when look (*this) stores their addresses for the
// Console, and they are destroyed after it. The base order in the class declaration decides this,
// not the order of this list.
MossdenEditor::MossdenEditor (ProcessorFace& p)
    : Pieces(),
      face::Console (p, std::make_unique<Cockpit>(), mossden::places(), look (*this)),
      monitor (p.getAmpMonitorFeed()),
      lever (Pieces::art.throttleGrip),
      guard (Pieces::art.guardClosed, Pieces::art.guardOpen, Pieces::art.guardOn),
      gateFader (Pieces::faderCap),
      limiterFader (Pieces::faderCap)
{
    // Hidden until build reaches showView, which shows it again unless the stored view is 0.
    monitor.setVisible (false);
    auto& workspace = processor.getWorkspace();
    // The construction's changes, the developer's channel among them, are one history step:
    // what was pending before is committed first, everything after as one entry. (An edit
    // bracket would fold them into the baseline, leaving the user no way back.)
    workspace.commit();
    build();
    workspace.commit();
}

// Places the scene from back to front, binds the controls, then applies the stored choices. The
// sky comes late because applySky starts a new OpenGL sky from the lever's position, and
// bindWindshield comes after the skies and monitor have bounds because it measures them.
void MossdenEditor::build()
{
    // The cockpit asks by index, so numbers outside 0 to 7 and empty key slots must answer false.
    if (auto* cockpit = dynamic_cast<Cockpit*> (picture.get()))
        cockpit->keyLit = [this] (int i) { return i >= 0 && i < 8 && keys[i] != nullptr && keys[i]->isLit(); };
    for (int k = 0; k < 2; ++k)
        if (keys[k] != nullptr)
            keys[k]->painter = [this, k] (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit, float glow) {
                paintFilterKey (k, g, bounds, lit, glow);
            };

    // Indexes 0, 1 and 2 insert the skies and the monitor beneath the children the stage already
    // has; the controls further down are added without an index and so land on top.
    stage.addAndMakeVisible (space, 0);
    space.setBounds (rect (geo::glass).toNearestInt());
    space.window = { 0, 31, 1368, 210 };
    stage.addChildComponent (stillSky, 1);
    stillSky.setBounds (rect (geo::glass).toNearestInt());
    stage.addChildComponent (monitor, 2);
    monitor.setBounds (rect (geo::windshield).toNearestInt());
    monitor.band = { 0, 40, 1368, 134 };
    bindWindshield();

    stage.addAndMakeVisible (lever);
    // A control added to the stage lands above the name tag, so the tag is raised again after each
    // one.
    nameTag.toFront (false);
    lever.setBounds (220, 376, 295, 217);
    lever.onPosition = [this] (float position) { leverMoved (position); };
    lever.onDetent = [this] (int detent) { leverPicked (detent); };
    lever.onRelease = [this] { refreshChannel(); };

    // This must run before the lever is set: the next step reads the channel back from the rig, so
    // the lever opens on the channel just selected.
    if (const auto value = vardo::appkit::environmentText ("MOSSDEN_DETENT"); ! value.empty())
        engine.selectChannel (leadingNumber (value.c_str()));
    lever.setDetent (juce::jlimit (0, 3, rig.channelIndex()), false);
    leverMoved (lever.position);

    steering.onSteer = [this] (float value) { steerTo (value); };

    stage.addAndMakeVisible (guard);
    nameTag.toFront (false);
    guard.setBounds (rect (geo::turboFrame).toNearestInt());
    guard.onPopup = [this] (const juce::MouseEvent&) {
        endTap();
        showBoostMenu();
    };
    bindGuard();

    gateFader.tickCount = 6;
    gateFader.majorTick = 4;
    bindCornerFader (gateFader, geo::gateSlot.x, geo::gateSlot.y, geo::gateSlot.angle, geo::gateSlot.mirrored, "gate_threshold", "gate_on",
                     -70.0f, -40.0f, [this] { showGateMenu(); }, "GATE");
    limiterFader.tickCount = 6;
    limiterFader.majorTick = -1;
    bindCornerFader (limiterFader, geo::limiterSlot.x, geo::limiterSlot.y, geo::limiterSlot.angle, geo::limiterSlot.mirrored,
                     "limiter_ceiling", "limiter_on", -3.0f, -0.1f, [this] { showOutputMenu(); }, "LIMITER");

    refreshChannel();

    // skyMode has to be settled before applySky reads it. With nothing stored, the sky name
    // defaults to "opengl" and the view to 3.
    const auto environment = vardo::appkit::environmentString ("MOSSDEN_SKY");
    skyMode = initialSkyMode (environment, settings().get ("stars", "opengl").toString());
    showView (windowViewOf (settings().get ("window", 3)));
    applySky();

    stage.addAndMakeVisible (learnGlass);
    nameTag.toFront (false);
    learnGlass.setBounds (rect (geo::tuner).toNearestInt());
    learnGlass.inset = { 18.0f, 10.0f };
    // The tuner face is faded out under the learn glass rather than hidden, so it stays a visible
    // component while its alpha is 0.
    learnGlass.onShow = [this] (bool shown) { tunerFace.setAlpha (shown ? 0.0f : 1.0f); };
}

void MossdenEditor::bindWindshield()
{
    // The still sky under the band and the cockpit's glass over it, at one pixel a unit, for
    // the monitor to draw the band whole; the two leave the band alone while it does.
    monitor.skyPicture = [this]() -> const juce::Image* {
        // The scaled picture is offered while the sky is visible and the picture matches its
        // present size; after a resize the answer is null until the two agree again.
        const auto& image = stillSky.scaled;
        return stillSky.isVisible() && image.isValid() && image.getBounds() == stillSky.getLocalBounds() ? &image : nullptr;
    };
    monitor.glassPicture = [this]() -> const juce::Image* {
        const auto& base = picture->cachedBase();
        return base.getWidth() == face::Picture::stageWidth && base.getHeight() == face::Picture::stageHeight ? &base : nullptr;
    };
    // bandArea is in the monitor's own coordinates. Adding the monitor's position gives stage
    // coordinates, and subtracting a sibling's position gives that sibling's: with the monitor at
    // x 300, the band at x 10 in it and the sky at x 150, the band starts at x 160 in the sky.
    const auto band = monitor.bandArea() + monitor.getPosition();
    monitor.bandInSky = band.getPosition() - stillSky.getPosition();
    monitor.bandInGlass = band.getPosition() - picture->getPosition();
    // The rectangle is captured by value, so moving the monitor or the sky later means binding
    // again. An empty rectangle leaves nothing out.
    stillSky.leaveOut = [this, inSky = band - stillSky.getPosition()] (const juce::Graphics& g) {
        return monitor.composesBand (g) ? inSky : juce::Rectangle<int>();
    };
    if (auto* cockpit = dynamic_cast<Cockpit*> (picture.get()))
        cockpit->leaveOut = [this, inStage = band - picture->getPosition()] (const juce::Graphics& g) {
            return monitor.composesBand (g) ? inStage : juce::Rectangle<int>();
        };
}

void MossdenEditor::processorGoing()
{
    glContext.detach();
    Console::processorGoing();
}

// The callbacks hold this, and the monitor and the pictures reach into one another, so the links
// are cut while everything still exists; members and then bases are destroyed after this body.
MossdenEditor::~MossdenEditor()
{
    if (auto* cockpit = dynamic_cast<Cockpit*> (picture.get()))
        cockpit->leaveOut = nullptr;
    stillSky.leaveOut = nullptr;
    monitor.skyPicture = nullptr;
    monitor.glassPicture = nullptr;
    // The render thread stops before anything it draws with goes.
    glContext.detach();
    lever.onPosition = nullptr;
    lever.onDetent = nullptr;
    lever.onRelease = nullptr;
    guard.onChange = nullptr;
    guard.onPopup = nullptr;
    steering.onSteer = nullptr;
    // The context keeps a plain pointer to the renderer and accepts a change of renderer only
    // while detached, so the order is detach, clear, then destroy the sky.
    glContext.setRenderer (nullptr);
    glSky.reset();
    space.detachVBlank();
    learnGlass.onShow = nullptr;
}

vardo::appkit::SettingsStore& MossdenEditor::settings() const
{
    return vardo::appkit::SettingsStore::forName (processor.getProduct());
}

// Draws the key at its spring's depth, up to 1.2 to let the spring overshoot, and then cuts the
// icon into it. The icon gets a centred square as tall as the key, so a wide key does not stretch
// it; a lit key's icon sits 0.7 lower.
void MossdenEditor::paintFilterKey (int index, juce::Graphics& g, juce::Rectangle<float> bounds, bool lit, float glow)
{
    // The cap sinks as the key's press spring moves, as the console's plain keys do.
    const float press = keys[index] != nullptr ? std::clamp (keys[index]->pressSpring().position, 0.0f, 1.2f) : 0.0f;
    face::drawKeyFitted (g, bounds, press, lit ? std::max (glow, 0.0f) : glow);
    const float side = bounds.getHeight();
    auto square = juce::Rectangle<float> (side, side).withCentre (bounds.getCentre());
    if (lit)
        square = square.translated (0, 0.7f);
    face::drawCutIcon (g, index == 0, juce::Colour (0xe615121c), square);
}

//==============================================================================
void MossdenEditor::leverMoved (float position)
{
    // The four detents 0 to 3 spread over a flight of 0 to 1, so detent 2 gives about 0.67. The
    // CPU sky is updated even while OpenGL runs, so a switch between them keeps the flight.
    const float f = juce::jlimit (0.0f, 1.0f, position / 3.0f);
    space.flight = f;
    if (glSky != nullptr)
        glSky->flight.store (f);
}

// Reached through lever.onDetent, either from the lever itself or from leverTo when it calls back.
// The engine changes first, so refreshChannel sees the new channel.
void MossdenEditor::leverPicked (int detent)
{
    endTap();
    engine.selectChannel (detent);
    refreshChannel();
}

void MossdenEditor::steerTo (float value)
{
    const float v = juce::jlimit (-1.0f, 1.0f, value);
    space.steer = v;
    if (glSky != nullptr)
        glSky->steer.store (v);
}

// Binds the guard both ways. Parameter changes move the guard only when its state differs, and a
// flip of the guard writes 1 or 0 as one complete gesture. Without the parameter the guard stays
// unbound; otherwise the initial update sets its starting state.
void MossdenEditor::bindGuard()
{
    auto* watcher = watch ("preamp_boost", [this] (float value) {
        const bool on = value > 0.5f;
        if (on != guard.isOn())
            guard.show (on);
    });
    if (watcher == nullptr)
        return;
    guard.onChange = [watcher] (bool on) { watcher->setValueAsCompleteGesture (on ? 1.0f : 0.0f); };
    watcher->sendInitialUpdate();
}

// Maps the fader's 0 to 1 linearly onto low to high in the parameter's real units, not its whole
// range. For the gate, -70 to -40, a value of -55 sits at 0.5 and -80 is shown at 0. The fader is
// placed even when its parameter is missing.
void MossdenEditor::bindCornerFader (face::ColumnFader& fader, float cx, float cy, float angle, bool mirrored, const juce::String& id,
                                     const juce::String& onId, float low, float high, std::function<void()> secondary, const juce::String& word)
{
    auto* level = parameter (id);
    fader.scale = 0.3f;
    fader.capWidth = (65.0f - 8.0f) * 0.3f;
    // The default arrives normalised to the parameter's range, so it is turned into real units
    // first and then into a fader position.
    if (level != nullptr)
        fader.resetValue = juce::jlimit (0.0f, 1.0f, (level->convertFrom0to1 (level->getDefaultValue()) - low) / (high - low));
    const auto positionOf = [low, high] (float v) { return juce::jlimit (0.0f, 1.0f, (v - low) / (high - low)); };
    if (auto* watcher = watch (id, [&fader, positionOf] (float v) {
            const float p = positionOf (v);
            // Skips the repaint when the fader already stands there, as when its own write comes
            // back through the watcher.
            if (std::abs (p - fader.getValue()) >= 1e-6f)
            {
                fader.setValue (p);
                fader.repaint();
            }
        }))
    {
        auto& workspace = processor.getWorkspace();
        // The workspace's gesture opens before the parameter's and closes after it, so the whole
        // parameter gesture lies inside it.
        fader.onGestureStart = [watcher, &workspace] {
            workspace.beginGesture ({});
            watcher->beginGesture();
        };
        fader.onChange = [this, watcher, id, low, high] (float position) {
            const float value = low + position * (high - low);
            auto* p = parameter (id);
            // A position that yields the value the parameter already holds writes nothing.
            if (p != nullptr && p->convertFrom0to1 (p->getValue()) == value)
                return;
            watcher->setValueAsPartOfGesture (value);
        };
        fader.onGestureEnd = [watcher, &workspace] {
            watcher->endGesture();
            workspace.endGesture();
        };
        fader.onPopup = std::move (secondary);
        watcher->sendInitialUpdate();
    }
    auto& holder = &fader == &gateFader ? gateHolder : limiterHolder;
    sayCornerLever (fader, holder, word, [this, id] {
        auto* p = parameter (id);
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
    });
    // Switching the gate or limiter off dims the fader to 0.6 and leaves its bindings in place, so
    // the level can still be set.
    if (auto* onOff = watch (onId, [&fader] (float v) {
            const float alpha = v > 0.5f ? 1.0f : 0.6f;
            if (fader.getAlpha() != alpha)
                fader.setAlpha (alpha);
        }))
        onOff->sendInitialUpdate();

    placeCornerFader (fader, holder, cx, cy, angle, mirrored);
}

void MossdenEditor::placeCornerFader (face::ColumnFader& fader, juce::Component& holder, float cx, float cy, float angle, bool mirrored)
{
    // This gives 19.5 by 74.8 units, rounded to 20 by 75. The box is centred on cx, cy, the same
    // point the mirror and the turn use.
    const float w = 65.0f * 0.3f, h = 76.0f - (354.0f - 350.0f) * 0.3f;
    fader.setBounds (juce::roundToInt (cx - w / 2), juce::roundToInt (cy - h / 2), juce::roundToInt (w), juce::roundToInt (h));
    auto t = juce::AffineTransform();
    // Mirrors about the vertical line through cx: x becomes 2 * cx - x, so cx + 5 lands on cx - 5.
    // It comes before the turn, so the angle itself is not mirrored.
    if (mirrored)
        t = juce::AffineTransform (-1, 0, 2 * cx, 0, 1, 0);
    t = t.rotated (angle, cx, cy);
    // The holder is the turned fader's box on the stage; inside it the fader turns the same
    // way, shifted by the holder's whole-unit corner, so it lands on the same stage pixels.
    const auto box = fader.getBounds().transformedBy (t);
    // The holder is larger than the slanted fader, so it takes no clicks itself; a press in its
    // empty corners reaches what lies beneath.
    holder.setInterceptsMouseClicks (false, true);
    holder.setBounds (box);
    holder.addAndMakeVisible (fader);
    fader.setTransform (t.translated ((float) -box.getX(), (float) -box.getY()));
    stage.addAndMakeVisible (holder);
    nameTag.toFront (false);
}

void MossdenEditor::sayCornerLever (face::ColumnFader& fader, const juce::Component& holder, const juce::String& word,
                                    std::function<float()> value)
{
    // As the console's own faders say their value, over the turned fader's box on the stage.
    sayLeverOver (fader, holder, word, [value = std::move (value)] { return leverText (value()); });
}
} // namespace tonewell::mossden
