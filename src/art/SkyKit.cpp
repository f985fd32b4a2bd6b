/*
 * Paints two seeded backdrops into a given rectangle, each from the back forwards. The landscape
 * lays a sky gradient, a glow above the horizon, three ranges of hills and a plain over one
 * another; the night sky lays a gradient, soft clouds and then stars. Both measure their shapes as
 * shares of the area, and their random numbers come from a local generator started from the seed,
 * so the functions share no state.
 */
#include "art/SkyKit.h"

#include "art/ArtKit.h"

#include <cmath>

namespace tonewell::art
{
void drawSkyBand (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour horizon, juce::Colour ground,
                  juce::uint32 seed)
{
    juce::Random random ((juce::int64) seed);
    const float horizonY = area.getY() + area.getHeight() * 0.62f;
    // The gradient ends at the horizon, 62% of the way down; below it the fill keeps the horizon
    // colour until hills and plain cover it.
    g.setGradientFill (juce::ColourGradient (top.darker (0.4f), 0, area.getY(), horizon, 0, horizonY, false));
    g.fillRect (area);
    glow (g, { area.getX() + area.getWidth() * 0.68f, horizonY - area.getHeight() * 0.12f }, area.getHeight() * 0.55f,
          juce::Colours::white.withAlpha (0.35f).overlaidWith (horizon.brighter (0.6f).withAlpha (0.3f)));

    // Ranges of hills, further ones paler.
    for (int range = 0; range < 3; ++range)
    {
        const float base = horizonY + (float) range * area.getHeight() * 0.05f;
        const float height = area.getHeight() * (0.16f - 0.04f * (float) range);
        juce::Path hills;
        hills.startNewSubPath (area.getX(), area.getBottom());
        float phase = random.nextFloat() * 6.0f;
        // The step is a share of the width, so the width must be above zero. Running 8 units past
        // the right edge keeps rounding from leaving a gap there.
        for (float x = area.getX(); x <= area.getRight() + 8; x += area.getWidth() / 90.0f)
        {
            const float t = (x - area.getX()) / area.getWidth();
            // The bracket stays between 0 and 1, so a crest never sinks below its base or rises
            // more than height above it.
            const float y = base - height * (0.5f + 0.3f * std::sin (t * 9.0f + phase) + 0.2f * std::sin (t * 23.0f + phase * 2.0f));
            hills.lineTo (x, y);
        }
        hills.lineTo (area.getRight(), area.getBottom());
        hills.closeSubPath();
        const auto colour = ground.interpolatedWith (horizon, 0.55f - 0.2f * (float) range);
        g.setColour (colour);
        g.fillPath (hills);
    }
    // The plain starts 12% of the height below the horizon. The nearest range has its base at 10%,
    // so no sky shows between them.
    g.setGradientFill (juce::ColourGradient (ground, 0, horizonY + area.getHeight() * 0.12f, ground.darker (0.8f), 0, area.getBottom(), false));
    g.fillRect (area.withTop (horizonY + area.getHeight() * 0.12f));
}

void drawNightSky (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom, juce::Colour nebula,
                   juce::uint32 seed)
{
    juce::Random random ((juce::int64) seed);
    g.setGradientFill (juce::ColourGradient (top, 0, area.getY(), bottom, 0, area.getBottom(), false));
    g.fillRect (area);
    // A nebula of overlapping soft clouds along a gentle curve.
    for (int i = 0; i < 40; ++i)
    {
        const float t = random.nextFloat();
        const juce::Point<float> c (area.getX() + area.getWidth() * t,
                                    area.getCentreY() + area.getHeight() * (0.25f * std::sin (t * 5.0f) + (random.nextFloat() - 0.5f) * 0.3f));
        glow (g, c, area.getHeight() * (0.12f + random.nextFloat() * 0.25f),
              nebula.withAlpha (0.05f + random.nextFloat() * 0.1f).withRotatedHue (random.nextFloat() * 0.08f));
    }
    // Stars: many faint ones, a few bright ones with a halo.
    const int count = (int) (area.getWidth() * area.getHeight() / 900.0f);
    // One star per 900 square units: an area of 1800 by 400 gets 800.
    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> p (area.getX() + random.nextFloat() * area.getWidth(), area.getY() + random.nextFloat() * area.getHeight());
        // Cubing favours faint stars: half fall below 0.125, and only draws above about 0.89 pass
        // the halo limit of 0.7.
        const float brightness = std::pow (random.nextFloat(), 3.0f);
        const float size = 0.8f + brightness * 2.2f;
        const auto tint = juce::Colour::fromHSV (0.55f + random.nextFloat() * 0.15f, 0.25f * random.nextFloat(), 1.0f, 1.0f);
        if (brightness > 0.7f)
            glow (g, p, size * 4.0f, tint.withAlpha (0.25f));
        g.setColour (tint.withAlpha (0.35f + 0.65f * brightness));
        g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (p));
    }
}
} // namespace tonewell::art
