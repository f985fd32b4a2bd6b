/*
 * Supplies the default font, measuring and drawing routines, and the single shared Look that holds
 * them until they are replaced. Measuring and drawing lay the text out the same way and take the
 * width from the same helper, so aligned text lands where its measured width says.
 */
#include "cabinet/Look.h"

#include "cabinet/TrackedText.h"

namespace cabir
{
namespace
{
juce::GlyphArrangement layOut (const juce::String& text, const juce::Font& font)
{
    // The baseline is laid at y = 0, so drawing only has to shift each glyph down by the wanted
    // baseline.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs;
}

float trackedWidth (juce::GlyphArrangement& glyphs, const juce::Font& font, float tracking)
{
    const int n = glyphs.getNumGlyphs();
    if (n == 0)
        return 0.0f;
    // The span runs from the first glyph's left edge to the last one's right edge, before any
    // tracking is added.
    const float span = glyphs.getGlyph (n - 1).getRight() - glyphs.getGlyph (0).getLeft();
    return TrackedText::width (span, n, tracking, font.getHeight());
}
} // namespace

Look& Look::instance()
{
    static Look look;
    return look;
}

juce::Font Look::defaultFont (float height)
{
    return juce::Font (height, juce::Font::plain);
}

float Look::defaultMeasure (const juce::String& text, const juce::Font& font, float tracking)
{
    auto glyphs = layOut (text, font);
    return trackedWidth (glyphs, font, tracking);
}

void Look::defaultDrawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                            const juce::Font& font, float tracking, juce::Justification justification)
{
    auto glyphs = layOut (text, font);
    const int n = glyphs.getNumGlyphs();
    if (n == 0)
        return;

    const int flags = justification.getFlags();
    const float width = trackedWidth (glyphs, font, tracking);
    const float x0 = TrackedText::left (area.getX(), area.getWidth(), width, flags);
    const float y0 = TrackedText::baseline (area.getY(), area.getHeight(), font.getAscent(), font.getDescent(), flags);
    const float firstX = glyphs.getGlyph (0).getLeft();
    for (int i = 0; i < n; ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);
        // Skipping only the drawing keeps the index i counting, so the glyphs after a space still
        // get its share of tracking.
        if (glyph.isWhitespace())
            continue;
        const float x = TrackedText::glyphX (x0, glyph.getLeft(), firstX, i, tracking, font.getHeight());
        // The glyph already carries its laid-out x position, so only the difference to the new one
        // is applied.
        glyph.draw (g, juce::AffineTransform::translation (x - glyph.getLeft(), y0));
    }
}
} // namespace cabir
