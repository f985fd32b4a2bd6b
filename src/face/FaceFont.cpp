/*
 * Picks the typeface for the faces and measures text with it. The embedded font is tried first and
 * the interface font is used when that yields null.
 */
#include "face/FaceFont.h"

#include "editor/UiText.h"
#include "face/FaceFontData.h"

namespace tonewell::face
{
namespace
{
juce::Typeface::Ptr ownTypeface()
{
    // The static keeps a null result too, so a failed read is not tried again.
    static const juce::Typeface::Ptr own = faceFontSize > 0 ? ui::typefaceFromPacked (faceFontPacked, faceFontPackedSize, faceFontSize)
                                                             : juce::Typeface::Ptr();
    return own;
}
} // namespace

juce::Typeface::Ptr typeface()
{
    if (auto own = ownTypeface())
        return own;
    return ui::typeface();
}

bool hasOwnTypeface()
{
    return ownTypeface() != nullptr;
}

juce::Font font (float height)
{
    return ui::font (typeface(), height);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const int n = glyphs.getNumGlyphs();
    // Without this check, an arrangement with no glyphs would be indexed at -1.
    if (n == 0)
        return 0.0f;
    return glyphs.getGlyph (n - 1).getRight() - glyphs.getGlyph (0).getLeft();
}
} // namespace tonewell::face
