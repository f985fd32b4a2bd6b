/*
 * Polls a decibel source on a timer and draws the value as a bar that grows with the reduction.
 * The timer stores the value in shown and paint() reads only that, so painting does not call the
 * source.
 */
#include "face/emberline/GrColumn.h"

#include "face/FaceColours.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tonewell::emberline
{
GrColumn::GrColumn (std::function<float()> s) : source (std::move (s))
{
    setInterceptsMouseClicks (false, false);
    startTimerHz (30);
}

GrColumn::~GrColumn()
{
    stopTimer();
}

void GrColumn::timerCallback()
{
    const float v = std::clamp (source ? source() : 0.0f, -24.0f, 0.0f);
    // Compares with the value last shown rather than the last poll, so a slow drift still adds up
    // to a repaint.
    if (std::abs (v - shown) > 0.05f)
    {
        shown = v;
        repaint();
    }
}

void GrColumn::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // -6 dB gives 0.25, which fills 50 units of a column 200 high.
    const float f = std::clamp (shown / -24.0f, 0.0f, 1.0f);
    if (! horizontal)
    {
        const float length = h * f;
        if (length < 0.5f)
            return;
        g.setColour (face::colours::purple);
        g.fillRoundedRectangle (0.0f, 0.0f, w, length, 2.0f);
        g.setColour (face::colours::orange);
        g.fillRect (-1.0f, length - 1.0f, w + 2.0f, 2.0f);
        return;
    }
    g.setColour (juce::Colour (0xff020205));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
    g.setColour (juce::Colour (0x24ffffff));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), h / 2.0f, 1.0f);
    // The fill is inset by 2 at each end; the empty capsule above is drawn even at 0 dB.
    const float length = std::max (w - 4.0f, 0.0f) * f;
    if (length < 0.5f)
        return;
    const float inner = std::max (h - 4.0f, 0.0f);
    g.setColour (face::colours::purple);
    g.fillRoundedRectangle (2.0f, 2.0f, length, inner, inner / 2.0f);
    g.setColour (face::colours::orange);
    g.fillRect (length + 1.0f, 1.0f, 2.0f, h - 2.0f);
}
} // namespace tonewell::emberline
