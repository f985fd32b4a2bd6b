/*
 * Draws a value arc whose glow follows touch through a damped spring. Each tick reads the touch
 * state, chooses a target of 0 or 1, advances the spring by a fixed thirtieth of a second, and
 * repaints unless both glow and value are at rest. Painting uses the value stored by the tick and
 * takes the strength of halo, shadow and arc from the glow.
 */
#include "face/KnobRing.h"

#include "face/ArtKnob.h"
#include "face/FaceColours.h"
#include "face/LineDrawing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
KnobRing::KnobRing (ArtKnob& k, juce::Colour c, juce::Point<float> centre, float r, float t)
    : colour (c), knob (&k), radius (r), thickness (t)
{
    // The 8 extra units leave room for the shadow, whose radius reaches 7 at full glow. A radius
    // of 30 and thickness of 4 give a side of 84.
    const float side = 2.0f * (r + t + 8.0f);
    const auto square = juce::Rectangle<float> (side, side).withCentre (centre);
    const int left = (int) std::floor (square.getX()), top = (int) std::floor (square.getY());
    setBounds (left, top, (int) std::ceil (square.getRight()) - left, (int) std::ceil (square.getBottom()) - top);
    setInterceptsMouseClicks (false, false);
    startTimerHz (30);
}

KnobRing::~KnobRing()
{
    stopTimer();
}

bool KnobRing::isTouched() const
{
    if (touchedNow)
        return touchedNow();
    // Hovering with a mouse does not count; it must be dragging, while touch and pen count as soon
    // as they are over the knob.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == knob && (source.isDragging() || source.isTouch() || source.isPen()))
            return true;
    return false;
}

void KnobRing::timerCallback()
{
    const bool touchedThisTick = isTouched();
    const double now = clock ? clock() : juce::Time::getMillisecondCounterHiRes();
    // Only the change from touched to untouched stamps the time, so the one-second hold runs from
    // the release.
    if (touched && ! touchedThisTick)
        releasedAt = now;
    touched = touchedThisTick;
    target = touched || now - releasedAt < 1000.0 ? 1.0f : 0.0f;

    // Speed is updated before glow, which then uses the new speed. From rest with target 1, the
    // first tick gives speed 1.333 and glow 0.044.
    speed += ((target - glow) * stiffness - damping * speed) / 30.0f;
    glow += speed / 30.0f;
    if (std::abs (target - glow) < 0.0001f && std::abs (speed) < 0.001f)
    {
        glow = target;
        speed = 0.0f;
        // The comparison is with the last value stored for painting, so slow drift adds up until
        // it passes the threshold.
        if (std::abs (knob->getValue() - shown) <= 0.0001f)
            return;
    }
    shown = knob->getValue();
    repaint();
}

void KnobRing::paint (juce::Graphics& g)
{
    if (shown < 0.0f)
        shown = knob->getValue();
    const float gl = std::clamp (glow, 0.0f, 1.0f);
    const auto c = getLocalBounds().toFloat().getCentre();

    if (gl > 0.01f)
    {
        const float d = 0.92f * (float) knob->getWidth();
        juce::Path halo;
        halo.addEllipse (juce::Rectangle<float> (d, d).withCentre (c));
        drawHairline (g, halo, colours::withAlpha (juce::Colour (0xffff8a3d), 0.8f * gl));
    }

    g.setColour (colour.interpolatedWith (juce::Colour (0xff05090b), 0.62f));
    g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (c), thickness);

    // Angles run clockwise from the top: 0 gives -135 degrees, 0.5 the top and 1 gives 135.
    const float end = shown < 0.0f ? -135.0f : std::clamp (shown, 0.0f, 1.0f) * 270.0f - 135.0f;
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, juce::degreesToRadians (-135.0f), juce::degreesToRadians (end), true);
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, arc);
    juce::DropShadow (colours::withAlpha (colour, 0.4f * gl + 0.35f), (int) std::lround (4.0f * gl + 3.0f), {}).drawForPath (g, outline);
    g.setColour (colours::withAlpha (colour, 0.3f * gl + 0.7f));
    g.fillPath (outline);
}
} // namespace tonewell::face
