// The dashboard's own controls: lever, TURBO, gate and limiter faders, learn, searchlight
// and wiper keys, the paint of the console's keys and the light rings. Message thread.
#include "dashboard/BrassLarkEditor.h"

#include "appkit/SettingsStore.h"
#include "dashboard/DashboardPicture.h"
#include "face/ArtDrawing.h"
#include "face/Lettering.h"
#include "face/LineDrawing.h"
#include "face/OpaqueBounds.h"
#include "processor/ProcessorFace.h"
#include "products/Engine.h"
#include "products/ProductSpec.h"
#include "products/Rig.h"

#include <cmath>

namespace tonewell::brasslark
{
namespace
{
const juce::Colour glowColour (0xccff8a3du);
constexpr float keyLabelPx = 16.328125f;

juce::Rectangle<int> squareOn (face::StagePoint centre, float side)
{
    return juce::Rectangle<float> (side, side).withCentre ({ centre.x, centre.y }).toNearestInt();
}

// The inset is 2 units a side but at most half the box, so a box 3 wide shrinks to zero width, not
// below it.
void hoverOutline (juce::Graphics& g, juce::Rectangle<float> box, bool round)
{
    juce::Path outline;
    const auto inner = box.reduced (std::min (2.0f, box.getWidth() / 2), std::min (2.0f, box.getHeight() / 2));
    if (round)
        outline.addEllipse (inner);
    else
        outline.addRoundedRectangle (inner, 4.0f);
    face::drawHairline (g, outline, glowColour);
}

// A disabled control shows no outline even with the pointer on it.
bool hovered (const juce::Component& c)
{
    return c.isMouseOver() && c.isEnabled();
}
} // namespace

juce::Colour BrassLarkEditor::keyInk (bool lit) const
{
    if (lit)
        return spec.ink.accent;
    // Unlit lettering keeps at least three quarters opacity: an inkAlpha of 0.5 is raised to 0.75
    // and becomes 191. Values of 1 and above go straight to 255, since 1.01 would round to 258 and
    // wrap in the 8-bit cast.
    const float a = std::max (spec.ink.inkAlpha, 0.75f);
    return spec.ink.ink.withAlpha (a >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (a * 255.0f));
}

// Draws the sprite and returns the box its opaque part fills when scaled to fit the bounds, which
// the callers use to place outlines, icons and lettering on the visible key and not on its
// transparent margin. With no sprite, or one with no opaque part, the box is the bounds
// themselves.
juce::Rectangle<float> BrassLarkEditor::fittedArt (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> bounds) const
{
    if (! sprite.isValid())
        return bounds;
    face::drawArt (g, sprite, bounds);
    const auto opaque = face::opaqueBounds (sprite);
    if (opaque.isEmpty())
        return bounds;
    // One factor for both axes keeps the shape: an opaque part of 80 x 40 in bounds of 100 x 100
    // gives k = 1.25 and a centred box of 100 x 50.
    const float k = std::min (bounds.getWidth() / opaque.getWidth(), bounds.getHeight() / opaque.getHeight());
    return juce::Rectangle<float> (opaque.getWidth() * k, opaque.getHeight() * k).withCentre (bounds.getCentre());
}

bool BrassLarkEditor::isSearchlight (int index) const
{
    // A negative left index means the layout has no searchlights, whatever the right index holds.
    return geometry.searchlightLeft >= 0 && (index == geometry.searchlightLeft || index == geometry.searchlightRight);
}

// Shared path for the gear lever and TURBO. A running tap is ended before the channel changes, and
// the refresh comes last so that it reads the new channel.
void BrassLarkEditor::select (int channel)
{
    endTap();
    engine.selectChannel (channel);
    refreshChannel();
}

//==============================================================================
void BrassLarkEditor::buildControls()
{
    // The painters go on first; buildSearchlights later changes the state and caption of two of
    // these keys, which paintKey looks up at paint time.
    paintKeys();
    // A cabinet's name runs wider than the slider it sits over: squeezed, it keeps every
    // letter instead of losing its ends to the box.
    cabinetLegend.squeeze = true;

    rings.push_back (std::make_unique<face::KnobRing> (driveKnob, spec.lightColour, juce::Point<float> (geometry.driveRing.x, geometry.driveRing.y),
                                                       geometry.driveRing.ringRadius, geometry.driveRing.ringWidth));
    for (int k = 0; k < 6; ++k)
        rings.push_back (std::make_unique<face::KnobRing> (*knobs[k], spec.lightColour,
                                                           juce::Point<float> (geometry.toneRings[0].x, geometry.toneRings[0].y),
                                                           geometry.toneRings[0].ringRadius, geometry.toneRings[0].ringWidth));
    for (auto& ring : rings)
    {
        stage.addAndMakeVisible (*ring);
        // Each newly added child lands on top of its siblings, so the name tag has to be raised
        // again after additions; false leaves the keyboard focus where it is.
        nameTag.toFront (false);
    }
    layExtras (Console::layout);

    windscreen->setVisible (true);
    // Index 0 puts the windscreen behind the stage's other children. addChildComponent does not
    // change visibility, which is why it is set beforehand.
    stage.addChildComponent (*windscreen, 0);
    windscreen->setBounds (juce::Rectangle<float> (geometry.windscreen.x, geometry.windscreen.y, geometry.windscreen.width, geometry.windscreen.height)
                               .toNearestInt());
    // With false the listener hears clicks on the windscreen itself and not those on its children.
    windscreen->addMouseListener (&glassClicks, false);
    glassClicks.onMenuClick = [this] (const juce::MouseEvent&) {
        endTap();
        juce::PopupMenu menu;
        addWindowSections (menu);
        // The asynchronous call returns at once, so nothing after it may count on a choice having
        // been made.
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition());
    };

    stage.addAndMakeVisible (gearLever);
    nameTag.toFront (false);
    gearLever.setBounds (GearLever::boundsOnStage (geometry));
    // Each detent selects a channel while the lever is in use; the release refreshes the display
    // once more.
    gearLever.onDetent = [this] (int g) { gearPicked (g); };
    gearLever.onRelease = [this] { refreshChannel(); };

    turboKey.toggles = false;
    turboKey.painter = [this] (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit, float) {
        const auto box = fittedArt (g, lit ? art.turboDown : art.turboUp, bounds);
        if (hovered (turboKey))
            hoverOutline (g, box, true);
    };
    turboKey.onClick = [this] { turboClicked(); };
    turboKey.onPopup = [this] {
        endTap();
        showBoostMenu();
    };
    stage.addAndMakeVisible (turboKey);
    turboKey.setBounds (squareOn (geometry.turboCentre, geometry.turboSize));

    gateFader.tickCount = 6;
    gateFader.majorTick = 4;
    // The two numbers are the values at the fader's ends, so this one covers -70 to -40 and the
    // limiter's covers -3 to -0.1.
    bindFader (gateFader, geometry.gateFader, "gate_threshold", "gate_on", -70.0f, -40.0f, [this] { showGateMenu(); }, "GATE");
    limiterFader.tickCount = 6;
    limiterFader.majorTick = -1;
    bindFader (limiterFader, geometry.limiterFader, "limiter_ceiling", "limiter_on", -3.0f, -0.1f, [this] { showOutputMenu(); }, "LIMITER");

    navHeader.speed = [this] { return windscreen->speedKmh(); };
    stage.addAndMakeVisible (navHeader);
    navHeader.setBounds (juce::Rectangle<float> (geometry.header.x, geometry.header.y, geometry.header.width, geometry.header.height).toNearestInt());
    if (geometry.speedHud.width > 0 && geometry.speedHud.height > 0)
    {
        // Copies the function assigned to the header above, so that assignment has to come first.
        // The header then stops showing the speed, which would otherwise appear twice.
        speedHud.speed = navHeader.speed;
        navHeader.showSpeed = false;
        stage.addAndMakeVisible (speedHud);
        speedHud.setBounds (juce::Rectangle<float> (geometry.speedHud.x, geometry.speedHud.y, geometry.speedHud.width, geometry.speedHud.height)
                                .toNearestInt());
    }

    stage.addAndMakeVisible (monitor);
    monitor.setBounds (juce::Rectangle<float> (geometry.picture.x, geometry.picture.y, geometry.picture.width, geometry.picture.height).toNearestInt());
    // The stored choice wins; the product's first screen is the fallback when nothing is stored.
    monitor.mode = dash::screenOf ((int) settings().get ("screen", spec.firstScreen));
    // The rate is picked from the mode at this moment, so the mode must be set first: screen 1
    // runs at 30 frames a second, the others at 60.
    monitor.startTimerHz (monitor.mode == 1 ? 30 : 60);

    stage.addAndMakeVisible (learnGlass);
    learnGlass.setBounds (juce::Rectangle<float> (geometry.learn.x, geometry.learn.y, geometry.learn.width, geometry.learn.height).toNearestInt());
    learnGlass.inset = { 8.0f, 4.0f };
    learnGlass.onShow = [this] (bool shown) { learnShown (shown); };

    // The learn key, searchlights and wipers are optional: a zero size or a negative index in the
    // layout leaves the group out.
    if (geometry.learnKeySize > 0)
        buildLearnKey();
    if (geometry.searchlightLeft >= 0)
        buildSearchlights();
    if (geometry.wiperKeySize > 0)
        buildWipers();
    // Placed after the screens and keys so that the film lies over them; the name tag is then
    // raised above the film.
    placeGlassFilm();
    nameTag.toFront (false);
}

// Lays one film over the header and the instrument below or beside it: the picture box when the
// layout has a tuner dial, the tuner box otherwise. If one of the two boxes is empty the film
// covers the other alone.
void BrassLarkEditor::placeGlassFilm()
{
    const bool dial = geometry.tunerDial.reach > 0;
    const auto& base = dial ? geometry.picture : geometry.tuner;
    const juce::Rectangle<float> baseBox (base.x, base.y, base.width, base.height);
    const juce::Rectangle<float> header (geometry.header.x, geometry.header.y, geometry.header.width, geometry.header.height);
    juce::Rectangle<float> box = header;
    if (! baseBox.isEmpty() && ! header.isEmpty())
        box = baseBox.getUnion (header);
    else if (! baseBox.isEmpty())
        box = baseBox;
    stage.addAndMakeVisible (glassFilm);
    glassFilm.setBounds (box.toNearestInt());
}

//==============================================================================
void BrassLarkEditor::gearPicked (int g)
{
    // Channels come in pairs, an even one and the odd one after it, so gear 2 asks for the
    // remembered twin of channel 4.
    select (rig.rememberedTwin (2 * g));
}

void BrassLarkEditor::turboClicked()
{
    const int c = rig.channelIndex();
    // Swaps to the other channel of the same pair: 4 goes to 5, and 5 goes back to 4.
    select ((c / 2) * 2 + (c % 2 == 0 ? 1 : 0));
}

// Ties a fader to a level parameter and an on/off parameter, then places it in its box. Moves
// travel both ways: parameter changes set the fader's position, and drags write the parameter
// inside a gesture. The callbacks keep a reference to the fader, so it must outlive the watchers.
// If a parameter is missing, its part of the wiring is left out and the fader is still placed.
void BrassLarkEditor::bindFader (face::ColumnFader& fader, const face::StageBox& box, const juce::String& levelId,
                                 const juce::String& switchId, float low, float high, std::function<void()> click, const juce::String& label)
{
    fader.scale = geometry.faderCapScale;
    fader.capWidth = geometry.faderCapScale * geometry.faderCapLength;
    fader.outlineColour = glowColour;
    // Maps a value to a position from 0 to 1: with -70 and -40 as the ends, -55 gives 0.5 and -30
    // is held at 1. The ends must differ, or this divides by zero.
    const auto positionOf = [low, high] (float v) { return juce::jlimit (0.0f, 1.0f, (v - low) / (high - low)); };
    auto* level = parameter (levelId);
    fader.setValue (level != nullptr ? positionOf (level->convertFrom0to1 (level->getValue())) : 0.0f);
    if (auto* watcher = watch (levelId, [&fader, positionOf] (float v) {
            const float p = positionOf (v);
            // A drag comes back here as a parameter change with nearly the same position; ignoring
            // tiny differences avoids setting and repainting the fader again for its own move.
            if (std::abs (p - fader.getValue()) > 0.000001f)
            {
                fader.setValue (p);
                fader.repaint();
            }
        }))
    {
        auto& workspace = processor.getWorkspace();
        fader.onGestureStart = [watcher, &workspace] {
            // The workspace gesture opens before the parameter's and closes after it, so the whole
            // drag falls inside one workspace gesture. Keep the nesting when changing either
            // callback.
            workspace.beginGesture ({});
            watcher->beginGesture();
        };
        // The inverse of positionOf, in the parameter's own units: position 0.5 of the gate writes
        // -55.
        fader.onChange = [watcher, low, high] (float position) { watcher->setValueAsPartOfGesture (low + position * (high - low)); };
        fader.onGestureEnd = [watcher, &workspace] {
            watcher->endGesture();
            workspace.endGesture();
        };
        // Runs the watcher's callback once with the current value, so fader and parameter agree
        // from the start.
        watcher->sendInitialUpdate();
    }
    fader.onPopup = click;
    sayLever (fader, label, [this, levelId] {
        // Looked up on every call so that the value reported is the current one; a missing
        // parameter reads as 0.
        auto* p = parameter (levelId);
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
    });
    if (auto* onOff = watch (switchId, [&fader] (float v) {
            // Switched off, the fader is dimmed but not disabled, so its level can still be set.
            const float alpha = v > 0.5f ? 1.0f : 0.6f;
            if (fader.getAlpha() != alpha)
                fader.setAlpha (alpha);
        }))
        onOff->sendInitialUpdate();

    stage.addAndMakeVisible (fader);
    nameTag.toFront (false);
    // The longer side decides the direction of travel; a square box counts as vertical.
    const bool horizontal = box.width > box.height;
    fader.setHorizontal (horizontal);
    const float m = geometry.faderInset, t = geometry.faderWidth * geometry.faderCapScale;
    // The inset shortens the travel direction alone, and the fader is centred across it. A 200 x
    // 40 box with an inset of 10 and a thickness of 20 gives a fader of 180 x 20, offset by 10
    // both ways. The limit of 0 covers boxes smaller than their insets.
    const float innerW = std::max (0.0f, box.width - (horizontal ? 2 * m : 0)), innerH = std::max (0.0f, box.height - (horizontal ? 0 : 2 * m));
    const float w = horizontal ? innerW : t, h = horizontal ? t : innerH;
    const float x = box.x + (horizontal ? m : 0) + (innerW - w) / 2, y = box.y + (horizontal ? 0 : m) + (innerH - h) / 2;
    fader.setBounds (juce::Rectangle<float> (x, y, w, h).toNearestInt());
}

// Swaps the monitor for the learn display by transparency, so the monitor keeps its place and its
// timer.
void BrassLarkEditor::learnShown (bool shown)
{
    const juce::Rectangle<float> learnBox (geometry.learn.x, geometry.learn.y, geometry.learn.width, geometry.learn.height);
    const juce::Rectangle<float> header (geometry.header.x, geometry.header.y, geometry.header.width, geometry.header.height);
    const bool overlap = ! learnBox.isEmpty() && ! header.isEmpty() && learnBox.intersects (header);
    const float alpha = shown ? 0.0f : 1.0f;
    if (monitor.getAlpha() != alpha)
        monitor.setAlpha (alpha);
    // The header fades out only if the learn box overlaps it, but it is restored on every close,
    // so it cannot stay invisible.
    if ((overlap || ! shown) && navHeader.getAlpha() != alpha)
        navHeader.setAlpha (alpha);
    // -1 means closed, 0 gate learning and 1 hum learning. The learn key's painter reads this, so
    // it must be set before the repaints below.
    learning = shown ? (learnGlass.isHumMode() ? 1 : 0) : -1;
    learnGateKey.repaint();
    learnHumKey.repaint();
}

void BrassLarkEditor::buildLearnKey()
{
    learnGateKey.toggles = false;
    learnGateKey.painter = [this] (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit, float) {
        // The key also looks pressed for as long as gate learning is shown, not just while it is
        // lit itself.
        const auto box = fittedArt (g, lit || learning == 0 ? art.turboDown : art.turboUp, bounds);
        if (hovered (learnGateKey))
            hoverOutline (g, box, true);
    };
    learnGateKey.onClick = [this] { learnGate(); };
    stage.addAndMakeVisible (learnGateKey);
    learnGateKey.setBounds (squareOn (geometry.learnKey, geometry.learnKeySize));
}

void BrassLarkEditor::buildSearchlights()
{
    // Bit 0 is the left light and bit 1 the right, so 2 means right only and 3 means both.
    const int bits = (int) settings().get ("searchlights", 0);
    const int indexes[] = { geometry.searchlightLeft, geometry.searchlightRight };
    const char* labels[] = { "SEARCHLIGHT LEFT", "SEARCHLIGHT RIGHT" };
    for (int side = 0; side < 2; ++side)
    {
        const int i = indexes[side];
        // Indexes outside the console's eight keys are skipped.
        if (i < 0 || i >= 8)
            continue;
        auto& key = *keys[i];
        keyCaptions[i] = labels[side];
        keyOwned[i] = true;
        // The old handler is removed before the state is touched, and the new one is attached
        // after setLit, so restoring the saved state cannot run either of them as if the user had
        // clicked.
        key.onToggle = nullptr;
        key.setEnabled (true);
        layOut();
        key.toggles = true;
        key.setLit ((bits & (1 << side)) != 0);
        key.onToggle = [this] (bool) {
            const int l = geometry.searchlightLeft, r = geometry.searchlightRight;
            // Both keys are read whichever one was clicked, because the setting and the windscreen
            // take the pair as one number.
            const int now = (keys[l]->isLit() ? 1 : 0) + (keys[r]->isLit() ? 2 : 0);
            settings().set ("searchlights", now);
            windscreen->lights = now;
        };
    }
    // Masks off other stored bits: 6 becomes 2, the right light alone.
    windscreen->lights = bits & 3;
}

void BrassLarkEditor::buildWipers()
{
    // A stored number outside the four positions is pulled to the nearest one, so 7 selects HI;
    // with nothing stored the wipers start at INT.
    wipers = juce::jlimit (0, 3, (int) settings().get ("wipers", 1));
    const char* labels[] = { "OFF", "INT", "LO", "HI" };
    for (int k = 0; k < 4; ++k)
    {
        auto key = std::make_unique<face::PushButton> (labels[k]);
        auto* raw = key.get();
        key->toggles = false;
        key->onClick = [this, k] {
            wipers = k;
            settings().set ("wipers", k);
            windscreen->wipers = k;
            // All four repaint, since the key that was chosen before has to go dark as the new one
            // lights up.
            for (auto& w : wiperKeys)
                w->repaint();
        };
        // The raw pointer stays valid after the key is moved into wiperKeys: the move hands over
        // ownership, not the button, and this painter belongs to that same button.
        key->painter = [this, k, raw] (juce::Graphics& g, juce::Rectangle<float> bounds, bool pressed, float) {
            const bool lit = pressed || wipers == k;
            const auto box = fittedArt (g, lit ? art.keyDown : art.keyUp, bounds);
            juce::Graphics::ScopedSaveState saved (g);
            // Size and spacing must match those given to engrave below, or the squeeze is worked
            // out for other lettering than is drawn. The label may take 62 percent of the key, so
            // 62 units on a key 100 wide.
            squeezeToWidth (g, raw->label, keyLabelPx, 0.04f, 0.62f * box.getWidth(), box.getCentre());
            face::engrave (spec.ink, g, raw->label, keyInk (lit), juce::Rectangle<float> (80, 20).withCentre (box.getCentre()), keyLabelPx, 0.04f);
            if (hovered (*raw))
                hoverOutline (g, box, false);
        };
        stage.addAndMakeVisible (*key);
        key->setBounds (squareOn (geometry.wiperKeys[k], geometry.wiperKeySize));
        wiperKeys.push_back (std::move (key));
    }
    // Hands the restored position to the windscreen, which otherwise hears of it only on a click.
    windscreen->wipers = wipers;
}

//==============================================================================
void BrassLarkEditor::paintKeys()
{
    for (int i = 0; i < 8; ++i)
        keys[i]->painter = [this, i] (juce::Graphics& g, juce::Rectangle<float> b, bool lit, float glow) { paintKey (i, g, b, lit, glow); };
    // The undo, redo and register toggles share one painter; those that were not created are null
    // and are skipped.
    face::PushButton* holes[] = { undoKey.get(), redoKey.get(), registerKeys[0].get(), registerKeys[1].get(), registerKeys[2].get(),
                                  registerKeys[3].get() };
    for (auto* hole : holes)
    {
        if (hole == nullptr)
            continue;
        hole->painter = [this, hole] (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit, float) {
            const auto c = bounds.getCentre();
            if (hovered (*hole))
            {
                g.setColour (glowColour);
                // Drawn before the sprite check, so the hover ring appears even when the toggle
                // picture is missing.
                g.drawEllipse (juce::Rectangle<float> (2 * geometry.holeGlow, 2 * geometry.holeGlow).withCentre (c), 1.6f);
            }
            const auto& sprite = lit ? art.toggleUp : art.toggleDown;
            if (! sprite.isValid())
                return;
            const float w = 20.0f, h = w * (float) sprite.getHeight() / (float) sprite.getWidth();
            // The sprite's base stays near the hole. For a height of 50, a lit toggle spans from
            // 40 above the centre to 10 below it, and an unlit one from 10 above to 40 below.
            const float top = lit ? c.y + 10 - h : c.y - 10;
            g.drawImage (sprite, { c.x - w / 2, top, w, h });
        };
    }
}

// Paints one of the console's eight keys: the first two carry the filter icons, a searchlight key
// carries a lamp, and the rest carry their caption. The order matters, as each of the first two
// cases returns before the caption is drawn.
void BrassLarkEditor::paintKey (int i, juce::Graphics& g, juce::Rectangle<float> bounds, bool lit, float)
{
    const auto box = fittedArt (g, lit ? art.keyDown : art.keyUp, bounds);
    const auto colour = keyInk (lit);
    if (i < 2)
    {
        face::drawCutIcon (g, i == 0, colour, box); // a high-pass filter cuts the lows
        return;
    }
    if (isSearchlight (i))
    {
        const float x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
        const bool left = i == geometry.searchlightLeft;
        const float r = 0.42f * w / 2, headH = 0.34f * h, top = y + (h - headH) / 2;
        // The two lamps mirror each other about the key's middle. In a box 100 wide at x = 0, r is
        // 21: the left lamp has its flat face at 54 and bulges right, the right lamp has it at 46
        // and bulges left.
        const float flat = left ? x + 3 * w / 4 - r : x + w / 4 + r;
        const float bulge = left ? 1.3f * r : -1.3f * r;
        juce::Path head;
        head.startNewSubPath (flat, top);
        // A curve with both control points at the same offset reaches three quarters of it, so 1.3
        // r gives a bulge of about 0.98 r.
        head.cubicTo (flat + bulge, top, flat + bulge, top + headH, flat, top + headH);
        head.closeSubPath();
        g.setColour (colour);
        g.strokePath (head, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        juce::Path beams;
        // The beams stop just short of the flat face: at width 100 the left lamp's run from 25 to
        // 49 and the right lamp's from 75 to 51.
        const float start = left ? x + w / 4 : x + 3 * w / 4, end = left ? flat - 0.1f * w / 2 : flat + 0.1f * w / 2;
        // Four evenly spaced heights, symmetrical about the middle of the lamp.
        for (float share : { 0.12f, 0.3733f, 0.6267f, 0.88f })
        {
            beams.startNewSubPath (start, top + share * headH);
            beams.lineTo (end, top + share * headH);
        }
        g.strokePath (beams, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }
    // With onKeys at zero, no caption is drawn on the key itself.
    if (geometry.onKeys != 0)
    {
        // Restores the graphics state at the end of the block, so fitting the caption does not
        // affect later drawing.
        juce::Graphics::ScopedSaveState saved (g);
        const auto& label = keyCaptions[i];
        squeezeToWidth (g, label, keyLabelPx, 0.04f, 0.62f * box.getWidth(), box.getCentre());
        face::engrave (spec.ink, g, label, colour, juce::Rectangle<float> (80, 20).withCentre (box.getCentre()), keyLabelPx, 0.04f);
    }
}
} // namespace tonewell::brasslark
