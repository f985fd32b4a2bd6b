/*
 * Maps a fractional detent position to a height on the track and back, and draws the lever from
 * that. A press records how the handle was grabbed, a drag hands the pointer's y to moveTo(), and
 * a release settles a plain click before calling endDrag(). Painting reads the same position, so
 * the handle can stand between detents while the nearest one is lettered as current. The mapping
 * needs detentYs in ascending order.
 */
#include "face/emberline/ChannelLever.h"

#include "face/FaceColours.h"
#include "face/FaceFont.h"
#include "face/LineDrawing.h"
#include "face/emberline/Readout.h"

#include <algorithm>
#include <cmath>

namespace tonewell::emberline
{
// A count below 1 is raised to 1, so the base is given at least one detent.
ChannelLever::ChannelLever (int channelCount) : DetentLever (std::max (channelCount, 1)) {}

ChannelLever::~ChannelLever() = default;

float ChannelLever::coordOf (float p) const
{
    const int n = (int) detentYs.size();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return detentYs.front();
    p = std::clamp (p, 0.0f, (float) (n - 1));
    // Stopping at n - 2 keeps i + 1 in range at the last detent. With detents at 20, 60 and 100,
    // position 1.25 gives 60 + 40 x 0.25 = 70, and position 2 uses i = 1 with t = 1.
    const int i = std::min ((int) std::floor (p), n - 2);
    const float t = p - (float) i;
    return detentYs[(size_t) i] + (detentYs[(size_t) i + 1] - detentYs[(size_t) i]) * t;
}

float ChannelLever::detentAt (float y) const
{
    const int n = (int) detentYs.size();
    if (n == 0 || y <= detentYs.front())
        return 0.0f;
    for (int i = 0; i + 1 < n; ++i)
    {
        const float a = detentYs[(size_t) i], b = detentYs[(size_t) i + 1];
        // The first segment ending at or below y holds it: with detents at 20, 60 and 100, y = 70
        // gives 1 + 10 / 40 = 1.25. The test b > a avoids dividing by a zero span.
        if (y <= b)
            return b > a ? (float) i + (y - a) / (b - a) : (float) i;
    }
    return (float) (n - 1);
}

void ChannelLever::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ChannelLever::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ChannelLever::mouseDown (const juce::MouseEvent& e)
{
    // On the handle the grab keeps the handle under the pointer; elsewhere it jumps to the
    // pointer at the first drag.
    const float centre = coordOf (position);
    const bool onHandle = e.position.x >= handleX - handleWidth / 2.0f && e.position.x < handleX + handleWidth / 2.0f
                          && e.position.y >= centre - handleHeight / 2.0f && e.position.y < centre + handleHeight / 2.0f;
    // A press at 66 on a handle centred at 60 stores -6. A click there then resolves to 60 again
    // and leaves the handle in place; off the handle the click goes to the pointer.
    grabOffset = onHandle ? centre - e.position.y : 0.0f;
    dragging = true;
    stopTimer();
}

void ChannelLever::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging && e.mouseWasDraggedSinceMouseDown())
        moveTo (e.position.y);
}

void ChannelLever::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    // Without a drag moveTo() has not run, so the click sets the position here.
    if (! e.mouseWasDraggedSinceMouseDown())
        position = detentAt (e.position.y + grabOffset);
    endDrag();
}

void ChannelLever::paint (juce::Graphics& g)
{
    const int current = (int) std::lround (position);
    if (paintArt)
    {
        juce::Graphics::ScopedSaveState save (g);
        // Shifts stage coordinates to the lever's own; the saved state undoes this before the
        // handle is drawn.
        g.addTransform (juce::AffineTransform::translation (-origin.x, -origin.y));
        paintArt (g, current);
    }
    else
    {
        const auto font = face::font (fontHeight).withExtraKerningFactor (0.04f);
        // Taking the shorter list keeps both lookups in range when labels and points differ in
        // number.
        const size_t shown = std::min ((size_t) labels.size(), labelPoints.size());
        for (size_t i = 0; i < shown; ++i)
        {
            const auto& text = labels[(int) i];
            const auto point = labelPoints[i];
            const float v = face::textWidth (font, text) + 2.0f;
            const float cw = std::max (v, minLabelWidth);
            juce::Graphics::ScopedSaveState save (g);
            // Squeezes a long name about its own x: one measuring 100 with a limit of 80 is scaled
            // by 0.8.
            if (v > minLabelWidth)
                g.addTransform (juce::AffineTransform::scale (minLabelWidth / v, 1.0f, point.x, 0.0f));
            auto colour = labelInk.ink;
            if ((int) i != current)
                colour = face::colours::withAlpha (colour, std::max (labelInk.inkAlpha, 0.45f));
            drawReadoutText (g, labelInk, text, colour, { point.x - cw / 2.0f, point.y - 15.0f }, { cw, 30.0f }, fontHeight);
        }
    }

    const float left = handleX - handleWidth / 2.0f, top = coordOf (position) - handleHeight / 2.0f;
    g.setColour (juce::Colour (0x73000000));
    g.fillRoundedRectangle (left, top + 2.5f, handleWidth, handleHeight, 6.0f);
    g.setColour (juce::Colour (0xff22222e));
    g.fillRoundedRectangle (left, top, handleWidth, handleHeight, 6.0f);
    g.setColour (face::colours::purple);
    g.drawRoundedRectangle (left + 0.9f, top + 0.9f, handleWidth - 1.8f, handleHeight - 1.8f, 6.0f, 1.8f);
    g.setColour (face::colours::orange);
    g.fillRoundedRectangle (left + 9.0f, top + 12.7f, 26.0f, 2.6f, 1.3f);

    if (isMouseOver (false) && juce::Colour (hoverGlow).getAlpha() > 0)
    {
        juce::Path glow;
        // The handle's 44 by 28 grown by 1.5 on each side.
        glow.addRoundedRectangle (left - 1.5f, top - 1.5f, 47.0f, 31.0f, 7.0f);
        face::drawHairline (g, glow, juce::Colour (hoverGlow));
    }
}
} // namespace tonewell::emberline
