/*
 * Polls a level on a timer, slows its fall and paints it as segments or dots. The timer compares
 * what the new level would light with what the last paint recorded, so a tick that changes no
 * light costs no repaint. Both forms share fillOf and colourAt for their scale and colours.
 */
#include "face/SegmentMeter.h"

#include "face/FaceColours.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tonewell::face
{
SegmentMeter::SegmentMeter (std::function<float()> l) : level (std::move (l))
{
    setInterceptsMouseClicks (false, false);
    startTimer (33);
}

SegmentMeter::~SegmentMeter()
{
    stopTimer();
}

float SegmentMeter::fillOf (float levelDb) noexcept
{
    // Spreads 66 dB over 0 to 1: -27 dB gives 33 / 66 = 0.5.
    return std::clamp ((levelDb + 60.0f) / 66.0f, 0.0f, 1.0f);
}

juce::Colour SegmentMeter::colourAt (float t) noexcept
{
    return t > 0.94f ? colours::red : t > 0.8f ? colours::orange : colours::violet;
}

int SegmentMeter::litSegments (float levelDb) noexcept
{
    const float fill = fillOf (levelDb);
    int n = 0;
    // A segment lights once the fill reaches its middle: at 0.5, segment 13 (12.5 / 26 = 0.481) is
    // lit and 14 (0.519) is not.
    for (int i = 1; i <= 26; ++i)
        if (((float) i - 0.5f) / 26.0f <= fill)
            n = i;
    return n;
}

void SegmentMeter::timerCallback()
{
    const float l = level ? level() : -90.0f;
    const float candidate = std::max (shown - 1.3f, l);
    if (std::abs (candidate - shown) > 0.05f)
    {
        shown = candidate;
        if (lit (shown) != paintedLit || dotCount != paintedDots)
            repaint();
    }
}

int SegmentMeter::lit (float levelDb) const noexcept
{
    if (dotCount <= 0)
        return litSegments (levelDb);
    const float fill = fillOf (levelDb);
    int n = 0;
    // A dot lights as soon as the fill passes its lower edge, so a fill of 0.5 lights 2 of 4 dots.
    // The loop in paint uses the same test; if the two differed, the timer would misjudge when to
    // repaint.
    while (n < dotCount && fill > (float) n / (float) dotCount)
        ++n;
    return n;
}

void SegmentMeter::paint (juce::Graphics& g)
{
    paintedLit = lit (shown);
    paintedDots = dotCount;
    const float fill = fillOf (shown);
    const float w = (float) getWidth(), h = (float) getHeight();
    if (dotCount > 0)
    {
        const int n = dotCount;
        for (int i = 0; i < n && fill > (float) i / (float) n; ++i)
        {
            const auto c = colourAt ((float) (i + 1) / (float) n);
            juce::Path dot;
            dot.addEllipse (juce::Rectangle<float> (dotSize, dotSize).withCentre ({ w / 2.0f, h - ((float) i + 0.5f) * h / (float) n }));
            juce::DropShadow (c, std::max (1, (int) std::lround (0.6f * dotSize)), {}).drawForPath (g, dot);
            g.setColour (c);
            g.fillPath (dot);
        }
        return;
    }

    const float inset = w > 35.0f ? 12.0f : 0.2f * w;
    const float segW = std::max (w - 2.0f * inset, 0.0f);
    // At height 158, u is 130 and p is 5, so each segment is 2 high with a gap of 3.
    const float u = std::max (h - 28.0f, 0.0f), p = u / 26.0f;
    for (int i = 1; i <= 26; ++i)
    {
        const float t = ((float) i - 0.5f) / 26.0f;
        const auto c = colourAt (t);
        g.setColour (t <= fill ? c : c.withAlpha ((juce::uint8) 0x1a));
        g.fillRoundedRectangle (inset, u + 14.0f - (float) i * p + 1.5f, segW, p - 3.0f, 1.5f);
    }
}
} // namespace tonewell::face
