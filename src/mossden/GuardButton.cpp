/*
 * Runs a two-stage switch whose cover and light are each a spring from 0 to 1. Clicks and show()
 * change the flags at once, set the spring targets and start a 60 Hz timer; the timer steps both
 * springs and repaints until they rest. Painting turns the two spring values into the opacities of
 * three pictures, or copies one kept picture once nothing moves. The switch is on only while the
 * guard is open.
 */
#include "mossden/GuardButton.h"

#include "face/OpaqueBounds.h"

#include <cmath>

namespace tonewell::mossden
{
bool Spring::step()
{
    constexpr float frame = 1.0f / 60.0f;
    // Velocity moves first and the value then uses the new velocity. The light spring (900, 60)
    // going from 0 to 1 gets velocity 15 and value 0.25 in its first step, then 11.25 and 0.4375.
    velocity += ((target - value) * stiffness - damping * velocity) * frame;
    value += velocity * frame;
    if (std::abs (target - value) < 0.0001f && std::abs (velocity) < 0.001f)
    {
        // Landing exactly on the target matters: paint() compares the values with 0 and 1 by
        // equality to find the settled state.
        value = target;
        velocity = 0;
        return true;
    }
    return false;
}

GuardButton::GuardButton (const juce::Image& closed, const juce::Image& opened, const juce::Image& lit)
    : closedArt (closed), openArt (opened), onArt (lit)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

GuardButton::~GuardButton() = default;

float GuardButton::bandBottom() const
{
    // The same 6 pixel margin above and below as in drawLayer; a height of 112 gives 100 * 0.36 +
    // 6 = 42.
    return std::max (0.0f, (float) getHeight() - 12.0f) * 0.36f + 6.0f;
}

void GuardButton::show (bool state)
{
    on = open = state;
    coverSpring.target = lightSpring.target = state ? 1.0f : 0.0f;
    startTimerHz (60);
}

bool GuardButton::enabledAll() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;
    return true;
}

void GuardButton::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the enabled check, so a disabled button still opens its popup.
    if (e.mods.isPopupMenu() && onPopup)
    {
        onPopup (e);
        return;
    }
    if (! enabledAll())
        return;
    if (! open)
    {
        // Lifting the guard leaves the switch off, so onChange is not called.
        open = true;
        coverSpring.target = 1;
        startTimerHz (60);
        return;
    }
    if (e.position.y < bandBottom())
    {
        open = false;
        coverSpring.target = 0;
        const bool wasOn = on;
        on = false;
        lightSpring.target = 0;
        startTimerHz (60);
        // Closing a guard whose switch was already off changes nothing for the owner. The flags
        // and targets are set by now, so the callback sees the new state.
        if (wasOn && onChange)
            onChange (false);
        return;
    }
    on = ! on;
    lightSpring.target = on ? 1.0f : 0.0f;
    startTimerHz (60);
    if (onChange)
        onChange (on);
}

void GuardButton::enablementChanged()
{
    setMouseCursor (enabledAll() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void GuardButton::timerCallback()
{
    // Both springs are stepped before the test; calling them inside the && would hold the light
    // still while the cover moves.
    const bool coverSettled = coverSpring.step();
    const bool lightSettled = lightSpring.step();
    // Stopped before the repaint, so the last paint finds no running timer and takes the settled
    // path.
    if (coverSettled && lightSettled)
        stopTimer();
    repaint();
}

void GuardButton::drawLayer (juce::Graphics& g, const juce::Image& picture, float opacity, juce::Rectangle<float> frame) const
{
    if (opacity <= 0.001f || ! picture.isValid() || frame.getWidth() <= 0 || frame.getHeight() <= 0)
        return;
    const float bw = std::max (0.0f, (float) getWidth() - 20.0f), bh = std::max (0.0f, (float) getHeight() - 12.0f);
    // The smaller ratio keeps the picture's proportions. A 120 x 112 button and a 200 x 100 frame
    // give s = 0.5, x = 10 and y = 31.
    const float s = std::min (bw / frame.getWidth(), bh / frame.getHeight());
    const float x = bw / 2 + 10 - frame.getWidth() * s / 2, y = bh / 2 + 6 - frame.getHeight() * s / 2;
    g.setOpacity (opacity);
    g.drawImageTransformed (picture, juce::AffineTransform::translation (-frame.getX(), -frame.getY()).scaled (s).translated (x, y));
    g.setOpacity (1.0f);
}

void GuardButton::paint (juce::Graphics& g)
{
    // One fit for all three pictures: the open guard's visible pixels (measured once per image).
    const auto frame = face::opaqueBounds (openArt);
    const float c = juce::jlimit (0.0f, 1.0f, coverSpring.value), l = juce::jlimit (0.0f, 1.0f, lightSpring.value);
    if (! isTimerRunning() && (c == 0.0f || c == 1.0f) && (l == 0.0f || l == 1.0f))
    {
        // With the cover down the closed picture shows whatever the light's value is.
        const int shown = c == 0.0f ? 0 : (l == 0.0f ? 1 : 2);
        const auto& picture = shown == 0 ? closedArt : (shown == 1 ? openArt : onArt);
        if (picture.isValid() && frame.getWidth() > 0 && frame.getHeight() > 0)
            settled.paint (g, getWidth(), getHeight(), shown, [&] (juce::Graphics& drawn) { drawLayer (drawn, picture, 1.0f, frame); });
        return;
    }
    // The three weights add up to 1: with c and l both 0.5 they are 0.5, 0.25 and 0.25.
    drawLayer (g, closedArt, 1 - c, frame);
    drawLayer (g, openArt, c * (1 - l), frame);
    drawLayer (g, onArt, c * l, frame);
}
} // namespace tonewell::mossden
