/*
 * Draws a round key from back to front, and builds wide keys from one round key rendered off
 * screen. The wide form takes its pixel size from keyFittedSide, draws the key once with drawKey,
 * then places the slices that keyFittedPieces lays out. Both forms therefore share the same
 * drawing and the same press and light behaviour.
 */
#include "face/KeyDrawing.h"

#include "face/FaceColours.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
namespace
{
juce::Rectangle<float> circle (juce::Point<float> c, float diameter)
{
    return juce::Rectangle<float> (diameter, diameter).withCentre (c);
}
} // namespace

void drawKey (juce::Graphics& g, juce::Rectangle<float> box, float press, float lit)
{
    press = std::clamp (press, 0.0f, 1.2f);
    lit = std::clamp (lit, 0.0f, 1.0f);
    // Sizes below are in fortieths of the shorter side. An 80-pixel box gives u = 2: a 68-pixel
    // bezel, a 56-pixel well, a 50-pixel ring and a 40-pixel cap.
    const float u = std::min (box.getWidth(), box.getHeight()) / 40.0f;
    const auto c = box.getCentre();

    const auto bezel = circle (c, 34.0f * u);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8f8c9c), c + juce::Point<float> (-6.0f * u, -9.0f * u),
                                             juce::Colour (0xff1e1d25), c + juce::Point<float> (8.0f * u, 12.0f * u), true));
    g.fillEllipse (bezel);

    g.setColour (juce::Colour (0xff07060a));
    g.fillEllipse (bezel.reduced (3.0f * u));

    const auto ringBox = bezel.reduced (4.5f * u);
    if (lit > 0.01f)
    {
        juce::Path ring;
        ring.addEllipse (ringBox);
        // The glow goes down before the ring so that the ring's edge stays crisp. The radius is
        // kept at 1 or more because DropShadow requires a positive one.
        juce::DropShadow (colours::withAlpha (colours::violet, lit * 0.9f), std::max (1, (int) std::lround (7.0f * u)), {})
            .drawForPath (g, ring);
    }
    g.setColour (colours::violet.interpolatedWith (juce::Colour (0xff2a2140), 1.0f - lit));
    g.drawEllipse (ringBox, 1.8f * u);

    // A full press of 1 shrinks the cap from 20 to 18 units and moves it down 0.8 units.
    const float D = 20.0f * u * (1.0f - 0.1f * press);
    const auto cc = c + juce::Point<float> (0.0f, 0.8f * u * press);
    const auto cap = circle (cc, D);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9b5c6).interpolatedWith (juce::Colour (0xff6c6878), press / 2.0f),
                                             cc + juce::Point<float> (-3.0f * u, -4.0f * u), juce::Colour (0xff24222c),
                                             cc + juce::Point<float> (5.0f * u, 6.0f * u), true));
    g.fillEllipse (cap);

    if (lit > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (colours::withAlpha (colours::lilac, lit * 0.75f), cc,
                                                 colours::violet.withAlpha ((juce::uint8) 0), cc + juce::Point<float> (D / 2.0f, 0.0f),
                                                 true));
        g.fillEllipse (cap);
    }

    g.setColour (juce::Colour (0xff0b0a10));
    g.drawEllipse (cap, 1.0f);
}

int keyFittedSide (float height, float pixelScale)
{
    const int n = (int) std::lround (std::max (pixelScale, 1.0f) * height);
    // The minimum of 8 keeps a tiny key from giving an empty image or an empty left half.
    return n < 9 ? 8 : n;
}

std::array<KeyPiece, 3> keyFittedPieces (juce::Rectangle<float> box, int n)
{
    // An odd n puts the spare column in the right half: 31 splits into 15 and 16.
    const int half = n / 2;
    const float h = box.getHeight();
    // The middle overlaps each half by 0.25 units to hide seams. For a 100 x 20 box at x = 0 the
    // pieces span 0 to 10, 9.75 to 90.25 and 90 to 100. The box must be wider than tall.
    return { KeyPiece { { 0, 0, half, n }, { box.getX(), box.getY(), h / 2.0f, h } },
             KeyPiece { { half, 0, 1, n }, { box.getX() + h / 2.0f - 0.25f, box.getY(), box.getWidth() - h + 0.5f, h } },
             KeyPiece { { half, 0, n - half, n }, { box.getRight() - h / 2.0f, box.getY(), h / 2.0f, h } } };
}

void drawKeyFitted (juce::Graphics& g, juce::Rectangle<float> box, float press, float lit)
{
    if (box.getHeight() >= box.getWidth())
    {
        drawKey (g, box, press, lit);
        return;
    }

    const int n = keyFittedSide (box.getHeight(), g.getInternalContext().getPhysicalPixelScaleFactor());
    juce::Image key (juce::Image::ARGB, n, n, true);
    {
        juce::Graphics kg (key);
        drawKey (kg, { 0.0f, 0.0f, (float) n, (float) n }, press, lit);
    }
    for (const auto& piece : keyFittedPieces (box, n))
    {
        const auto& s = piece.source;
        const auto& d = piece.destination;
        // Each slice is scaled from pixels to units before it is moved. With n = 40 and a height
        // of 20, the left 20 x 40 slice shrinks by half to 10 x 20.
        g.drawImageTransformed (key.getClippedImage (s),
                                juce::AffineTransform::scale (d.getWidth() / (float) s.getWidth(), d.getHeight() / (float) s.getHeight())
                                    .translated (d.getX(), d.getY()));
    }
}
} // namespace tonewell::face
