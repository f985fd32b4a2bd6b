// The control descriptions of the faceplate document: knobs, selectors, switches, level
// columns and the named patches a page repaints over its poster. Message thread only.
#include "exports/WebFaceplate.h"

#include "rigwindow/AmpEditor.h"
#include "editor/Knob.h"
#include "editor/VolumeColumn.h"
#include "processor/ProcessorFace.h"

namespace tonewell
{
namespace
{
// Precondition: the var holds a DynamicObject, as those from rectValue and liveAt do. A void var
// would be dereferenced as null.
juce::DynamicObject& objectOf (juce::var& v)
{
    return *v.getDynamicObject();
}

juce::var liveAt (const juce::var& at)
{
    auto* live = new juce::DynamicObject();
    live->setProperty ("at", at);
    return juce::var (live);
}
} // namespace

// Splits the knob into a label row on top and a dial centred in what is left. A 60 by 80 knob at
// (100, 50) with a row of 16 gets its centre at (130, 98) and a diameter of 60, the smaller of 60
// and 64.
juce::var WebFaceplate::describeKnob (Knob& knob, const juce::String& id, const juce::String& spriteKey)
{
    const auto r = stageRect (knob);
    auto description = rectValue (r);
    auto& o = objectOf (description);
    // Limited to the knob's height, so that the space left for the dial does not go negative.
    const float n = std::min (r.getHeight(), (float) knob.nameHeight);

    auto* dial = new juce::DynamicObject();
    dial->setProperty ("cx", (double) (r.getX() + r.getWidth() * 0.5f));
    dial->setProperty ("cy", (double) (r.getY() + n + (r.getHeight() - n) * 0.5f));
    dial->setProperty ("d", (double) std::min (r.getWidth(), r.getHeight() - n));
    dial->setProperty ("labelRow", knob.nameHeight);

    o.setProperty ("param", id);
    o.setProperty ("knob", juce::var (dial));
    o.setProperty ("label", knob.getKnobName());
    o.setProperty ("labelPx", (double) knob.nameFontHeight);
    o.setProperty ("accent", colourValue (knob.getColour()));
    o.setProperty ("notches", knob.getSteps());
    o.setProperty ("startAngle", (double) knob.startAngle);
    o.setProperty ("endAngle", (double) knob.endAngle);
    o.setProperty ("heat", knob.gradientArc);
    o.setProperty ("min", knob.getMinimum());
    o.setProperty ("max", knob.getMaximum());
    // In the knob's own units, between "min" and "max"; "value" and "default" below are the
    // parameter's 0 to 1 form, and both are absent when the id is unknown.
    o.setProperty ("units", knob.getValue());
    if (auto* p = parameter (id))
    {
        o.setProperty ("value", (double) p->getValue());
        o.setProperty ("default", (double) p->getDefaultValue());
    }
    const auto textOf = [&knob] (double v) { return knob.textForValue ? knob.textForValue (v) : knob.getTextFromValue (v); };
    juce::Array<juce::var> texts;
    // Eleven readings at 0, 0.1 and so on up to 1 of the travel. Going through the knob's own
    // mapping makes them follow a skewed range.
    for (int i = 0; i <= 10; ++i)
        texts.add (textOf (knob.proportionOfLengthToValue (i / 10.0)));
    o.setProperty ("texts", texts);
    o.setProperty ("text", textOf (knob.getValue()));
    auto live = liveAt (rectValue (r));
    objectOf (live).setProperty ("opens", writeSprite ("open-" + spriteKey + ".png", shootComponent (knob)));
    o.setProperty ("live", live);
    // Only queued here; exportNow hides the queued parts later, for the cabin picture. The same
    // holds for the other controls described below.
    hiddenForCabin.push_back (&knob);
    return description;
}

void WebFaceplate::addPosterPatch (const juce::String& name, juce::Component& c, juce::Point<float> offset, juce::Point<float> size)
{
    // A patch is dropped without notice when the component or a parent below the editor is hidden
    // or has no size, as nothing of it would be seen in the poster.
    for (auto* p = &c; p != nullptr && p != &editor; p = p->getParentComponent())
        if (! p->isVisible() || p->getWidth() <= 0 || p->getHeight() <= 0)
            return;
    // Without a usable size the patch covers the whole component, and a given offset is dropped
    // with it.
    if (size.x <= 0.0f || size.y <= 0.0f)
    {
        offset = {};
        size = { (float) c.getWidth(), (float) c.getHeight() };
    }
    const auto at = stagePosition (c) + offset;
    auto patch = rectValue ({ at.x, at.y, size.x, size.y });
    objectOf (patch).setProperty ("name", name);
    posterPatches.add (patch);
}

// Goes through the states twice: first to find one box that holds the part in each state, then to
// cut that same box from an editor shot per state. The sprites therefore share one size and can be
// swapped in place. The state texts are appended to the caller's list in the order of `states`.
juce::var WebFaceplate::describeSelector (juce::Component& frame, juce::Component& part, const juce::String& id,
                                          const juce::String& base, const std::vector<int>& states, juce::StringArray& texts)
{
    auto* p = parameter (id);
    if (p == nullptr)
        return {};

    juce::Rectangle<float> box;
    for (const int s : states)
    {
        // Written directly and not through setNormalised, because the value goes back at the end
        // of the pass. The pinned value stays in force and thaw has nothing to undo.
        const float before = p->getValue();
        p->setValueNotifyingHost (p->convertTo0to1 ((float) s));
        // getBounds is measured in the parent, and its untransformed form serves a plain part.
        // With a transform, the local bounds are mapped into the frame instead and rounded
        // outwards to whole units.
        auto r = part.getTransform().isIdentity() ? frame.getLocalArea (part.getParentComponent(), part.getBounds()).toFloat()
                                                  : frame.getLocalArea (&part, part.getLocalBounds()).toFloat().getSmallestIntegerContainer().toFloat();
        r = { r.getX() - 6.0f, r.getY(), std::max (0.0f, r.getWidth() + 12.0f), std::max (0.0f, r.getHeight()) };
        // A state in which the part has no size adds nothing, so it cannot stretch the box towards
        // the origin.
        if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
            box = box.isEmpty() ? r : box.getUnion (r);
        p->setValueNotifyingHost (before);
    }
    box = halfPixelSnap (box);
    const auto stageBox = box + stagePosition (frame);

    auto* stateSprites = new juce::DynamicObject();
    juce::var statesValue (stateSprites);
    for (const int s : states)
    {
        const float v = p->convertTo0to1 ((float) s);
        const auto text = p->getText (v, 64);
        texts.add (text);
        const float before = p->getValue();
        p->setValueNotifyingHost (v);
        const auto shot = shootEditor (2.0f);
        const juce::Rectangle<int> cut (juce::roundToInt (stageBox.getX() * 2), juce::roundToInt (stageBox.getY() * 2),
                                        juce::roundToInt (stageBox.getWidth() * 2), juce::roundToInt (stageBox.getHeight() * 2));
        const auto clipped = cut.getIntersection (shot.getBounds());
        // When nothing of the box lies within the shot, a transparent 1 by 1 image stands in, so
        // the state still gets a valid sprite and an entry.
        const auto image = clipped.isEmpty() ? juce::Image (juce::Image::ARGB, 1, 1, true) : shot.getClippedImage (clipped).createCopy();
        // Entries are keyed by the displayed text, so states that read the same share one entry,
        // and the last one written wins.
        stateSprites->setProperty (text, writeSprite (base + "-" + slug (text) + ".png", image));
        p->setValueNotifyingHost (before);
    }

    auto description = rectValue (stageRect (part));
    auto& o = objectOf (description);
    o.setProperty ("param", id);
    // With no size found in any state, the live area falls back to the whole frame.
    auto live = liveAt (rectValue (box.getWidth() > 0.0f && box.getHeight() > 0.0f ? stageBox : stageRect (frame)));
    const auto current = p->getText (p->getValue(), 64);
    // "opens" is void when the current value's text is not among the described states.
    objectOf (live).setProperty ("opens", stateSprites->hasProperty (current) ? stateSprites->getProperty (current) : juce::var());
    objectOf (live).setProperty ("states", statesValue);
    o.setProperty ("live", live);
    hiddenForCabin.push_back (&part);
    return description;
}

// Photographs the component with the parameter at 0 and at 1, putting the value back after each
// picture. For an unknown id the description still comes back, with no states and a void "opens".
juce::var WebFaceplate::describeSwitch (juce::Component& c, const juce::String& id, const juce::String& spriteKey)
{
    auto description = rectValue (stageRect (c));
    auto& o = objectOf (description);
    o.setProperty ("param", id);
    auto live = liveAt (rectValue (stageRect (c)));
    auto* states = new juce::DynamicObject();
    auto* p = parameter (id);
    if (p != nullptr)
        for (const auto& [state, value] : { std::pair<const char*, float> { "off", 0.0f }, { "on", 1.0f } })
        {
            const float before = p->getValue();
            p->setValueNotifyingHost (value);
            states->setProperty (state, writeSprite (juce::String ("switch-") + state + "-" + spriteKey + ".png", shootComponent (c)));
            p->setValueNotifyingHost (before);
        }
    objectOf (live).setProperty ("states", juce::var (states));
    // Read after the loop has restored the value, so it names the state the switch is really in;
    // exactly 0.5 counts as off.
    const juce::Identifier opens = p != nullptr && p->getValue() > 0.5f ? "on" : "off";
    objectOf (live).setProperty ("opens", states->hasProperty (opens) ? states->getProperty (opens) : juce::var());
    o.setProperty ("live", live);
    hiddenForCabin.push_back (&c);
    return description;
}

juce::var WebFaceplate::describeColumn (VolumeColumn& column, const juce::String& spriteKey)
{
    // Told apart by address: a column that is not the editor's input column is described as the
    // output.
    const bool input = &column == &editor.getInColumn();
    const auto r = stageRect (column);
    // Two units of inset on each side, held at zero for a very small column.
    const float w0 = std::max (r.getWidth() - 4.0f, 0.0f), h0 = std::max (r.getHeight() - 4.0f, 0.0f);
    auto description = rectValue (r);
    auto& o = objectOf (description);
    o.setProperty ("param", input ? "in_trim" : "out_trim");
    o.setProperty ("name", input ? "IN" : "OUT");

    const float top = r.getY() + 2.0f, zero = top + h0 * 0.5f;
    auto* fader = new juce::DynamicObject();
    fader->setProperty ("x", (double) (r.getX() + 2.0f));
    fader->setProperty ("w", (double) w0);
    fader->setProperty ("top", (double) top);
    fader->setProperty ("bottom", (double) (top + h0));
    fader->setProperty ("zeroY", (double) zero);
    // The travel ends 6 units short of both track ends. For a column at y 100 and 304 high, the
    // track runs from 102 to 402 with zero at 252, and the travel ends at 108 and 396.
    fader->setProperty ("plusEndY", (double) (zero - (h0 * 0.5f - 6.0f)));
    fader->setProperty ("minusEndY", (double) (zero + (h0 * 0.5f - 6.0f)));
    fader->setProperty ("rangeDb", 24.0);
    o.setProperty ("fader", juce::var (fader));

    auto* grip = new juce::DynamicObject();
    grip->setProperty ("w", (double) (w0 - 1.5f));
    grip->setProperty ("h", 22.0);
    o.setProperty ("grip", juce::var (grip));

    auto* meter = new juce::DynamicObject();
    meter->setProperty ("x", (double) (r.getX() + (input ? 12.0f : 6.0f)));
    // Each subtraction is held at zero on its own, so a narrow column gives width 0 and not a
    // negative one; a track 40 wide leaves 26.
    meter->setProperty ("w", (double) std::max (std::max (w0 - 10.0f, 0.0f) - 4.0f, 0.0f));
    meter->setProperty ("top", (double) top);
    meter->setProperty ("bottom", (double) (top + h0));
    meter->setProperty ("floorDb", -80.0);
    meter->setProperty ("topDb", 0.0);
    o.setProperty ("meter", juce::var (meter));

    auto live = liveAt (rectValue (r));
    objectOf (live).setProperty ("opens", writeSprite ("open-" + spriteKey + ".png", shootComponent (column)));
    o.setProperty ("live", live);
    hiddenForCabin.push_back (&column);
    return description;
}
} // namespace tonewell
