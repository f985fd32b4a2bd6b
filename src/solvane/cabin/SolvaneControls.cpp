// The Solvane face's controls and what they do: the telegraph lever and its bypass, the
// three effect columns, the COMP knob and its gain reduction, the cabinet screen and its
// sketch, the face keys, the medallion ring, the hot spots along the rails and the names the
// controls show under the pointer. Message thread.
#include "solvane/cabin/SolvaneEditor.h"

#include "solvane/cabin/Signs.h"

#include "cabinet/Presets.h"
#include "cabinet/State.h"
#include "editor/PolledAttachment.h"
#include "face/FaceFont.h"
#include "face/LineDrawing.h"
#include "face/SolvaneGeometry.h"
#include "processor/ProcessorFace.h"
#include "products/CabFiles.h"
#include "products/Engine.h"
#include "products/Rig.h"

#include <cmath>

namespace tonewell::solvane
{
namespace
{
namespace geo = face::solvane;
constexpr juce::uint32 cream = 0xffefe4c9, orange = 0xffff8a3d;

juce::Rectangle<int> rounded (juce::Rectangle<float> r)
{
    // Position and size are rounded separately, which keeps equal sizes equal wherever they lie;
    // the right edge may differ from its own rounding: x 10.4 and width 20.4 give 10 to 30, though
    // 30.8 would round to 31.
    return { (int) std::lround (r.getX()), (int) std::lround (r.getY()), (int) std::lround (r.getWidth()), (int) std::lround (r.getHeight()) };
}

juce::Rectangle<int> boxOf (const face::StageBox& b)
{
    return rounded ({ b.x, b.y, b.width, b.height });
}

// The display name of a cabinet slot of the product's list, empty when it names none.
juce::String slotName (const channels::Rig& rig, int slot)
{
    const auto& list = rig.channels.cabinets;
    if (slot < 0 || slot >= (int) list.size() || list[(size_t) slot].id == nullptr)
        return {};
    const char* id = list[(size_t) slot].id;
    // The id is tried against the first group of names and then the second. A first of 0 means no
    // match; otherwise it chooses the preset list and second is the index in it, checked against
    // the list's size before use.
    auto found = channels::cabinetSlotText (id, channels::featuredCabinetNames (1), 1);
    if (found.first == 0)
        found = channels::cabinetSlotText (id, channels::featuredCabinetNames (2), 2);
    if (found.first == 0 || found.second < 0)
        return {};
    const auto& presets = cabir::Presets::top12 (found.first);
    if ((size_t) found.second >= presets.size())
        return {};
    return juce::String::fromUTF8 (presets[(size_t) found.second].name.c_str());
}

// A name's leading number ("3: Name") left out; other names unchanged.
juce::String withoutNumber (const juce::String& name)
{
    // Only the first ": " counts and only digits may stand before it: "12: A: B" becomes "A: B",
    // while "Old 3: Name" stays whole.
    const int colon = name.indexOf (": ");
    if (colon < 0 || ! name.substring (0, colon).containsOnly ("0123456789"))
        return name;
    return name.substring (colon + 2);
}
} // namespace

//==============================================================================
void SolvaneEditor::Spot::mouseEnter (const juce::MouseEvent&)
{
    if (onHover)
        onHover (true);
}

void SolvaneEditor::Spot::mouseExit (const juce::MouseEvent&)
{
    if (onHover)
        onHover (false);
}

void SolvaneEditor::Spot::mouseUp (const juce::MouseEvent& e)
{
    // The press counts only when it is released inside the spot and is not a popup click. Spots
    // made with a null action still show their name but do nothing here.
    if (action && ! e.mods.isPopupMenu() && contains (e.getPosition()))
        action();
}

SolvaneEditor::Hover::Hover (juce::Component& t) : target (&t)
{
    // The true also brings the events of nested children, so entering a part inside the control
    // counts as well.
    t.addMouseListener (this, true);
}

SolvaneEditor::Hover::~Hover()
{
    // The component keeps a plain pointer to its listeners, so this one must be taken off before
    // it is destroyed.
    if (target != nullptr)
        target->removeMouseListener (this);
}

void SolvaneEditor::Hover::mouseEnter (const juce::MouseEvent&)
{
    if (onHover)
        onHover (true);
}

void SolvaneEditor::Hover::mouseExit (const juce::MouseEvent&)
{
    if (onHover)
        onHover (false);
}

SolvaneEditor::MedallionRing::MedallionRing()
{
    // The ring is only a picture; clicks pass through it to whatever lies below.
    setInterceptsMouseClicks (false, false);
}

void SolvaneEditor::MedallionRing::paint (juce::Graphics& g)
{
    const float a = std::clamp (level, 0.0f, 1.0f);
    // With an opaque ink 0.004 is about one step of 255, so a fainter ring is not worth drawing.
    if (a >= 0.004f)
        paintRing (g, a);
}

void SolvaneEditor::MedallionRing::paintRing (juce::Graphics& g, float a)
{
    juce::Path ring;
    // The centre (836, 577) is given in the parent's coordinates; taking off the component's own
    // position makes it local, so the ring stays put if the bounds change.
    ring.addEllipse (juce::Rectangle<float> (123, 123).withCentre ({ 836.0f - (float) getX(), 577.0f - (float) getY() }));
    const int alpha = std::min (255, (int) std::lround (ink.getAlpha() * a));
    face::drawHairline (g, ring, ink.withAlpha ((juce::uint8) alpha));
}

void SolvaneEditor::MedallionRing::timerCallback()
{
    const float dt = 1.0f / 60.0f;
    // The velocity is updated first and the level then uses the new one, which keeps the spring
    // steady. The step is a fixed 1/60 s whatever time really passed, so the timer's rate sets the
    // speed seen.
    velocity += ((target - level) * stiffness - damping * velocity) * dt;
    level += velocity * dt;
    // Both tests are needed: a ring swinging through its target is near it but still fast. At rest
    // the level snaps to the target, and the repaint below shows that last value.
    if (std::abs (target - level) < 0.0001f && std::abs (velocity) < 0.001f)
    {
        level = target;
        velocity = 0;
        stopTimer();
    }
    repaint();
}

//==============================================================================
SolvaneEditor::Spot* SolvaneEditor::spot (juce::Rectangle<float> box, const juce::String& label, std::function<void()> action)
{
    return makeSpot (spots, box, label, std::move (action));
}

SolvaneEditor::Spot* SolvaneEditor::makeSpot (std::vector<std::unique_ptr<Spot>>& into, juce::Rectangle<float> box, const juce::String& label,
                                              std::function<void()> action)
{
    auto s = std::make_unique<Spot>();
    s->label = label;
    s->action = std::move (action);
    // Moving the unique_ptr into the list does not move the Spot, so this pointer stays good for
    // the hover callback, which the Spot itself owns.
    auto* raw = s.get();
    s->onHover = [this, raw] (bool in) {
        const auto b = raw->getBounds().toFloat();
        nameTag.show (in ? raw->label : juce::String(), { b.getCentreX(), b.getY() - 14.0f });
    };
    s->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    stage.addAndMakeVisible (*s);
    // A newly added child lies on top of the others, so the name tag is raised again above it.
    nameTag.toFront (false);
    s->setBounds (rounded (box));
    into.push_back (std::move (s));
    return raw;
}

void SolvaneEditor::nameOnHover (juce::Component& target, const juce::String& name)
{
    // The bare pointer is used only while a mouse event of the target is being delivered, when the
    // target still exists.
    auto hover = std::make_unique<Hover> (target);
    auto* raw = &target;
    hover->onHover = [this, raw, name] (bool in) {
        // Where the control is drawn, after any turn or stretch it carries.
        const auto b = raw->getBoundsInParent().toFloat();
        nameTag.show (in ? name : juce::String(), { b.getCentreX(), b.getY() - 14.0f });
    };
    hovers.push_back (std::move (hover));
}

void SolvaneEditor::dressFaceKeys()
{
    // The order is fixed by paintFaceKey, which takes 0 as undo, 1 as redo and 2 to 5 as registers
    // A to D; the names follow the same order.
    face::PushButton* faceKeys[] = { undoKey.get(), redoKey.get(), registerKeys[0].get(), registerKeys[1].get(), registerKeys[2].get(),
                               registerKeys[3].get() };
    static const char* names[] = { "UNDO", "REDO", "REGISTER A", "REGISTER B", "REGISTER C", "REGISTER D" };
    for (int k = 0; k < 6; ++k)
    {
        faceKeys[k]->painter = [this, k] (juce::Graphics& g, juce::Rectangle<float> box, bool, float) { paintFaceKey (k, g, box); };
        nameOnHover (*faceKeys[k], names[k]);
    }
}

void SolvaneEditor::paintFaceKey (int k, juce::Graphics& g, juce::Rectangle<float> box)
{
    const face::PushButton& key = k == 0 ? *undoKey : k == 1 ? *redoKey : *registerKeys[k - 2];
    const auto& history = processor.getWorkspace().slots[(size_t) processor.getWorkspace().active];
    // Undo and redo follow the history of the active workspace slot, so switching slots can change
    // both; register keys are always enabled.
    const bool enabled = k == 0 ? ! history.undo.empty() : k == 1 ? ! history.redo.empty() : true;
    const bool lit = k >= 2 && key.isLit();
    // Half a pixel is taken off each side, and a pressed key sinks by one pixel, but only if it is
    // enabled. The sizes are kept from going negative for a very small box.
    const juce::Rectangle<float> body (box.getX() + 0.5f, box.getY() + 0.5f + (enabled && key.isPressed() ? 1.0f : 0.0f),
                                       std::max (box.getWidth() - 1.0f, 0.0f), std::max (box.getHeight() - 1.0f, 0.0f));
    g.setColour (juce::Colour (0xff15110e));
    g.fillRoundedRectangle (body, 4.0f);
    g.setColour (juce::Colour (lit ? 0xffff8a3du : enabled ? 0xe6a07c46u : 0x80a07c46u));
    g.drawRoundedRectangle (body.reduced (0.6f), 4.0f, 1.2f);

    const auto mark = juce::Colour (lit ? orange : cream).withAlpha (enabled ? 1.0f : 0.4f);
    if (k < 2)
        face::drawCircleArrow (g, k == 0, mark, body.getCentre(), 7.0f);
    else
    {
        auto font = face::font (21.2265625f);
        const float w = face::textWidth (font, key.label), room = std::max (body.getWidth() - 6.0f, 0.0f);
        // A label too wide for the key is narrowed, not cut: a width of 40 in a room of 30 gets a
        // horizontal scale of 0.75.
        if (w > room && w > 0.0f)
            font = font.withHorizontalScale (room / w);
        g.setFont (font);
        g.setColour (mark);
        g.drawText (key.label, body, juce::Justification::centred, false);
    }
    if (enabled && key.isMouseOver())
    {
        juce::Path ring;
        ring.addRoundedRectangle (body.expanded (1.0f), 5.0f);
        face::drawHairline (g, ring, juce::Colour (0xccff8a3d));
    }
}

bool SolvaneEditor::bypassOn (float v)
{
    // Takes the bypass parameter's value and keeps the windscreen in step with it. The windscreen
    // may not exist yet, in which case only the flag is set.
    bypassed = v > 0.5f;
    if (windscreen != nullptr)
    {
        const int c = rig.channelIndex();
        // Gears count from 1 and channels from 0, so channel 1 is gear 2, limited to the gears the
        // drive has; with no channel (a negative index) the gear is 1.
        windscreen->gear = c < 0 ? 1 : std::min (c + 1, windscreen->drive->gearCount());
        windscreen->hold = bypassed;
    }
    return bypassed;
}

// Builds the controls from back to front. Each child added goes on top of the earlier ones, so
// nameTag is raised again along the way and ends above them all. Parameters that may be absent are
// tested before they are wired, and their controls are still shown.
void SolvaneEditor::buildControls()
{
    tunerFace.setVisible (false);
    // The learn overlay sits over the cabin's tuner instrument.
    learnGlass.inset = { 10.0f, 4.0f };
    learnGlass.toFront (false);
    nameTag.toFront (false);
    dressFaceKeys();
    nameOnHover (driveKnob, "GAIN");
    // The cabin engraves GATE and LIMITER itself, over its own spots.
    gateLegend.setVisible (false);
    limiterLegend.setVisible (false);

    // Lever.
    telegraph.labels = { "PARK", "CLEAN", "DIRTY" };
    telegraph.origin = { geo::lever.x, geo::lever.y };
    // These heights are local to the lever and 46 apart, matching the engraved marks at 796, 842
    // and 888 on the stage. Moving a detent means moving its mark and its hot spot too.
    telegraph.detentYs = { 20, 66, 112 };
    telegraph.labelPoints = { { 100, 20 }, { 100, 66 }, { 100, 112 } };
    telegraph.labelInk = { juce::Colour (cream), juce::Colour (cream), juce::Colour (orange), {}, 1.0f, juce::Colour (0x99000000), 0.0f };
    telegraph.handleX = 24;
    telegraph.hoverGlow = 0xccff8a3d;
    telegraph.onDetent = [this] (int place) { onPlace (place); };
    // After every release, moved or not, the face is laid out for the channel that plays.
    telegraph.onRelease = [this] { refreshChannel(); };
    // The places are engraved, not lettered: the park mark and the clean and dirty signs, the
    // current one bright.
    telegraph.paintArt = [] (juce::Graphics& g, int place) {
        const juce::Colour ink (cream);
        const auto dim = ink.withAlpha ((juce::uint8) std::min (255, (int) std::lround (ink.getAlpha() * 0.45f)));
        const auto mark = place == 0 ? ink : dim;
        // drawParkMark adds no shadow of its own, so the mark is drawn first in black one pixel
        // lower. Its alpha follows the mark: 153 when bright, 69 when dimmed to 115.
        signs::drawParkMark (g, juce::Colour (0xff000000).withAlpha ((juce::uint8) std::min (255, (int) std::lround (153.0f * mark.getAlpha() / 255.0f))),
                             { 0, 1 });
        signs::drawParkMark (g, mark, { 0, 0 });
        const struct
        {
            signs::Kind kind;
            float y;
            int place;
        } lit[] = { { signs::Kind::Clean, 842, 1 }, { signs::Kind::Dirty, 888, 2 } };
        // signs::draw centres a sign, so half its drawn width (0.6 of the width at scale 1.2) is
        // added to bring each left edge to x = 237. Cream is a light ink, so the transparent
        // shadow colour passed here gives way to the dark one.
        for (const auto& l : lit)
            signs::draw (g, l.kind, place == l.place ? ink : dim, juce::Colours::transparentBlack,
                         { 237 + 0.6f * signs::bounds (l.kind).getWidth(), l.y }, 1.2f);
    };
    telegraph.setComponentID ("lever");
    stage.addAndMakeVisible (telegraph);
    nameTag.toFront (false);
    telegraph.setBounds (boxOf (geo::lever));
    nameOnHover (telegraph, "TELEGRAPH");
    if (auto* bypass = dynamic_cast<juce::RangedAudioParameter*> (processor.getBypassParameter()))
        // Some hosts (LV2) set the bypass on every audio block, so an unchanged value repaints
        // nothing: on a host that calls the plug-in on the message thread the repaint would
        // land inside the audio call.
        bypassWatch = std::make_unique<PolledAttachment> (*bypass, [this] (float v) {
            // Read before bypassOn overwrites it, so that a real change can be told from a
            // repeated value.
            const bool was = bypassed;
            bypassOn (v);
            const int place = bypassed ? 0 : rig.channelIndex() + 1;
            // A lever under the user's hand is left alone, and so is one already at the right
            // place.
            const bool moves = ! telegraph.dragging && telegraph.detent != place;
            // The false keeps onPlace from running: the lever is following the parameter here and
            // must not write the bypass or select the channel in return.
            if (moves)
                moveLever (place, false);
            if (moves || bypassed != was)
                telegraph.repaint();
        }, nullptr);

    // Columns.
    static const char* labels[] = { "DELAY", "PHASER", "REVERB" };
    // One number serves the labels, the columns, geo::effectSlotX and the Effect values, so their
    // orders must change together.
    for (int e = 0; e < 3; ++e)
    {
        auto& column = columns[(size_t) e];
        column = std::make_unique<face::ColumnFader> (art.faderCap);
        column->capSquash = 0.5f;
        column->outlineColour = juce::Colour (0xccff8a3d);
        column->tickCount = 6;
        column->majorTick = -1;
        column->setComponentID (juce::String (labels[e]).toLowerCase());
        stage.addAndMakeVisible (*column);
        nameTag.toFront (false);
        column->setBounds ((int) geo::effectSlotX[e] - 20, 789, 40, 116);
    }
    wireColumn (delay, "delay_mix", "DELAY");
    wireColumn (reverb, "reverb_mix", "REVERB");
    // The phaser column drives two parameters, its mix and its switch, and is wired only when both
    // exist.
    const bool hasPhaser = parameter ("phaser_mix") != nullptr && parameter ("phaser_on") != nullptr;
    if (hasPhaser)
        wirePhaser();
    else
    {
        // Without a phaser the column stays in its place at zero, takes no input and is drawn at
        // 0.6 opacity.
        columns[phaser]->setValue (0.0f);
        columns[phaser]->setEnabled (false);
        columns[phaser]->setAlpha (153.0f / 255.0f);
        cabinLayers.phaserAlpha = 0.4f;
    }

    wireComp();
    squeeze.setComponentID ("squeeze");
    stage.addAndMakeVisible (squeeze);
    squeeze.setBounds (boxOf (geo::squeeze));
    squeeze.startTimerHz (30);

    // Lever signs.
    // Each spot is its sign as the lever draws it, grown by 3 px on each side.
    const auto park = signs::parkMark().getBounds();
    // The mark's left edge is at 237.55 and its outline adds 0.55, half of 1.1; with the 3 px
    // margin that gives 234. In the same way 796 - 0.55 - 3 is 792.45, and both sides together add
    // 7.1.
    spot ({ 234, 792.45f + park.getY(), std::max (0.0f, park.getWidth() + 7.1f), std::max (0.0f, park.getHeight() + 7.1f) }, "PARK",
          [this] { moveLever (0, true); })
        ->setComponentID ("sign-park");
    const auto clean = signs::bounds (signs::Kind::Clean), dirty = signs::bounds (signs::Kind::Dirty);
    // The sign is centred on y = 842 and drawn at scale 1.2, so 0.6 of its height lies above the
    // middle. The factors must match those in paintArt, or the spot no longer covers its sign.
    spot ({ 234, 842 - 0.6f * clean.getHeight() - 3, 1.2f * clean.getWidth() + 6, 1.2f * clean.getHeight() + 6 }, "CLEAN",
          [this] { moveLever (1, true); })
        ->setComponentID ("sign-clean");
    spot ({ 234, 888 - 0.6f * dirty.getHeight() - 3, 1.2f * dirty.getWidth() + 6, 1.2f * dirty.getHeight() + 6 }, "DIRTY",
          [this] { moveLever (2, true); })
        ->setComponentID ("sign-dirty");

    // Medallion.
    medallion.ink = juce::Colour (0xccff8a3d);
    medallion.setComponentID ("medallion");
    stage.addAndMakeVisible (medallion);
    medallion.setBounds (boxOf (geo::medallion));
    nameTag.toFront (false);

    wireCabinet();

    // Rails.
    spot ({ 66, 896, 66, 22 }, "GATE", [this] { showGateMenu(); })->setComponentID ("gate");
    spot ({ 1562, 896, 66, 22 }, "LIMITER", [this] { showOutputMenu(); })->setComponentID ("limiter");
    const float plate = 112.0f / 3.0f;
    for (int e = 0; e < 3; ++e)
    {
        const auto effect = (Effect) e;
        std::function<void()> action = [this, effect] { showEffectMenu (effect); };
        // The plate still names the effect under the pointer, but a click does nothing when there
        // is no phaser to open a menu for.
        if (e == phaser && ! hasPhaser)
            action = nullptr;
        spot ({ geo::effectSlotX[e] - plate / 2, 763, plate, 20 }, labels[e], action)
            ->setComponentID (juce::String (labels[e]).toLowerCase() + "-plate");
    }
    spot ({ 950.0f / 3.0f, 763, 94, 20 }, "COMP", nullptr)->setComponentID ("sign-comp");
    spot ({ 1288.0f / 3.0f, 763, 112, 20 }, "GAIN", nullptr)->setComponentID ("sign-gain");
    spot ({ 52, 763, 72, 20 }, "IN", nullptr)->setComponentID ("sign-in");
    spot ({ 1548, 763, 72, 20 }, "OUT", nullptr)->setComponentID ("sign-out");
}

// Ties a column, which runs from 0 to 1, to a parameter that runs from 0 to 100. Changes from the
// parameter come in through watch, and drags go out as parts of one gesture. If the parameter is
// absent the column is left unwired.
void SolvaneEditor::wireColumn (Effect effect, const char* id, const juce::String& label)
{
    auto* p = parameter (id);
    auto& column = *columns[(size_t) effect];
    if (p == nullptr)
        return;
    auto* attachment = watch (id, [&column] (float v) {
        const float shown = std::clamp (v / 100.0f, 0.0f, 1.0f);
        // The user's own change comes back through this callback too; a value already shown costs
        // no repaint.
        if (std::abs (shown - column.getValue()) >= 1e-6f)
        {
            column.setValue (shown);
            column.repaint();
        }
    });
    column.onGestureStart = [attachment] { attachment->beginGesture(); };
    column.onChange = [attachment, p] (float x) {
        // The comparison is made on the normalised value after conversion, so a drag that leaves
        // the parameter where it is sends nothing to the host.
        if (std::abs (p->convertTo0to1 (x * 100.0f) - p->getValue()) > 0.0f)
            attachment->setValueAsPartOfGesture (x * 100.0f);
    };
    column.onGestureEnd = [attachment] { attachment->endGesture(); };
    // The default is turned back into percent and then into column travel: a default of 25 resets
    // the column to 0.25.
    column.resetValue = p->convertFrom0to1 (p->getDefaultValue()) / 100.0f;
    column.onPopup = [this, effect] { showEffectMenu (effect); };
    // nearbyint rounds halves to the even number in the default rounding mode, so 12.5 reads as
    // 12%.
    sayLeverAs (column, label, [p] { return juce::String ((int) std::nearbyint (p->convertFrom0to1 (p->getValue()))) + "%"; });
    nameOnHover (column, label);
    // Sent last, once the column is fully wired, so that it starts at the parameter's present
    // value.
    attachment->sendInitialUpdate();
}

void SolvaneEditor::wirePhaser()
{
    auto* mix = parameter ("phaser_mix");
    auto* on = parameter ("phaser_on");
    auto& column = *columns[phaser];
    // One column stands for two parameters: it shows the mix while the phaser is on and 0 while it
    // is off, whatever the mix is. Both watches call this, so a change of either is seen.
    const auto show = [&column, mix, on] {
        const bool isOn = on->getValue() > 0.5f;
        const float shown = std::clamp (isOn ? mix->convertFrom0to1 (mix->getValue()) / 100.0f : 0.0f, 0.0f, 1.0f);
        if (std::abs (shown - column.getValue()) >= 1e-6f)
        {
            column.setValue (shown);
            column.repaint();
        }
    };
    auto* onWatch = watch ("phaser_on", [show] (float) { show(); });
    auto* mixWatch = watch ("phaser_mix", [show] (float) { show(); });
    // A drag may touch either parameter, so both gestures open at the start; they are closed in
    // the opposite order at the end.
    column.onGestureStart = [onWatch, mixWatch] {
        onWatch->beginGesture();
        mixWatch->beginGesture();
    };
    column.onChange = [onWatch, mixWatch, mix, on] (float x) {
        // Above zero the mix is written before the switch, so the phaser comes on with the new mix
        // already set. At zero only the switch is written and the mix keeps its last value: drag
        // from 30% straight to 0 and it stays 30.
        if (x > 0.0f)
        {
            if (mix->convertTo0to1 (x * 100.0f) != mix->getValue())
                mixWatch->setValueAsPartOfGesture (x * 100.0f);
            if (on->getValue() < 0.5f)
                onWatch->setValueAsPartOfGesture (1.0f);
        }
        else if (on->getValue() > 0.5f)
            onWatch->setValueAsPartOfGesture (0.0f);
    };
    column.onGestureEnd = [onWatch, mixWatch] {
        mixWatch->endGesture();
        onWatch->endGesture();
    };
    // A reset goes to zero travel, which through onChange means switched off, not a default mix.
    column.resetValue = 0.0f;
    column.onPopup = [this] { showEffectMenu (phaser); };
    sayLeverAs (column, "PHASER", [mix, on] {
        return on->getValue() > 0.5f ? juce::String ((int) std::nearbyint (mix->convertFrom0to1 (mix->getValue()))) + "%" : juce::String ("OFF");
    });
    nameOnHover (column, "PHASER");
    show();
}

void SolvaneEditor::wireComp()
{
    compKnob = std::make_unique<face::ArtKnob> (art.tone, face::ArtKnob::PointerSpan { 0.3f, 0.64f }, 0.07f);
    compKnob->setComponentID ("comp");
    stage.addAndMakeVisible (*compKnob);
    nameTag.toFront (false);
    compKnob->setBounds (boxOf (geo::comp));
    compKnob->resetValue = 0.5f;
    nameOnHover (*compKnob, "COMP");
    // Without the parameter the knob can still be seen and named, but turning it changes nothing.
    auto* p = parameter ("comp_threshold");
    if (p == nullptr)
        return;
    auto& knob = *compKnob;
    auto* attachment = watch ("comp_threshold", [&knob] (float t) {
        // The travel runs against the sign of the threshold: 0 is no travel, -12 is 0.25 and -48
        // is full; values outside that range are held at the ends. onChange applies the inverse,
        // so the reset position of 0.5 writes -24.
        const float travel = std::clamp (t / -48.0f, 0.0f, 1.0f);
        if (std::abs (travel - knob.getValue()) >= 1e-6f)
        {
            knob.setValue (travel);
            knob.repaint();
        }
    });
    knob.onGestureStart = [attachment] { attachment->beginGesture(); };
    knob.onChange = [attachment] (float x) { attachment->setValueAsPartOfGesture (x * -48.0f); };
    knob.onGestureEnd = [attachment] { attachment->endGesture(); };
    attachment->sendInitialUpdate();
}

// Joins the strip, the name readout and the sketch. While the cap is moving, cabinetPreview holds
// the slot under it, and cabinetText and sketchText prefer that to the rig's own choice until
// settleCabinet clears it.
void SolvaneEditor::wireCabinet()
{
    face::Ink ink { juce::Colour (0xff120a05), juce::Colour (0xff120a05), juce::Colour (orange), {}, 1.0f, {}, 0.0f };
    cabinetScreen = std::make_unique<emberline::CabinetScreen> (ink, art.faderCap, 12.0f, 0.5f);
    cabinetScreen->textSource = [this] { return cabinetText(); };
    cabinetScreen->indexSource = [this] { return rig.cabinetIndex(); };
    cabinetScreen->onChange = [this] (int slot) { previewCabinet (slot); };
    cabinetScreen->onCommit = [this] (int slot) { settleCabinet (slot); };
    cabinetScreen->onPopup = [this] { showDrawnCabs(); };
    cabinetScreen->count = (int) rig.channels.cabinets.size();
    // The cabin's strip has no detent marks: the cabinets' names say where the cap rests.
    cabinetScreen->stepped = false;
    cabinetScreen->setComponentID ("cabinet");
    stage.addAndMakeVisible (*cabinetScreen);
    nameTag.toFront (false);
    cabinetScreen->setBounds (boxOf (geo::cabinetStrip));
    nameOnHover (*cabinetScreen, "CABINET");

    readout = std::make_unique<emberline::Readout>();
    readout->ink = { juce::Colour (0xff120a05), juce::Colour (0xff120a05), juce::Colour (0xff120a05), juce::Colour (orange), 1.0f, {}, 0.0f };
    readout->fontHeight = 21.2265625f;
    // The opacity runs from 0.35 to 0.8, an alpha of 89 to 204, as the cabin's lit weight rises;
    // the min keeps a weight above 1 from going past that.
    readout->colour = juce::Colour (0xffffc08a).withAlpha ((juce::uint8) std::lround (255 * (0.35f + 0.45f * std::min (1.0f, sixtyFourths (cabin.lit)))));
    readout->setInterceptsMouseClicks (false, false);
    stage.addAndMakeVisible (*readout);
    nameTag.toFront (false);
    readout->setBounds (boxOf (geo::readout));
    // The strip gets only a plain pointer, the editor keeps the readout; the text is updated after
    // this so that the name has somewhere to go.
    cabinetScreen->nameReadout = readout.get();
    cabinetScreen->updateText();

    cabSketch.text = [this] { return sketchText(); };
    cabSketch.setComponentID ("cabinet-picture");
    stage.addAndMakeVisible (cabSketch);
    nameTag.toFront (false);
    cabSketch.setBounds (boxOf (geo::cabinetSketch));
    cabSketch.refresh();
    cabSketch.startTimerHz (4);
}

juce::String SolvaneEditor::sketchText() const
{
    // A slot being previewed is sketched even when the cabinet is switched off.
    if (cabinetPreview >= 0)
        return rig.cabinetSlot (cabinetPreview);
    if (! rig.cabOn())
        return {};
    // Only a drawn cabinet that plays is sketched.
    const auto playing = processor.currentCabIr().from;
    if (playing.isEmpty() || ! cabir::State::fromText (playing.toStdString()).read)
        return {};
    return rig.cabinetSlot (rig.cabinetIndex());
}

juce::String SolvaneEditor::cabinetText() const
{
    // During a preview the name keeps its number, which is dropped once the cap rests: "3: Name"
    // while moving, then "Name".
    if (cabinetPreview >= 0)
        return slotName (rig, cabinetPreview);
    if (! rig.cabOn())
        return "OFF";
    return withoutNumber (slotName (rig, rig.cabinetIndex()));
}

void SolvaneEditor::previewCabinet (int slot)
{
    // Set before the refresh below, because sketchText reads it. The rig's own index is not
    // written here, so sweeping across the strip leaves the chosen cabinet alone until
    // settleCabinet.
    cabinetPreview = slot;
    const auto decoded = cabir::State::fromText (rig.cabinetSlot (slot).toStdString());
    // A slot whose text does not decode is still shown as the preview, but no sound is requested
    // for it.
    if (decoded.read)
        processor.requestCabSynth (decoded.state, true);
    cabSketch.refresh();
}

void SolvaneEditor::settleCabinet (int slot)
{
    // A commit without a preview before it writes nothing to the rig. After a preview the cabinet
    // is also switched on, so choosing one while it is OFF makes it play.
    if (cabinetPreview >= 0)
    {
        rig.setCabinetIndex (slot);
        rig.setCabOn (true);
    }
    // Cleared before the two updates, since both texts would otherwise still describe the preview.
    cabinetPreview = -1;
    cabinetScreen->updateText();
    cabSketch.refresh();
}

//==============================================================================
void SolvaneEditor::onPlace (int place)
{
    auto* bypass = processor.getBypassParameter();
    // Place 0 is park: it sets the bypass as one complete gesture and leaves the channel selection
    // as it was. Without a bypass parameter to watch, nothing happens.
    if (place == 0)
    {
        if (bypassWatch != nullptr)
        {
            bypassWatch->beginGesture();
            bypassWatch->setValueAsPartOfGesture (1.0f);
            bypassWatch->endGesture();
        }
        return;
    }
    // Leaving park lifts the bypass before the channel is selected; when it is not engaged, no
    // gesture is sent.
    if (bypassed && bypassWatch != nullptr && bypass != nullptr)
    {
        bypassWatch->beginGesture();
        bypassWatch->setValueAsPartOfGesture (0.0f);
        bypassWatch->endGesture();
    }
    // An open tap-tempo edit closes first, so that the channel change is an undo step of its own.
    endTap();
    // Places count from 1 after park, channels from 0: CLEAN is place 1 and channel 0.
    engine.selectChannel (place - 1);
    refreshChannel();
}

void SolvaneEditor::moveLever (int place, bool callPlace)
{
    place = std::clamp (place, 0, telegraph.count - 1);
    // Compared before detent is overwritten; afterwards the old place would be lost.
    const bool changed = place != telegraph.detent;
    telegraph.detent = place;
    // Only the target is set; the timer carries the drawn position there, so the lever glides
    // instead of jumping.
    telegraph.target = (float) place;
    telegraph.startTimerHz (60);
    // A click on the current place selects nothing again, and a caller that only follows a
    // parameter passes false.
    if (changed && callPlace)
        onPlace (place);
}

void SolvaneEditor::jumpLever (int place)
{
    place = std::clamp (place, 0, telegraph.count - 1);
    telegraph.detent = place;
    // Position and target are set together and the velocity cleared, so no movement is left over
    // from an earlier glide. onPlace is not called: this changes what is shown, not the channel or
    // the bypass.
    telegraph.position = telegraph.target = (float) place;
    telegraph.velocity = 0;
    telegraph.repaint();
    // The jump has no glide to report its progress, so the new position is passed on here.
    if (telegraph.onPosition)
        telegraph.onPosition (telegraph.position);
}
} // namespace tonewell::solvane
