/*
 * A rotary control that keeps two positions: rawValue, where the user's input stands, and value,
 * the result after the optional valueMap. Drag, wheel and double-click all go through offer, which
 * clamps, maps, repaints and reports a change, and each wraps its changes in onGestureStart and
 * onGestureEnd. setValue bypasses the map and the callbacks, so the owner can push a value in
 * without hearing it back. Painting draws the art, then a pointer turned to the mapped value.
 */
#include "face/ArtKnob.h"

#include "face/ArtDrawing.h"
#include "face/FaceColours.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
ArtKnob::ArtKnob (const juce::Image& a, PointerSpan s, float width) : art (a), span (s), pointerWidth (width)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ArtKnob::~ArtKnob() = default;

void ArtKnob::setValue (float v)
{
    v = std::clamp (v, 0.0f, 1.0f);
    rawValue = v;
    if (std::abs (v - value) >= 1e-6f)
    {
        value = v;
        repaint();
    }
}

float ArtKnob::mapped (float raw) const
{
    return std::clamp (valueMap ? valueMap (raw) : raw, 0.0f, 1.0f);
}

void ArtKnob::offer (float raw)
{
    // Stored before the early return, so that movements too small to change the mapped value still
    // add up.
    rawValue = std::clamp (raw, 0.0f, 1.0f);
    const float candidate = mapped (rawValue);
    if (std::abs (candidate - value) < 1e-6f)
        return;
    value = candidate;
    repaint();
    if (onChange)
        onChange (value);
}

void ArtKnob::mouseEnter (const juce::MouseEvent&)
{
    repaint();
    if (onHover)
        onHover (true);
}

void ArtKnob::mouseExit (const juce::MouseEvent&)
{
    repaint();
    if (onHover)
        onHover (false);
}

void ArtKnob::mouseDown (const juce::MouseEvent& e)
{
    // A popup click returns before dragging is set, so it starts no gesture and the drag and
    // release that follow are ignored.
    if (e.mods.isPopupMenu() && onPopup)
    {
        onPopup();
        return;
    }
    dragging = true;
    dragStartValue = valueMap ? mapped (value) : value;
    dragStartY = e.getScreenY();
    if (onGestureStart)
        onGestureStart();
}

void ArtKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    // A full sweep takes 280 pixels, or 1400 with shift: 140 pixels up adds 0.5, or 0.1 with
    // shift. Screen y grows downwards, so start minus current is positive when moving up.
    const float S = e.mods.isShiftDown() ? 1400.0f : 280.0f;
    offer (dragStartValue + (float) (dragStartY - e.getScreenY()) / S);
}

void ArtKnob::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    if (onGestureEnd)
        onGestureEnd();
}

void ArtKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onGestureStart)
        onGestureStart();
    offer (resetValue);
    if (onGestureEnd)
        onGestureEnd();
}

void ArtKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (onGestureStart)
        onGestureStart();
    // Steps from rawValue, not value: with a map that snaps to quarters, a step of 0.012 from
    // value would snap back each time and the knob would never move.
    offer (rawValue + 0.12f * (wheel.isReversed ? -wheel.deltaY : wheel.deltaY));
    if (onGestureEnd)
        onGestureEnd();
}

juce::Path ArtKnob::pointerPath (float v) const
{
    const float s = (float) std::min (getWidth(), getHeight());
    const float r = s / 2.0f;
    const float w = pointerWidth * r;
    juce::Path pointer;
    // Built upright around the origin, then turned. On a 100 pixel knob, a span of 0.5 to 0.9 runs
    // from 45 to 25 above the centre. The angle is -135 degrees at 0, upright at 0.5 and +135 at
    // 1.
    pointer.addRoundedRectangle (-w / 2.0f, -span.outer * r, w, (span.outer - span.inner) * r, w / 2.0f);
    const float cx = ((float) getWidth() - s) / 2.0f + r, cy = ((float) getHeight() - s) / 2.0f + r;
    pointer.applyTransform (juce::AffineTransform::rotation (juce::degreesToRadians (v * 270.0f - 135.0f)).translated (cx, cy));
    return pointer;
}

void ArtKnob::paint (juce::Graphics& g)
{
    const float s = (float) std::min (getWidth(), getHeight());
    const juce::Rectangle<float> square (((float) getWidth() - s) / 2.0f, ((float) getHeight() - s) / 2.0f, s, s);
    if (art.isValid())
        drawArt (g, art, square);
    else
    {
        g.setColour (juce::Colour (0xff1a1822));
        g.fillEllipse (square);
    }

    // setValue stores its value unmapped, so the map is applied here. A value from offer is mapped
    // a second time, so the pointer agrees with it only if the map leaves its own results
    // unchanged.
    const float v = valueMap ? mapped (value) : value;
    paintedValue = v;
    const auto pointer = pointerPath (v);
    const bool hovered = isMouseOverOrDragging (false);
    juce::DropShadow (colours::violet.withAlpha ((juce::uint8) (hovered ? 255 : 217)),
                      std::max (1, (int) std::lround (0.1f * s / 2.0f)), {})
        .drawForPath (g, pointer);
    g.setColour (juce::Colour (hovered ? 0xffddcfff : 0xffd9c8ff));
    g.fillPath (pointer);
}
} // namespace tonewell::face
