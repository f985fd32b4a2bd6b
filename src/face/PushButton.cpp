/*
 * Runs a key whose look follows its state through two springs, one for how far it is pushed in and
 * one for its light. Each change of the pressed or lit state goes through aim, which sets the
 * targets and starts the timer; the ticks then step the springs and repaint until both settle. The
 * callbacks report the state itself, without waiting for the springs.
 */
#include "face/PushButton.h"

#include "face/KeyDrawing.h"

#include <algorithm>
#include <utility>

namespace tonewell::face
{
PushButton::PushButton (juce::String name) : label (std::move (name))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PushButton::~PushButton()
{
    stopTimer();
}

void PushButton::aim()
{
    // A held key goes fully in whether lit or not; a lit one rests at 0.45 once let go.
    press.target = pressed ? 1.0f : lit ? 0.45f : 0.0f;
    light.target = lit ? 1.0f : 0.0f;
    startTimer (1000 / 60);
}

void PushButton::setLit (bool on)
{
    if (on == lit)
        return;
    lit = on;
    aim();
    if (onHover && isMouseOver())
        onHover (true);
}

void PushButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
    if (onHover)
        onHover (true);
}

void PushButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
    if (onHover)
        onHover (false);
}

void PushButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    if (e.mods.isPopupMenu() && onPopup)
    {
        onPopup();
        return;
    }
    pressed = true;
    aim();
}

void PushButton::mouseUp (const juce::MouseEvent& e)
{
    // A popup press never sets the flag, so its release does nothing.
    if (! pressed)
        return;
    pressed = false;
    const bool inside = e.position.x >= 0.0f && e.position.y >= 0.0f && e.position.x < (float) getWidth()
                        && e.position.y < (float) getHeight();
    if (inside && toggles)
    {
        // Flipped before onToggle, so a setLit with the same value from inside the callback
        // returns early.
        lit = ! lit;
        aim();
        if (onToggle)
            onToggle (lit);
        if (onHover && isMouseOver())
            onHover (true);
    }
    else if (inside && onClick)
        onClick();
    aim();
}

void PushButton::enablementChanged()
{
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (onHover && isMouseOver())
        onHover (true);
    repaint();
}

void PushButton::timerCallback()
{
    // Both steps run before the test: written inside the &&, a moving press spring would skip the
    // light's step.
    const bool pressSettled = press.step();
    const bool lightSettled = light.step();
    if (pressSettled && lightSettled)
        stopTimer();
    repaint();
}

void PushButton::paint (juce::Graphics& g)
{
    const bool disabled = ! isEnabled();
    if (disabled)
        g.beginTransparencyLayer (0.3f);
    const auto bounds = getLocalBounds().toFloat();
    const float shownLit = std::clamp (light.position, 0.0f, 1.0f);
    if (painter)
        painter (g, bounds, pressed || lit, shownLit);
    else
        drawKey (g, bounds, std::clamp (press.position, 0.0f, 1.2f), shownLit);
    if (disabled)
        g.endTransparencyLayer();
}
} // namespace tonewell::face
