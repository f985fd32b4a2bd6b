/*
 * Draws a logo, a round emblem and a name with byline in one row, and makes them a single link.
 * The horizontal layout grows from the component's height through textColumnLeft, which painting,
 * hit testing and the preferred width share. Mouse movement sets the cursor and a hover flag that
 * brightens the picture, and releasing the button inside the hot area opens the link.
 */
#include "editor/TwoLineBrand.h"

#include "appkit/WebLink.h"
#include "editor/UiText.h"

namespace tonewell
{
namespace
{
const juce::Colour hoverFill = juce::Colour (0xff9778ff).withAlpha (static_cast<juce::uint8> (0x24));
const juce::Colour nameColour { 0xffeef0f6 };
const juce::Colour lavender { 0xff9778ff };
const juce::Colour lilac { 0xffb9a6ff };
const juce::Colour orange { 0xffff8a3d };

// Each colour value moved towards white: 255 - (255 - c) x k, the fraction dropped.
juce::Colour towardsWhite (juce::Colour c, double k)
{
    // With k at 1 the value stays as it is, and at 0 it becomes white: 151 with k = 0.8333333
    // gives 255 - 86.67, cut to 168. k has to lie in 0..1 for the result to fit the byte.
    auto lift = [k] (juce::uint8 v) { return static_cast<juce::uint8> (255.0 - (255.0 - v) * k); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

float glyphWidth (const juce::String& text, const juce::Font& font)
{
    return ui::textWidth (text, font, 0.0f);
}

void openInBrowser (const juce::String& url)
{
    // Only plain https addresses go to the desktop's opener, as one argument.
    vardo::appkit::openWebLink (url);
}
} // namespace

// The opener is held as a callable that mouseUp tests first, so an empty one just makes clicks do
// nothing.
TwoLineBrand::TwoLineBrand() : openLink (openInBrowser)
{
}

float TwoLineBrand::textColumnLeft() const
{
    const float h = static_cast<float> (getHeight());
    // A square for the logo, 6 of gap, the emblem at 0.86 of the height, then 14 of gap. At height
    // 50 that is 43 + 56 + 14 = 113.
    return 0.86f * h + (6.0f + h) + 14.0f;
}

juce::Font TwoLineBrand::nameFont() const
{
    return ui::font (typeface, nameHeight);
}

juce::Font TwoLineBrand::bylineFont() const
{
    return ui::font (typeface, bylineHeight);
}

// Depends on the current height, so the height has to be set before a layout asks for this. It is
// also the right edge of the text's hot area.
float TwoLineBrand::preferredWidth() const
{
    return textColumnLeft() + glyphWidth (name, nameFont()) + 14.0f + glyphWidth (byline, bylineFont()) + 8.0f;
}

juce::Rectangle<float> TwoLineBrand::emblemBounds() const
{
    const float h = static_cast<float> (getHeight());
    const float a = 0.86f * h;
    return { h + 6.0f, h / 2.0f - a / 2.0f, a, a };
}

bool TwoLineBrand::inHotArea (juce::Point<float> p) const
{
    // Two areas with 2 px between them: at height 50 the logo part ends at 105 and the text part
    // starts at 107. The logo part has the full height, the text part only the text row. The hover
    // fills in paint repeat these bounds and must change with them.
    const float l = textColumnLeft();
    const bool logoArea = p.x >= 0.0f && p.x < l - 8.0f && p.y >= 0.0f && p.y < static_cast<float> (getHeight());
    const bool textArea = p.x >= l - 6.0f && p.x < preferredWidth() && p.y >= 0.0f && p.y < static_cast<float> (textRowHeight);
    return logoArea || textArea;
}

bool TwoLineBrand::hitTest (int x, int y)
{
    // Points outside both areas count as a miss, so clicks there go to whatever lies behind.
    return inHotArea ({ static_cast<float> (x), static_cast<float> (y) });
}

void TwoLineBrand::setHover (bool isHover)
{
    // Mouse moves arrive in a stream, and only a real change of state is worth a repaint.
    if (hover == isHover)
        return;
    hover = isHover;
    repaint();
}

void TwoLineBrand::followMouse (juce::Point<float> p)
{
    const bool inside = inHotArea (p);
    setMouseCursor (inside ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    setHover (inside);
}

void TwoLineBrand::mouseMove (const juce::MouseEvent& e)
{
    followMouse (e.position);
}

void TwoLineBrand::mouseEnter (const juce::MouseEvent& e)
{
    followMouse (e.position);
}

void TwoLineBrand::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    setHover (false);
}

void TwoLineBrand::mouseUp (const juce::MouseEvent& e)
{
    // The release position decides, so pressing inside and dragging off before letting go opens
    // nothing.
    if (inHotArea (e.position) && openLink)
        openLink (link);
}

void TwoLineBrand::drawEmblem (juce::Graphics& g, juce::Point<float> centre, float size, bool lit, bool isBass)
{
    const float s = size / 40.0f;
    // The emblem is designed in a 40 by 40 square. Its middle moves to the origin before scaling,
    // so the size changes about the centre and not about a corner.
    const auto toScreen = juce::AffineTransform::translation (-20.0f, -20.0f).scaled (s).translated (centre);
    auto circle = [&] (float diameter) {
        juce::Path p;
        p.addEllipse (20.0f - diameter / 2.0f, 20.0f - diameter / 2.0f, diameter, diameter);
        p.applyTransform (toScreen);
        return p;
    };

    g.setColour (juce::Colour (0xff0b0b11));
    g.fillPath (circle (40.0f));
    g.setColour (lit ? towardsWhite (lavender, 0.8333333) : lavender);
    // Only the path goes through the transform, not the pen, so stroke widths are multiplied by s
    // by hand.
    g.strokePath (circle (37.0f), juce::PathStrokeType (2.0f * s));
    g.setColour (lilac);
    g.strokePath (circle (24.0f), juce::PathStrokeType (1.6f * s));

    // Four open chevrons at top, bottom, left and right, each with its middle point towards the
    // centre.
    juce::Path chevrons;
    static const float points[4][6] = {
        { 16, 6, 20, 10, 24, 6 }, { 16, 34, 20, 30, 24, 34 }, { 6, 16, 10, 20, 6, 24 }, { 34, 16, 30, 20, 34, 24 }
    };
    for (const auto& c : points)
    {
        chevrons.startNewSubPath (c[0], c[1]);
        chevrons.lineTo (c[2], c[3]);
        chevrons.lineTo (c[4], c[5]);
    }
    chevrons.applyTransform (toScreen);
    g.strokePath (chevrons, juce::PathStrokeType (2.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (orange);
    g.fillPath (circle (7.0f));

    if (isBass)
    {
        // This ring is built straight in screen coordinates and must not get toScreen as well. At
        // 16.8 units across it lies between the centre dot of 7 and the ring of 24.
        juce::Path ring;
        ring.addEllipse (centre.x - 8.4f * s, centre.y - 8.4f * s, 16.8f * s, 16.8f * s);
        g.setColour (lilac);
        g.strokePath (ring, juce::PathStrokeType (1.6f * s));
    }
}

void TwoLineBrand::paint (juce::Graphics& g)
{
    const float h = static_cast<float> (getHeight());
    const float l = textColumnLeft();
    const float row = static_cast<float> (textRowHeight);

    if (hover)
    {
        g.setColour (hoverFill);
        g.fillRoundedRectangle ({ 0.0f, 0.0f, l - 8.0f, h }, 8.0f);
        g.fillRoundedRectangle ({ l - 6.0f, 0.0f, preferredWidth() - (l - 6.0f), row }, 8.0f);
    }

    // At a height of 4 or less the inset logo box would have no size left.
    if (logo != nullptr && h > 4.0f)
        logo->drawWithin (g, { 4.0f, 2.0f, h - 4.0f, h - 4.0f }, juce::RectanglePlacement::centred, 1.0f);

    drawEmblem (g, emblemBounds().getCentre(), 0.86f * h, hover, bass);

    const auto nf = nameFont();
    // Centres the name's ascent and descent on the row: row 20, ascent 12 and descent 4 give 10 +
    // 4 = 14. Rounding puts the baseline on a whole pixel, and the byline uses it too, whatever
    // its own height.
    const float baseline = static_cast<float> (juce::roundToInt (row / 2.0f + (nf.getAscent() - nf.getDescent()) / 2.0f));
    const float nameWidth = glyphWidth (name, nf);
    // One line each, its first glyph's left edge on the given x, on the shared baseline.
    auto line = [&g, baseline] (const juce::String& text, const juce::Font& font, float x) {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        if (glyphs.getNumGlyphs() == 0)
            return;
        // Subtracting the first glyph's left edge removes its side bearing. That reads glyph 0, so
        // empty text has to return before this.
        glyphs.draw (g, juce::AffineTransform::translation (x - glyphs.getGlyph (0).getLeft(), baseline));
    };
    g.setColour (hover ? juce::Colours::white : nameColour);
    line (name, nf, static_cast<float> (juce::roundToInt (l)));
    g.setColour (hover ? towardsWhite (lavender, 0.7692308) : lavender);
    // The same sum as in preferredWidth, which adds the byline's width and a margin of 8.
    line (byline, bylineFont(), l + nameWidth + 14.0f);
}
} // namespace tonewell
