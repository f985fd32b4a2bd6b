/*
 * Maps the lever's position, counted in detents, to a y coordinate and back, and draws the lever
 * from it. A press left of the names begins a drag in the base class, while a press on a name asks
 * the base class to step there. The plate depends only on the detent and is kept as an image; the
 * grip follows the moving position and is drawn anew in every paint.
 */
#include "mossden/Lever.h"

#include "face/FaceFont.h"

#include <cmath>

namespace tonewell::mossden
{
namespace
{
const juce::Colour groove (0xff030306);
const juce::Colour grooveEdge = juce::Colour (0xff9778ff).withAlpha ((juce::uint8) 0x8c);
const juce::Colour tick (0xff2a2836);
const juce::Colour lampOff (0xff3a2a22);
const juce::Colour lit (0xffff8a3d);
const juce::Colour otherName = juce::Colour (0xffb9a6ff).withAlpha ((juce::uint8) 0xbf);
const juce::Colour plainGrip (0xff555555);
// The detents sit at y = 50, 93, 136 and 179.
constexpr float firstY = 50.0f, pitch = 43.0f;
constexpr float gripFraction = 0.6297468543052673f;
} // namespace

juce::String leverName (int detent)
{
    static const char* names[] = { "CLEAN", "EDGE", "CRUNCH", "HI-GAIN" };
    return detent >= 0 && detent < 4 ? names[detent] : "";
}

Lever::Lever (const juce::Image& g, int detents) : face::DetentLever (detents), grip (g) {}

Lever::~Lever() = default;

float Lever::coordOf (float p) const
{
    return firstY + pitch * p;
}

float Lever::detentAt (float y) const
{
    // The inverse of coordOf, held to the four drawn detents: y = 120 gives 70 / 43, about 1.63.
    return juce::jlimit (0.0f, 3.0f, (y - firstY) / pitch);
}

void Lever::mouseDown (const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    if (x < namesLeft)
    {
        // Near the grip the drag keeps its hold; farther away the grip jumps to the pointer.
        beginDrag (y, 29.999f);
        return;
    }
    // Rounds to the nearest name and stops at the last detent this lever has: y = 120 picks detent
    // 2, or 1 on a lever with two detents.
    const int d = juce::jlimit (0, std::min (count - 1, 3), (int) std::nearbyint (detentAt (y)));
    stepTo (d);
}

void Lever::mouseDrag (const juce::MouseEvent& e)
{
    // A press on a name starts no drag, so moving the pointer afterwards must not pull the grip.
    if (dragging)
        moveTo (e.position.y);
}

void Lever::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

juce::Rectangle<float> Lever::gripBox() const
{
    // The grip grows as it moves down, from 92 wide at position 0 to 105.8 at position 3.
    const float w = 92.0f * (1.0f + 0.05f * position);
    const float centre = coordOf (position);
    if (grip.isValid() && grip.getWidth() > 0)
    {
        const float h = w * (float) grip.getHeight() / (float) grip.getWidth();
        // This fraction of the width stays on the axis at every size: the left edge is near 18.1
        // at position 0 and near 9.4 at position 3.
        return { gripAxis - gripFraction * w, centre - h / 2, w, h };
    }
    return { gripAxis - 0.63f * w, centre - 13.0f, w, 26.0f };
}

void Lever::paint (juce::Graphics& g)
{
    // Keyed by the detent and not the position, so a grip moving between detents reuses the plate.
    plate.paint (g, getWidth(), getHeight(), detent, [this] (juce::Graphics& drawn) { paintPlate (drawn); });
    const auto box = gripBox();
    if (grip.isValid() && grip.getWidth() > 0)
    {
        // Opaque whatever colour the plate was lettered in last.
        g.setOpacity (1.0f);
        g.drawImage (grip, box, juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        g.setColour (plainGrip);
        g.fillRoundedRectangle (box, 10);
    }
}

void Lever::paintPlate (juce::Graphics& g) const
{
    // Centred on x = 76, the grip's axis, as the ticks are.
    const juce::Rectangle<float> slot (67, 28, 18, 173);
    g.setColour (groove);
    g.fillRoundedRectangle (slot, 9);
    g.setColour (grooveEdge);
    g.drawRoundedRectangle (slot, 9, 1.4f);

    g.setColour (tick);
    for (int i = 0; i < 4; ++i)
        g.fillRect (juce::Rectangle<float> (56, 49 + pitch * (float) i, 40, 2));

    const auto font = face::font (26.125002f);
    for (int i = 0; i < 4; ++i)
    {
        const float y = firstY + pitch * (float) i;
        const juce::Rectangle<float> lamp (120, y - 3, 12, 6);
        juce::Path lampPath;
        lampPath.addRoundedRectangle (lamp, 2);
        if (i == detent)
        {
            // Drawn before the lamp is filled, so the glow lies beneath it.
            juce::DropShadow (lit, 6, {}).drawForPath (g, lampPath);
            g.setColour (lit);
        }
        else
            g.setColour (lampOff);
        g.fillPath (lampPath);

        g.setColour (i == detent ? lit : otherName);
        g.setFont (font);
        // The 142 is the 136 to the left of the text plus a margin of 6 on the right.
        g.drawText (leverName (i), juce::Rectangle<float> (136, y - 14, (float) getWidth() - 142, 28), juce::Justification::centredLeft, false);
    }
}
} // namespace tonewell::mossden
