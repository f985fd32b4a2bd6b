/*
 * Draws control sprites into transparent ARGB images, each from the back to the front: a shadow or
 * glow, the shaded body, then fine lines and highlights. The sizes follow from the one length the
 * caller passes, apart from fixed margins, corner and line widths. Nothing is random or read from
 * outside, so equal arguments give equal pictures. The functions share no state.
 */
#include "devtools/FaceArt.h"

#include <cmath>

namespace tonewell::devtools::faceart
{
juce::Image knob (int size)
{
    // The margin is 8 percent of the size and gives the shadow room to fade. At size 120 it is
    // 9.6, which leaves a body 100.8 across.
    const float s = (float) size, m = 0.08f * s;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto body = juce::Rectangle<float> (m, m, s - 2.0f * m, s - 2.0f * m);
    const auto c = body.getCentre();

    // Drop shadow under the knob, then a knurled skirt of alternating ridges.
    juce::Path disc;
    disc.addEllipse (body);
    juce::DropShadow (juce::Colour (0xcc000000), (int) (0.06f * s), { 0, (int) (0.03f * s) }).drawForPath (g, disc);
    // Each of the 48 ridges covers 7.5 degrees of the full turn.
    const int ridges = 48;
    for (int i = 0; i < ridges; ++i)
    {
        const float a0 = juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        juce::Path ridge;
        ridge.addPieSegment (body, a0, a0 + juce::MathConstants<float>::twoPi / (float) ridges, 0.0f);
        // The light swings once between 0 and 1 around the skirt. Even ridges take 0.7 of it and
        // odd ones 0.35, and that contrast is what makes the ridges visible.
        const float light = 0.5f + 0.5f * std::cos (a0 + 2.4f);
        g.setColour (juce::Colour (0xff1b1a22).interpolatedWith (juce::Colour (0xff8d8a9c), (i % 2 == 0 ? 0.7f : 0.35f) * light));
        g.fillPath (ridge);
    }
    // Brushed top with a conical sheen and a bevel.
    const auto top = body.reduced (0.12f * body.getWidth());
    // The shading runs from the upper left to the lower right of the top, which is 76 percent as
    // wide as the body.
    juce::ColourGradient brushed (juce::Colour (0xffc9c6d6), c.x - 0.3f * top.getWidth(), c.y - 0.35f * top.getHeight(),
                                  juce::Colour (0xff2a2833), c.x + 0.35f * top.getWidth(), c.y + 0.4f * top.getHeight(), false);
    brushed.addColour (0.45, juce::Colour (0xff77748a));
    g.setGradientFill (brushed);
    g.fillEllipse (top);
    // Eight faint rings, each inset by another twentieth of the width. The last is inset by 8/20,
    // so a disc a fifth of the width across stays free of rings.
    for (int r = 1; r < 9; ++r)
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.drawEllipse (top.reduced ((float) r * top.getWidth() / 20.0f), 0.6f);
    }
    g.setColour (juce::Colour (0xaa0b0a10));
    g.drawEllipse (top, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawEllipse (top.reduced (1.5f), 0.8f);
    return image;
}

juce::Image plate (int length)
{
    // The image adds 6 pixels around the body for the shadow. A length of 46 gives a body 17.48
    // high and an image of 58 by 29.
    const float L = (float) length, h = 0.38f * L, m = 6.0f;
    juce::Image image (juce::Image::ARGB, length + 12, (int) h + 12, true);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (m, m, L, h);
    juce::Path p;
    p.addRoundedRectangle (body, 0.3f * h);
    juce::DropShadow (juce::Colour (0xcc000000), 5, { 0, 2 }).drawForPath (g, p);
    juce::ColourGradient metal (juce::Colour (0xffdedbe8), body.getX(), body.getY(), juce::Colour (0xff3b3946), body.getX(), body.getBottom(), false);
    metal.addColour (0.5, juce::Colour (0xff8e8a9e));
    g.setGradientFill (metal);
    g.fillPath (p);
    // A lit groove across the middle marks the plate's centre line.
    g.setColour (juce::Colour (0xff141219));
    // The dark slot is 3 wide and the light line laid over it is 1.2 wide and shorter, so a dark
    // border stays around the line.
    g.fillRoundedRectangle (body.getCentreX() - 1.5f, body.getY() + 0.18f * h, 3.0f, 0.64f * h, 1.5f);
    g.setColour (juce::Colour (0xffb9a6ff));
    g.fillRoundedRectangle (body.getCentreX() - 0.6f, body.getY() + 0.22f * h, 1.2f, 0.56f * h, 0.6f);
    g.setColour (juce::Colour (0xcc0b0a10));
    g.strokePath (p, juce::PathStrokeType (1.0f));
    return image;
}

juce::Image faderCap (int width)
{
    // A width of 44 gives a cap 24.2 high in an image of 56 by 36.
    const float w = (float) width, h = 0.55f * w, m = 6.0f;
    juce::Image image (juce::Image::ARGB, width + 12, (int) h + 12, true);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (m, m, w, h);
    juce::Path p;
    p.addRoundedRectangle (body, 4.0f);
    juce::DropShadow (juce::Colour (0xdd000000), 6, { 0, 3 }).drawForPath (g, p);
    juce::ColourGradient metal (juce::Colour (0xff4a4756), body.getX(), body.getY(), juce::Colour (0xff15141b), body.getX(), body.getBottom(), false);
    // Two stops this close together make a sharp change from light to dark at the middle of the
    // cap instead of a slow fade.
    metal.addColour (0.48, juce::Colour (0xff2c2a35));
    metal.addColour (0.52, juce::Colour (0xff0d0c12));
    g.setGradientFill (metal);
    g.fillPath (p);
    // Each rib is a light line with a dark one a pixel below, which reads as an edge. The third
    // pair falls at the middle, where the orange stripe is painted later.
    for (int i = 1; i < 6; ++i)
    {
        const float y = body.getY() + (float) i * h / 6.0f;
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.drawHorizontalLine ((int) y, body.getX() + 3.0f, body.getRight() - 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawHorizontalLine ((int) y + 1, body.getX() + 3.0f, body.getRight() - 3.0f);
    }
    g.setColour (juce::Colour (0xffff8a3d));
    g.fillRect (body.getX() + 2.0f, body.getCentreY() - 1.0f, w - 4.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawRoundedRectangle (body.reduced (0.5f), 4.0f, 1.0f);
    return image;
}

juce::Image lamp (int size, juce::Colour colour)
{
    const float s = (float) size;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto c = juce::Point<float> (s / 2.0f, s / 2.0f);
    // The glow reaches zero alpha at half the size, which is the image's edge, so no rim shows.
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.55f), c, colour.withAlpha (0.0f), c + juce::Point<float> (s / 2.0f, 0.0f), true));
    g.fillEllipse (0.0f, 0.0f, s, s);
    // The bright centre sits a little up and to the left of the lamp's own centre, which makes the
    // core look round.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, c - juce::Point<float> (0.06f * s, 0.08f * s), colour,
                                             c + juce::Point<float> (0.18f * s, 0.0f), true));
    g.fillEllipse (juce::Rectangle<float> (0.36f * s, 0.36f * s).withCentre (c));
    return image;
}
} // namespace tonewell::devtools::faceart
