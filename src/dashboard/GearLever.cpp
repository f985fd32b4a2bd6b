/*
 * Turns a pointer moving along a gate into one of a fixed number of gears and draws the grip that
 * follows it. A fractional position, counted in gears, ties the parts together: coordOf and
 * detentAt convert it to and from local y, gripAt makes a box of it, and the paint methods draw
 * that box. A press stops the timer and a drag moves the lever freely; the release makes the
 * nearest gear the target. From then on timerCallback springs the lever and its hover glow towards
 * their targets until both rest.
 */
#include "dashboard/GearLever.h"

#include "face/FaceColours.h"
#include "face/WholePixels.h"

#include <algorithm>
#include <cmath>

namespace tonewell::brasslark
{
namespace
{
// Seconds per spring step in timerCallback. It matches the 60 Hz asked for wherever the timer is
// started; changing one alone changes the speed of the motion.
constexpr float frame = 1.0f / 60.0f;
constexpr float knobShare = 0.85f; // the upper part of the art is the grip's knob

int nearest (float v) { return static_cast<int> (std::nearbyint (v)); }

bool settled (float target, float position, float velocity)
{
    return std::abs (target - position) < 0.0001f && std::abs (velocity) < 0.001f;
}

} // namespace

// Channels go in pairs, so an odd last one adds no gear: with 5 notches, 7 channels give 3 gears
// and 12 give 5. The result is at least 1, so stops[0] can be read without a check.
int GearLever::gearsFor (const DashLayout& layout, int channelCount)
{
    if (channelCount < 2)
        return 1;
    return std::max (1, std::min (layout.notchCount, channelCount / 2));
}

juce::Rectangle<int> GearLever::boundsOnStage (const DashLayout& d)
{
    // Leaves room for a grip centred on the notch: its right half and 16 units more, which covers
    // the 6 units the shadow reaches past it.
    const float right = std::max (d.leverWidth / 2 + d.notchX + 16, d.plate.x + d.plate.width);
    return { nearest (d.leverBox.x), nearest (d.leverBox.y), nearest (right - d.leverBox.x),
             nearest (d.plate.y + d.plate.height - d.leverBox.y) };
}

GearLever::GearLever (const DashLayout& d, int channelCount, Art leverArt)
    : DetentLever (gearsFor (d, channelCount)), layout (d), art (std::move (leverArt))
{
    stops.assign (d.notches, d.notches + count);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

GearLever::~GearLever() = default;

float GearLever::coordOf (float p) const
{
    if (count < 2)
        return stops[0] - layout.leverBox.y;
    p = std::clamp (p, 0.0f, (float) (count - 1));
    // Capped at count - 2 so that the last gear is the far end of the last interval and stops[i +
    // 1] exists. With stops 100, 160, 220 and a box top of 40, position 1.5 gives 160 + 60 * 0.5 -
    // 40 = 150.
    const int i = std::min ((int) std::floor (p), count - 2);
    return stops[(size_t) i] + (stops[(size_t) i + 1] - stops[(size_t) i]) * (p - (float) i) - layout.leverBox.y;
}

float GearLever::detentAt (float y) const
{
    const float stageY = y + layout.leverBox.y;
    if (stageY <= stops[0])
        return 0.0f;
    // The inverse of coordOf, relying on ascending stops. An interval is taken only when stageY
    // lies above its start and not past its end, so the divisor is positive; stage y 190 between
    // 160 and 220 gives 1.5.
    for (int i = 0; i + 1 < count; ++i)
        if (stops[(size_t) i + 1] >= stageY)
            return (float) i + (stageY - stops[(size_t) i]) / (stops[(size_t) i + 1] - stops[(size_t) i]);
    return (float) (count - 1);
}

GearLever::Grip GearLever::gripAt (float p) const
{
    Grip grip;
    grip.width = layout.leverWidth;
    grip.height = art.lever.isValid() ? (float) art.lever.getHeight() * grip.width / (float) art.lever.getWidth() : grip.width / 3;
    // How far the grip sits in the notch: 1 on a gear, 0 from a fifth of a gear away. Position 1.1
    // gives 0.5, halfway between slotX and notchX; 1.3 runs along slotX.
    const float t = std::clamp (1.0f - std::abs (p - std::round (p)) / 0.2f, 0.0f, 1.0f);
    const float centre = (layout.slotX - layout.leverBox.x) + t * (layout.notchX - layout.slotX);
    grip.left = centre - grip.width / 2;
    grip.top = coordOf (p) + layout.collarSink - grip.height;
    return grip;
}

void GearLever::showGear (int gear)
{
    setDetent (std::clamp (gear, 0, count - 1), true);
}

void GearLever::pickGear (int gear)
{
    // An out-of-range gear is dropped here, whereas showGear clamps it to the nearest end.
    if (! dragging && gear >= 0 && gear < count)
        stepTo (gear);
}

void GearLever::mouseEnter (const juce::MouseEvent&)
{
    glowTarget = 1.0f;
    startTimerHz (60);
}

void GearLever::mouseExit (const juce::MouseEvent&)
{
    // The glow stays lit while the lever is held, even off the component; mouseUp puts it out if
    // the pointer is still outside.
    if (dragging)
        return;
    glowTarget = 0.0f;
    startTimerHz (60);
}

void GearLever::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    stopTimer();
    grabOffset = 0.0f;
    const auto grip = gripAt (position);
    const auto p = e.position;
    // Pressing the knob keeps the distance from the pointer to the lever's coordinate, so a click
    // on it resolves to the present position. Elsewhere the offset stays 0 and a click picks the
    // notch nearest the pointer.
    if (p.x >= grip.left && p.x < grip.left + grip.width && p.y >= grip.top && p.y < grip.top + knobShare * grip.height)
        grabOffset = coordOf (position) - p.y;
}

void GearLever::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging && e.mouseWasDraggedSinceMouseDown())
        moveTo (e.position.y);
}

void GearLever::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    if (! isMouseOver (true) && ! getLocalBounds().toFloat().contains (e.position))
    {
        glowTarget = 0.0f;
        startTimerHz (60);
    }
    const float p = e.mouseWasDraggedSinceMouseDown() ? position : detentAt (e.position.y + grabOffset);
    dragging = false;
    const int n = std::clamp (nearest (p), 0, count - 1);
    const int before = detent;
    // Gear and target are stored before the callbacks run, so a handler that reads them finds the
    // new gear. onDetent needs a change of gear; onRelease follows every release.
    detent = n;
    target = (float) n;
    startTimerHz (60);
    if (n != before && onDetent)
        onDetent (n);
    if (onRelease)
        onRelease();
}

void GearLever::timerCallback()
{
    // The velocity is updated first and the position moves by the new one, in a fixed step
    // whatever time has passed. A late tick therefore slows the motion instead of enlarging the
    // step.
    velocity += ((target - position) * stiffness - damping * velocity) * frame;
    position += velocity * frame;
    const bool leverStill = settled (target, position, velocity);
    if (leverStill)
    {
        // Snapping to the exact target ends the spring's tail and lets paint's equality test reuse
        // the cached picture.
        position = target;
        velocity = 0.0f;
    }
    glowVelocity += ((glowTarget - glow) * glowStiffness - glowDamping * glowVelocity) * frame;
    glow += glowVelocity * frame;
    if (settled (glowTarget, glow, glowVelocity))
    {
        glow = glowTarget;
        glowVelocity = 0.0f;
        // Both springs share this timer, so neither may stop it while the other moves. The last
        // tick still repaints and reports the final position.
        if (leverStill)
            stopTimer();
    }
    repaint();
    if (onPosition)
        onPosition (position);
}

void GearLever::paintShadow (juce::Graphics& g, const Grip& grip) const
{
    const float k = knobShare * grip.height;
    const auto rounded = [&g] (uint32_t colour, float x, float y, float w, float h, float corner) {
        g.setColour (juce::Colour (colour));
        g.fillRoundedRectangle (x, y, std::max (w, 0.0f), std::max (h, 0.0f), corner);
    };
    // Three layers around one centre, 3 units right of and 5 below the knob's, the widest and
    // faintest first; their overlap makes a soft edge.
    rounded (0x1f000000u, grip.left, grip.top + 2, grip.width + 6, k + 6, 3 + k / 2);
    rounded (0x2e000000u, grip.left + 1.5f, grip.top + 3.5f, grip.width + 3, k + 3, 1.5f + k / 2);
    rounded (0x40000000u, grip.left + 3, grip.top + 5, grip.width, k, k / 2);
}

void GearLever::paintGlow (juce::Graphics& g, const Grip& grip) const
{
    if (! art.glow.isValid() || ! art.lever.isValid())
        return;
    const float amount = std::clamp (glow, 0.0f, 1.0f);
    const auto tint = art.tint.interpolatedWith (face::colours::orange, amount)
                          .withAlpha ((uint8_t) nearest ((0.6f + 0.4f * amount) * 255.0f));
    // The glow reaches 26 pixels of the lever art past the grip on each side, scaled like the art:
    // art 260 pixels wide drawn at 52 units gives 5.2.
    const float margin = grip.width / (float) art.lever.getWidth() * 26.0f;
    const auto place = juce::AffineTransform::scale ((grip.width + 2 * margin) / (float) art.glow.getWidth(),
                                                     (grip.height + 2 * margin) / (float) art.glow.getHeight())
                           .translated (grip.left - margin, grip.top - margin);
    juce::Graphics::ScopedSaveState saved (g);
    // The glow image serves only as a mask for the tint. The saved state lifts the clip again
    // before the lever is drawn.
    g.reduceClipRegion (art.glow, place);
    g.setColour (tint);
    g.fillAll();
}

void GearLever::paint (juce::Graphics& g)
{
    if (! face::paintsOnWholePixels (*this, g) || getWidth() < 1 || getHeight() < 1)
    {
        paintLever (g);
        return;
    }
    if (drawn.isNull() || drawn.getWidth() != getWidth() || drawn.getHeight() != getHeight() || drawnPosition != position
        || drawnGlow != glow)
    {
        drawn = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics into (drawn);
        paintLever (into);
        drawnPosition = position;
        drawnGlow = glow;
    }
    g.drawImageAt (drawn, 0, 0);
}

void GearLever::paintLever (juce::Graphics& g) const
{
    const auto grip = gripAt (position);
    paintShadow (g, grip);
    paintGlow (g, grip);
    // Images are drawn with the current fill's opacity, and the shadow leaves a quarter-opaque
    // black behind; without this the lever would come out faint.
    g.setOpacity (1.0f);
    if (art.lever.isValid())
    {
        g.drawImage (art.lever, { grip.left, grip.top, grip.width, grip.height });
        return;
    }
    const float k = knobShare * grip.height;
    g.setColour (juce::Colour (0xff2a2a30u));
    g.fillRoundedRectangle (grip.left, grip.top, grip.width, k, k / 2);
}
} // namespace tonewell::brasslark
