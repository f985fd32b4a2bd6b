/*
 * Turns pointer movement into a clamped 0..1 value and draws the slot, ticks and cap that show it.
 * Both orientations share one vertical frame, computed afresh by frame(): along() maps the pointer
 * into it and paint rotates the drawing out of it, so the two must agree. User changes go through
 * offer(), bracketed by the gesture callbacks.
 */
#include "face/ColumnFader.h"

#include "face/ArtDrawing.h"
#include "face/FaceColours.h"
#include "face/OpaqueBounds.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
ColumnFader::ColumnFader (const juce::Image& c) : cap (c)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ColumnFader::~ColumnFader() = default;

void ColumnFader::setValue (float v)
{
    v = std::clamp (v, 0.0f, 1.0f);
    if (std::abs (v - value) < 1e-6f)
        return;
    value = v;
    repaint();
}

void ColumnFader::setHorizontal (bool h)
{
    horizontal = h;
    setMouseCursor (h ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor);
    repaint();
}

ColumnFader::Frame ColumnFader::frame() const
{
    Frame f {};
    f.thickness = (float) (horizontal ? getHeight() : getWidth());
    f.length = (float) (horizontal ? getWidth() : getHeight());
    f.capWidth = capWidth > 0.0f ? capWidth : f.thickness - 8.0f;
    f.margin = 26.0f * scale;
    if (capSquash < 1.0f && cap.isValid())
    {
        const auto b = opaqueBounds (cap);
        // A squashed cap reserves half its drawn height plus 3 scaled units at each end instead of
        // the fixed 26.
        f.margin = (b.getHeight() * 0.5f * f.capWidth / std::max (b.getWidth(), 1.0f)) * capSquash + 3.0f * scale;
    }
    // Keeps the range from going negative. Length 240 with margin 26 gives bottom 214 and range
    // 188; length 40 gives bottom 26 and range 0.
    f.bottom = std::max (f.length - f.margin, f.margin);
    f.range = f.bottom - f.margin;
    return f;
}

float ColumnFader::along (const juce::MouseEvent& e) const
{
    return horizontal ? (float) getWidth() - e.position.x : e.position.y;
}

void ColumnFader::offer (float v)
{
    v = std::clamp (v, 0.0f, 1.0f);
    if (std::abs (v - value) < 1e-6f)
        return;
    // Stored before the callback, so a handler that calls getValue sees the new value.
    value = v;
    repaint();
    if (onChange)
        onChange (v);
}

void ColumnFader::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ColumnFader::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ColumnFader::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && onPopup)
    {
        dragging = false;
        onPopup();
        return;
    }
    const auto f = frame();
    dragging = f.range > 0.0f;
    if (! dragging)
        return;
    if (onGestureStart)
        onGestureStart();
    const float at = along (e);
    // A press within 16 of the cap's centre grabs it without a jump. With range 188 and value 0.5
    // the centre is 120, so a press at 60 jumps to (214 - 60) / 188 = 0.82.
    if (std::abs (at - f.capCentre (value)) > 16.0f)
        offer ((f.bottom - at) / f.range);
    // Read after the jump, so the drag continues from there.
    dragStartValue = value;
}

void ColumnFader::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    const auto f = frame();
    if (f.range <= 0.0f)
        return;
    const float d = horizontal ? -std::round (e.position.x - e.mouseDownPosition.x) : std::round (e.position.y - e.mouseDownPosition.y);
    offer (dragStartValue - d / f.range);
}

void ColumnFader::mouseUp (const juce::MouseEvent&)
{
    // A press that opened the popup or found no travel sent no start, so it gets no end.
    if (dragging)
    {
        dragging = false;
        if (onGestureEnd)
            onGestureEnd();
    }
    repaint();
}

void ColumnFader::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onGestureStart)
        onGestureStart();
    offer (resetValue);
    if (onGestureEnd)
        onGestureEnd();
}

void ColumnFader::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    // Maps (x, y) to (width - y, x): the top of the frame, value 1, lands at the right edge.
    if (horizontal)
        g.addTransform (juce::AffineTransform (0.0f, -1.0f, (float) getWidth(), 1.0f, 0.0f, 0.0f));

    const auto f = frame();
    const float s = scale, T = f.thickness;
    g.setColour (juce::Colour (0xff020205));
    g.fillRoundedRectangle (T / 2.0f - 3.0f * s, f.margin - 8.0f * s, 6.0f * s, f.range + 16.0f * s, 3.0f * s);

    if (tickCount > 0)
        for (int i = 0; i <= tickCount; ++i)
        {
            const bool major = i == majorTick;
            const float l = (major ? 12.0f : 7.0f) * s;
            // The cast selects the 0..255 overload of withAlpha, not the 0..1 float one.
            g.setColour (colours::orange.withAlpha ((juce::uint8) (major ? 0xf2 : 0x99)));
            g.fillRect (T - 6.0f * s - l, f.bottom - (float) i * f.range / (float) tickCount - 0.8f, l, 1.6f);
        }

    const juce::Point<float> centre (T / 2.0f, f.capCentre (value));
    drawPlate (g, cap, centre, f.capWidth, 0.0f, capSquash);
    if (isMouseOverOrDragging (true))
        drawPlateOutline (g, cap, outlineColour, centre, f.capWidth, 0.0f, capSquash);
}
} // namespace tonewell::face
