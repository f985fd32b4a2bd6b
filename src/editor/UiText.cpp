/*
 * Unpacks the embedded font into one shared typeface, and measures and draws single lines of
 * tracked text with it or with a given font. The first call of typeface() builds the shared face
 * and keeps the result, null included; font(height) asks for it and turns a null face into the
 * bold default font. textWidth and drawText both lay the text out through Line, so a width
 * measured beforehand matches what is drawn.
 */
#include "editor/UiText.h"

#include "editor/EmbeddedFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

namespace tonewell::ui
{
namespace
{
// Far above any interface font; a length beyond it is not a font of ours.
constexpr std::size_t maxFontSize = 64u << 20;

juce::Typeface::Ptr& sharedTypeface()
{
    static juce::Typeface::Ptr shared;
    return shared;
}

// The laid-out glyphs of one line, at x 0 on the baseline 0, with no width limit.
struct Line
{
    juce::GlyphArrangement glyphs;
    int count = 0;
    float span = 0.0f;

    Line (const juce::String& text, const juce::Font& font)
    {
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        count = glyphs.getNumGlyphs();
        if (count > 0)
            span = glyphs.getGlyph (count - 1).getRight() - glyphs.getGlyph (0).getLeft();
    }

    // Three glyphs have two gaps: at tracking 0.04 and height 10 they add 0.8 px to the span. An
    // empty line would get minus one gap, so callers test count first.
    float width (float tracking, float height) const { return span + static_cast<float> (count - 1) * tracking * height; }
};

// Whether FreeType reads the bytes as a font face with a family name. JUCE's own loader
// does not check, and crashes on bytes that are not a font.
bool isReadableFont (const juce::MemoryBlock& bytes)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;
    FT_Face face = nullptr;
    // The face is looked at after a successful open, as it stays null otherwise. FreeType reads
    // the block in place, so the bytes must outlive the face.
    const bool readable = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (bytes.getData()),
                                              static_cast<FT_Long> (bytes.getSize()), 0, &face)
                              == 0
                          && face->family_name != nullptr && face->units_per_EM > 0;
    if (face != nullptr)
        FT_Done_Face (face);
    FT_Done_FreeType (library);
    return readable;
}
} // namespace

juce::Typeface::Ptr typefaceFromPacked (const unsigned char* packed, std::size_t packedSize, std::size_t size)
{
    // The upper limit also keeps size within the int that read takes below.
    if (packed == nullptr || packedSize == 0 || size == 0 || size > maxFontSize)
        return nullptr;

    juce::MemoryInputStream source (packed, packedSize, false);
    juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock bytes (size);
    // A damaged stream ends early or runs on; only the whole file is taken.
    if (static_cast<std::size_t> (inflater.read (bytes.getData(), static_cast<int> (size))) != size)
        return nullptr;
    // A stream that holds size + 1 bytes passes the test above; this extra read finds the surplus.
    char beyond = 0;
    if (inflater.read (&beyond, 1) != 0)
        return nullptr;
    if (! isReadableFont (bytes))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
}

void makeTypeface()
{
    sharedTypeface() = typefaceFromPacked (embeddedFontPacked, embeddedFontPackedSize, embeddedFontSize);
}

juce::Typeface::Ptr typeface()
{
    // The static initialiser runs once, so a font that failed to load is not unpacked again at
    // each call.
    static const bool built = [] {
        makeTypeface();
        return true;
    }();
    juce::ignoreUnused (built);
    return sharedTypeface();
}

juce::Font font (juce::Typeface::Ptr face, float height)
{
    if (face == nullptr)
        return juce::Font (height, juce::Font::bold);
    return juce::Font (face).withHeight (height);
}

juce::Font font (float height)
{
    return font (typeface(), height);
}

float textWidth (const juce::String& text, const juce::Font& font, float tracking)
{
    const Line line (text, font);
    return line.count == 0 ? 0.0f : line.width (tracking, font.getHeight());
}

void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Justification justification,
               juce::Rectangle<float> area, float tracking)
{
    Line line (text, font);
    if (line.count == 0)
        return;

    const float height = font.getHeight();
    const float total = line.width (tracking, height);

    float x = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getX() + (area.getWidth() - total) * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - total;

    const float ascent = font.getAscent();
    const float descent = height - ascent;
    // With ascent 8 and descent 2 in an area from 0 to 20, the baseline is 10 + 3 = 13 and the
    // text fills 5 to 15.
    float y = area.getY() + area.getHeight() * 0.5f + (ascent - descent) * 0.5f;
    if (justification.testFlags (juce::Justification::top))
        y = area.getY() + ascent;
    else if (justification.testFlags (juce::Justification::bottom))
        y = area.getBottom() - descent;

    const float firstX = line.glyphs.getGlyph (0).getLeft();
    for (int i = 0; i < line.count; ++i)
    {
        const auto& glyph = line.glyphs.getGlyph (i);
        if (glyph.isWhitespace())
            continue;
        // Subtracting firstX puts the first glyph's left edge on x, and glyph i moves on by i
        // gaps. Skipped whitespace still counts in i, so the words keep their distance.
        const float dx = x - firstX + static_cast<float> (i) * tracking * height;
        glyph.draw (g, juce::AffineTransform::translation (dx, y));
    }
}
} // namespace tonewell::ui
