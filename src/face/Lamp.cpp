/*
 * Shows a level with peak hold and fade. The timer turns the live level and the stored peak into
 * one shown value, and repaints only on a visible change. Painting uses that value as the opacity
 * of the art or of the drawn light.
 */
#include "face/Lamp.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tonewell::face
{
// The fade is at least 1 ms because the timer callback divides by it.
Lamp::Lamp (const juce::Image& a, std::function<float()> l, double holdMs, double fadeMs)
    : art (a), level (std::move (l)), hold (holdMs), fade (std::max (fadeMs, 1.0))
{
    setInterceptsMouseClicks (false, false);
    startTimer (33);
}

Lamp::~Lamp()
{
    stopTimer();
}

void Lamp::timerCallback()
{
    const double now = clock ? clock() : juce::Time::getMillisecondCounterHiRes();
    const float l = level ? std::clamp (level(), 0.0f, 1.0f) : 0.0f;
    const double elapsed = now - holdStart;
    float next;
    // A level equal to the peak also restarts the hold.
    if (held <= l || elapsed > hold + fade)
    {
        held = l;
        holdStart = now;
        next = l;
    }
    else
    {
        next = held;
        // With hold 100, fade 200 and a peak of 0.8, silence shows 0.8 until 100 ms and 0.4 at 200
        // ms.
        if (elapsed > hold)
            next = held * (float) std::max (0.0, 1.0 - (elapsed - hold) / fade);
    }
    // The live level is a floor, so a fading peak never hides a steady light.
    next = std::max (next, l);
    // Crossing zero repaints even for a tiny step; otherwise a fall from 0.005 to 0 would leave
    // the lamp faintly lit.
    if (std::abs (next - shown) > 0.01f || ((next == 0.0f) != (shown == 0.0f)))
    {
        shown = next;
        repaint();
    }
}

void Lamp::paint (juce::Graphics& g)
{
    if (art.isValid())
    {
        if (shown > 0.0f)
        {
            g.setOpacity (shown);
            g.drawImage (art, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            g.setOpacity (1.0f);
        }
        return;
    }
    const float d = diameter;
    if (d <= 0.0f)
        return;
    const auto square = juce::Rectangle<float> (d, d).withCentre (getLocalBounds().toFloat().getCentre());
    g.setColour (juce::Colour (0xff070709));
    g.fillEllipse (square);
    g.setColour (juce::Colour (0x29ffffff));
    const float inner = std::max (d - 1.2f, 0.0f);
    g.drawEllipse (juce::Rectangle<float> (inner, inner).withCentre (square.getCentre()), 0.9f);
    if (shown > 0.0f)
    {
        // The light covers 76 percent of the diameter, leaving the dark housing visible around it.
        const auto disc = square.reduced (0.12f * d);
        juce::Path p;
        p.addEllipse (disc);
        const auto c = colour.withAlpha (shown);
        juce::DropShadow (c, std::max (1, (int) std::lround (0.9f * d)), {}).drawForPath (g, p);
        g.setColour (c);
        g.fillPath (p);
    }
}
} // namespace tonewell::face
