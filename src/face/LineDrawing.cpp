/*
 * Turns paths, samples and angles into stroked shapes. The cut icon is a chain, with
 * cutIconSamples giving the curve's heights and drawCurve stretching them across a box; the
 * hairline and the circular arrow stand alone.
 */
#include "face/LineDrawing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
void drawHairline (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    juce::Path outline;
    juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, path, {}, 1.0f);
    // The glow is made from the stroked outline, not the bare path, and goes down first so the
    // line lies on top of it.
    juce::DropShadow (colour, 6, {}).drawForPath (g, outline);
    const long a = std::min (255L, std::lround ((float) colour.getAlpha() * 0.75f));
    g.setColour (colour.withAlpha ((juce::uint8) a));
    g.fillPath (outline);
}

void drawCurve (juce::Graphics& g, const float* first, const float* last, juce::Colour colour, juce::Rectangle<float> box)
{
    const auto n = last - first;
    // This also keeps the division by n - 1 below away from zero. The pointer last is one past the
    // final sample.
    if (n < 2)
        return;
    juce::Path line;
    for (long i = 0; i < n; ++i)
    {
        const float x = box.getX() + (float) i * box.getWidth() / (float) (n - 1);
        const float y = box.getY() + box.getHeight() - std::clamp (first[i], 0.0f, 1.0f) * box.getHeight();
        if (i == 0)
            line.startNewSubPath (x, y);
        else
            line.lineTo (x, y);
    }
    g.setColour (colour);
    g.strokePath (line, juce::PathStrokeType (1.8042579f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

std::array<float, 48> cutIconSamples (bool lowCut)
{
    std::array<float, 48> samples {};
    for (int i = 0; i < 48; ++i)
    {
        // The distance from the cut end, 0 to 1; running it backwards mirrors the same curve for
        // the high cut.
        const float d = lowCut ? (float) i / 47.0f : 1.0f - (float) i / 47.0f;
        if (d <= 0.36f)
            samples[(size_t) i] = d / 0.42f;
        else if (d >= 0.48f)
            samples[(size_t) i] = 1.0f;
        else
        {
            // A quadratic bend from 0.857, which is 0.36 / 0.42, up to 1, so it meets the slope
            // and the flat part without a step. Half way, at e = 0.5, it gives 0.964. Changing a
            // limit or the slope means changing that constant too.
            const float e = (d - 0.36f) / 0.12f;
            samples[(size_t) i] = e * e + (1.0f - e) * (1.0f - e) * 0.857142866f + 2.0f * e * (1.0f - e);
        }
    }
    return samples;
}

void drawCutIcon (juce::Graphics& g, bool lowCut, juce::Colour colour, juce::Rectangle<float> box)
{
    const auto samples = cutIconSamples (lowCut);
    // A box of 40 x 20 gives m = 20 and a glyph of 10.4 x 5.
    const float m = std::min (box.getWidth(), box.getHeight());
    const auto glyph = juce::Rectangle<float> (0.52f * m, 0.25f * m).withCentre (box.getCentre());
    drawCurve (g, samples.data(), samples.data() + samples.size(), colour, glyph);
}

void drawCircleArrow (juce::Graphics& g, bool mirrored, juce::Colour colour, juce::Point<float> centre, float radius)
{
    // The arc's end at +70 degrees, the direction it travels there and the one across it.
    constexpr float sin70 = 0.9396926f, cos70 = 0.34202015f;
    // Angles run clockwise from twelve and y points down, hence (sin, -cos) for the position and
    // (cos, sin) for the direction of travel.
    const juce::Point<float> end (sin70 * radius, -cos70 * radius), along (cos70, sin70), across (sin70, -cos70);
    juce::Path arc;
    arc.addCentredArc (0.0f, 0.0f, radius, radius, 0.0f, -2.443461f, 1.2217305f, true);
    juce::Path head;
    head.addTriangle (end + along * (0.85f * radius), end + across * (0.527f * radius), end - across * (0.527f * radius));
    // Arc and head are built about the origin, so the flip happens about the arrow's own centre;
    // moving first would mirror the position as well.
    const auto place = juce::AffineTransform::scale (mirrored ? -1.0f : 1.0f, 1.0f).translated (centre);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (0.26f * radius, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), place);
    g.fillPath (head, place);
}
} // namespace tonewell::face
