/*
 * Turns pointer gestures into a value from 0 to 1 and draws it as a track, a fill and a plate. A
 * press decides whether a drag begins and remembers the value it starts from; each move then goes
 * through setNormalised, which stores and reports changes. Painting and presses share travel and
 * thumbX, so the thumb is drawn where a press looks for it.
 */
#include "face/PlateSlider.h"

#include "face/ArtDrawing.h"
#include "face/FaceColours.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
PlateSlider::PlateSlider (const juce::Image& p, juce::Colour f, juce::Colour t, int n) : plate (p), from (f), to (t), steps (n)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

PlateSlider::~PlateSlider() = default;

float PlateSlider::travel() const noexcept
{
    // The inner max keeps the result from going negative: width 200 gives 174 - 26 = 148, width 40
    // gives 26 - 26 = 0.
    return std::max ((float) getWidth() - 26.0f, 26.0f) - 26.0f;
}

void PlateSlider::setValue (float v)
{
    v = std::clamp (v, 0.0f, 1.0f);
    if (std::abs (v - value) < 1e-6f)
        return;
    value = v;
    repaint();
}

void PlateSlider::setSteps (int n)
{
    if (n == steps)
        return;
    steps = n;
    repaint();
}

void PlateSlider::setNormalised (float x)
{
    x = std::clamp (x, 0.0f, 1.0f);
    if (steps < 2)
    {
        if (std::abs (x - value) < 1e-6f)
            return;
        value = x;
        repaint();
        if (onChange)
            onChange (value);
        return;
    }

    const int n = steps - 1;
    // With 5 steps n is 4, so x = 0.6 gives 2.4, index 2 and a stored value of 0.5.
    const int index = std::max (0, std::min (n, (int) std::lround (x * (float) n)));
    const float next = std::min (1.0f, (float) index / (float) n);
    const float old = value;
    if (std::abs (next - value) >= 1e-6f)
    {
        value = next;
        repaint();
    }
    if (onStep)
    {
        // Compares step indices, not values, so moving from an off-step 0.45 to 0.5 among 5 steps
        // repaints without a call.
        const int oldIndex = (int) std::lround (old * (float) n), newIndex = (int) std::lround ((float) n * next);
        if (oldIndex != newIndex)
            onStep (newIndex);
    }
}

void PlateSlider::mouseEnter (const juce::MouseEvent&)
{
    repaint();
    if (onHover)
        onHover (true);
}

void PlateSlider::mouseExit (const juce::MouseEvent&)
{
    repaint();
    if (! onHover)
        return;
    // A drag that left the slider keeps its hover until the release.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == this)
            return;
    onHover (false);
}

void PlateSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && onPopup)
    {
        // Cleared so that the moves and release of a popup press report no gesture.
        dragging = false;
        onPopup();
        return;
    }
    const float L = travel();
    dragging = L > 0.0f;
    if (! dragging)
        return;
    // Comes before the jump below, so that its change falls inside the gesture.
    if (onGestureStart)
        onGestureStart();
    // A press within 16 units of the thumb's centre takes hold without moving it; farther off, the
    // value jumps to the pointer.
    if (std::abs (e.position.x - thumbX()) > 16.0f)
        setNormalised ((e.position.x - 26.0f) / L);
    dragStartValue = value;
}

void PlateSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    const float L = travel();
    if (L <= 0.0f)
        return;
    // Measures from the press, not from the last move, so small moves add up on a stepped slider:
    // with L = 148 and 5 steps, 18 units from step 0 still round to 0, and 19 reach step 1.
    setNormalised (dragStartValue + std::round (e.position.x - e.mouseDownPosition.x) / L);
}

void PlateSlider::mouseUp (const juce::MouseEvent& e)
{
    if (dragging && onGestureEnd)
        onGestureEnd();
    if (onHover && ! getLocalBounds().toFloat().contains (e.position))
        onHover (false);
    repaint();
}

void PlateSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (steps > 1)
        return;
    // The reset is a gesture of its own, started and ended even if the value stays the same.
    if (onGestureStart)
        onGestureStart();
    const float v = std::clamp (resetValue, 0.0f, 1.0f);
    if (std::abs (v - value) >= 1e-6f)
    {
        value = v;
        repaint();
        if (onChange)
            onChange (v);
    }
    if (onGestureEnd)
        onGestureEnd();
}

void PlateSlider::paint (juce::Graphics& g)
{
    const float h = (float) getHeight(), cy = h / 2.0f, L = travel(), tx = thumbX();
    g.setColour (juce::Colour (0xff020205));
    g.fillRoundedRectangle (20.0f, cy - 3.5f, L + 12.0f, 7.0f, 3.5f);

    if (tx > 27.0f)
    {
        juce::Path fill;
        fill.addRoundedRectangle (22.0f, cy - 1.8f, tx - 22.0f, 3.6f, 1.8f);
        juce::DropShadow (to.withAlpha ((juce::uint8) 0xe6), 7, {}).drawForPath (g, fill);
        g.setGradientFill (juce::ColourGradient (from, 26.0f, cy, to, tx, cy, false));
        g.fillPath (fill);
    }

    if (steps > 1)
    {
        const int active = (int) std::lround ((float) (steps - 1) * value);
        for (int i = 0; i < steps; ++i)
        {
            g.setColour (i == active ? to : colours::lilac.withAlpha ((juce::uint8) 0x73));
            // Ticks follow the thumb's formula, 26 + fraction * L, less half their width, so the
            // thumb centres on them.
            g.fillRoundedRectangle (26.0f + (float) i * L / (float) (steps - 1) - 1.5f, cy + 10.5f, 3.0f, 9.0f, 1.5f);
        }
    }

    const float size = plateSize > 0.0f ? plateSize : h - 4.0f;
    drawPlate (g, plate, { tx, cy }, size, plateAngle, 1.0f);
    if (isMouseOverOrDragging (true))
        drawPlateOutline (g, plate, outlineColour, { tx, cy }, size, plateAngle, 1.0f);
}
} // namespace tonewell::face
