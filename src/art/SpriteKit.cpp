/*
 * Paints the controls of an amp face into images, each layer over the one before: shadow first
 * where there is one, then body, detail and outline. Each sprite function starts from blankImage,
 * draws with its own Graphics and returns the image, so calls share no state. Most measures are
 * fractions of the pixel size, while some fine lines keep a fixed width in pixels. The state flags
 * move or recolour parts inside an image of unchanged size, so the two states of a control can be
 * swapped in place.
 */
#include "art/SpriteKit.h"

#include "art/ArtKit.h"

#include <cmath>

namespace tonewell::art
{
namespace
{
juce::Point<float> centreOf (const juce::Image& image)
{
    return { (float) image.getWidth() * 0.5f, (float) image.getHeight() * 0.5f };
}

void softShadow (juce::Graphics& g, juce::Rectangle<float> shape, float corner, float spread)
{
    // The four translucent shapes overlap, so their alphas pile up inwards: 0.09 at the outer
    // edge, about 0.31 where all four lie (1 - 0.91^4). With a spread of 10 the widest grows by 14
    // on each side and all drop by 6, so the shadow reaches 20 below the shape but only 8 above
    // it.
    for (int i = 4; i >= 1; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.09f));
        g.fillRoundedRectangle (shape.expanded (spread * (float) i * 0.35f).translated (0, spread * 0.6f), corner + spread * (float) i * 0.35f);
    }
}

// The grip's outline: a rounded bar across the top on a shaft with a collar at the foot.
juce::Path gripOutline (float width, float height)
{
    juce::Path path;
    const float barHeight = height * 0.3f, shaft = width * 0.16f;
    path.addRoundedRectangle (width * 0.1f, height * 0.08f, width * 0.8f, barHeight, barHeight * 0.5f);
    // The shaft starts inside the bar and ends where the collar begins, so the parts join without
    // a gap: at height 100 the bar covers 8 to 38, the shaft 26 to 70 and the collar 70 to 80.
    path.addRectangle (width * 0.5f - shaft / 2, height * 0.08f + barHeight * 0.6f, shaft, height * 0.62f - barHeight * 0.6f);
    path.addRoundedRectangle (width * 0.3f, height * 0.7f, width * 0.4f, height * 0.1f, height * 0.03f);
    return path;
}
} // namespace

// The fill is the share of the image that the skirt's diameter takes: size 200 with fill 0.8 gives
// r = 80 and leaves 20 pixels on each side for the shadow. At 1 the skirt touches the image's
// edges and the shadow is cut off there.
juce::Image knobSprite (int size, float fill, SpriteColours colours, juce::uint32 seed, bool ribbed)
{
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    const auto c = centreOf (image);
    const float r = (float) size * fill * 0.5f;
    glow (g, c.translated (r * 0.03f, r * 0.06f), r * 1.02f, juce::Colours::black.withAlpha (0.75f));

    // The skirt.
    const auto skirt = juce::Rectangle<float> (2 * r, 2 * r).withCentre (c);
    g.setGradientFill (juce::ColourGradient (colours.dark.brighter (0.35f), skirt.getX(), skirt.getY(), colours.dark.darker (0.7f),
                                             skirt.getRight(), skirt.getBottom(), false));
    g.fillEllipse (skirt);
    if (ribbed)
    {
        const int ribs = 72;
        for (int i = 0; i < ribs; ++i)
        {
            const float angle = juce::MathConstants<float>::twoPi * (float) i / (float) ribs;
            // JUCE measures the angle clockwise from the top, so the ribs are brightest at -0.8
            // radians, about 46 degrees left of the top, where the skirt's gradient is light too.
            // Squaring narrows the highlight: the alpha is 0.05 at lit 0, 0.125 at 0.5 and 0.35 at
            // 1.
            const float lit = 0.5f + 0.5f * std::cos (angle + 0.8f);
            g.setColour (juce::Colours::white.withAlpha (0.05f + 0.3f * lit * lit));
            g.drawLine ({ c.getPointOnCircumference (r * 0.8f, angle), c.getPointOnCircumference (r * 0.99f, angle) }, r * 0.018f + 0.6f);
        }
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (skirt, juce::jmax (1.0f, r * 0.02f));

    // The cap.
    const float capRadius = r * 0.74f;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // This shadow has a radius of 0.77r and sits 0.04r low, so it shows 0.07r below the cap and
    // disappears behind it at the top. It has to be drawn before the disc.
    g.fillEllipse (juce::Rectangle<float> (2 * capRadius, 2 * capRadius).withCentre (c.translated (0, r * 0.04f)).expanded (r * 0.03f));
    turnedDisc (g, c, capRadius, colours.light, colours.dark, seed);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.7f), c.x - capRadius, c.y - capRadius,
                                             juce::Colours::black.withAlpha (0.6f), c.x + capRadius, c.y + capRadius, false));
    g.drawEllipse (juce::Rectangle<float> (2 * capRadius, 2 * capRadius).withCentre (c), juce::jmax (1.0f, r * 0.025f));
    // A small recessed centre.
    const float hub = capRadius * 0.18f;
    g.setColour (colours.dark.darker (0.5f).withAlpha (0.7f));
    g.fillEllipse (juce::Rectangle<float> (2 * hub, 2 * hub).withCentre (c));
    return image;
}

juce::Image socketSprite (int size, SpriteColours colours)
{
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    const auto c = centreOf (image);
    const float outer = (float) size * 0.44f, inner = outer * 0.8f;
    juce::Path ring;
    ring.addEllipse (juce::Rectangle<float> (2 * outer, 2 * outer).withCentre (c));
    raised (g, ring, colours.light, colours.dark, outer * 0.05f);
    // Fine knurl on the collar.
    for (int i = 0; i < 120; ++i)
    {
        // One line every 3 degrees, kept clear of the edges of both the collar and the well.
        const float angle = juce::MathConstants<float>::twoPi * (float) i / 120.0f;
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.drawLine ({ c.getPointOnCircumference (inner * 1.03f, angle), c.getPointOnCircumference (outer * 0.97f, angle) }, 0.8f);
    }
    juce::Path well;
    well.addEllipse (juce::Rectangle<float> (2 * inner, 2 * inner).withCentre (c));
    recess (g, well, colours.dark.darker (0.8f), inner * 0.08f);
    return image;
}

juce::Image keySprite (int width, int height, SpriteColours colours, bool down)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const float side = (float) juce::jmin (width, height) * 0.78f, corner = side * 0.16f;
    auto cap = juce::Rectangle<float> (side, side).withCentre (centreOf (image));
    // Drawn before the cap is moved, so the shadow stays in place when the key goes down and only
    // gets tighter.
    softShadow (g, cap, corner, side * (down ? 0.03f : 0.05f));
    if (down)
        cap = cap.reduced (side * 0.015f).translated (0, side * 0.02f);
    const auto path = roundedBox (cap, corner);
    raised (g, path, down ? colours.body.darker (0.2f) : colours.body.brighter (0.35f), colours.body.darker (down ? 0.9f : 0.6f),
            side * 0.03f);
    // The dished top.
    const auto top = cap.reduced (side * 0.12f);
    // Dark at the top and light at the bottom reverses the shading of a raised surface lit from
    // above, which makes the top look hollow. The rectangle comes from the moved cap, so it sinks
    // with the key.
    g.setGradientFill (juce::ColourGradient (colours.body.darker (0.3f), top.getX(), top.getY(), colours.body.brighter (0.25f),
                                             top.getX(), top.getBottom(), false));
    g.fillRoundedRectangle (top, corner * 0.7f);
    if (down)
    {
        glow (g, top.getCentre(), side * 0.45f, colours.accent.withAlpha (0.55f));
        g.setColour (colours.accent.withAlpha (0.8f));
        g.drawRoundedRectangle (top, corner * 0.7f, side * 0.025f);
    }
    return image;
}

juce::Image roundKeySprite (int size, SpriteColours colours, bool down)
{
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    const auto c = centreOf (image);
    const float bezel = (float) size * 0.42f, dome = bezel * 0.76f;
    glow (g, c.translated (0, bezel * 0.04f), bezel * 1.04f, juce::Colours::black.withAlpha (0.7f));
    juce::Path ring;
    ring.addEllipse (juce::Rectangle<float> (2 * bezel, 2 * bezel).withCentre (c));
    raised (g, ring, colours.light, colours.dark, bezel * 0.04f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // The dark seat has 0.81 of the bezel's radius and the lens 0.76. A pressed lens moves down by
    // 0.03, less than the 0.05 gap, so it stays inside the seat with a thin dark line left below
    // it.
    g.fillEllipse (juce::Rectangle<float> (2 * dome, 2 * dome).withCentre (c).expanded (bezel * 0.05f));

    const auto lens = juce::Rectangle<float> (2 * dome, 2 * dome).withCentre (c.translated (0, down ? bezel * 0.03f : 0.0f));
    const auto base = down ? colours.accent : colours.accent.darker (1.6f).withMultipliedSaturation (0.8f);
    // A radial gradient reaches its end colour at the distance between its two points, here about
    // 1.9 dome radii. The highlight sits up and to the left, and the far rim, about 1.5 radii
    // away, stops short of the darkest colour.
    juce::ColourGradient gradient (down ? base.brighter (0.9f) : base.brighter (0.5f), c.x - dome * 0.3f, c.y - dome * 0.4f,
                                   base.darker (0.8f), c.x + dome, c.y + dome, true);
    g.setGradientFill (gradient);
    g.fillEllipse (lens);
    if (down)
        glow (g, c, dome * 1.15f, colours.accent.withAlpha (0.45f));
    // The glass's specular.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.6f), lens.getX(), lens.getY(),
                                             juce::Colours::white.withAlpha (0.0f), lens.getX(), lens.getCentreY(), false));
    // After the trims this ellipse ends at the lens's centre line, just where the gradient reaches
    // zero alpha, so the reflection shows no lower edge.
    g.fillEllipse (lens.reduced (dome * 0.22f, dome * 0.1f).withTrimmedBottom (dome * 0.9f));
    return image;
}

juce::Image toggleSprite (int width, int height, SpriteColours colours, bool up)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const float w = (float) width, h = (float) height;
    // The two positions mirror each other about the middle of the image. The nut and the tip are
    // sized from the width alone, so the image must be about 1.2 times as tall as it is wide for
    // the tip, 0.19w in radius and centred 0.16h from the edge, to fit.
    const float nutY = up ? h * 0.7f : h * 0.3f, tipY = up ? h * 0.16f : h * 0.84f;
    const auto nut = juce::Rectangle<float> (w * 0.56f, w * 0.56f).withCentre ({ w * 0.5f, nutY });
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (nut.translated (0, w * 0.04f).expanded (w * 0.04f));
    g.setGradientFill (juce::ColourGradient (colours.light, nut.getX(), nut.getY(), colours.dark, nut.getRight(), nut.getBottom(), false));
    g.fillEllipse (nut);
    // The bat: a tapered chrome lever with a round tip.
    juce::Path bat;
    const float root = w * 0.13f, tip = w * 0.19f;
    bat.startNewSubPath (w * 0.5f - root, nutY);
    bat.lineTo (w * 0.5f - tip, tipY);
    bat.lineTo (w * 0.5f + tip, tipY);
    bat.lineTo (w * 0.5f + root, nutY);
    bat.closeSubPath();
    bat.addEllipse (juce::Rectangle<float> (2 * tip, 2 * tip).withCentre ({ w * 0.5f, tipY }));
    g.setGradientFill (juce::ColourGradient (colours.dark, w * 0.3f, 0, colours.light.brighter (0.4f), w * 0.52f, 0, false));
    g.fillPath (bat);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (bat, juce::PathStrokeType (0.8f));
    return image;
}

juce::Image capSprite (int width, int height, SpriteColours colours, bool lit, bool across)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const float w = (float) width, h = (float) height;
    const auto cap = juce::Rectangle<float> (w * 0.88f, h * 0.76f).withCentre (centreOf (image));
    const float corner = juce::jmin (cap.getWidth(), cap.getHeight()) * 0.18f;
    softShadow (g, cap, corner, juce::jmin (w, h) * 0.04f);
    raised (g, roundedBox (cap, corner), colours.body.brighter (0.4f), colours.body.darker (0.7f), juce::jmin (w, h) * 0.03f);
    // Grip ridges across the direction of travel.
    const int ridges = 7;
    // Starting at 1 gives six grooves between seven equal strips, with none on the cap's edge.
    // Because seven is odd, no groove runs through the middle, where the index line goes: the
    // nearest are at 3/7 and 4/7.
    for (int i = 1; i < ridges; ++i)
    {
        const float t = (float) i / (float) ridges;
        if (across)
        {
            const float x = cap.getX() + cap.getWidth() * t;
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.drawLine (x, cap.getY() + corner, x, cap.getBottom() - corner, 1.2f);
            // A light line right beside the dark one makes the groove look cut into the cap. Both
            // keep their pixel widths at any sprite size.
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            g.drawLine (x + 1.2f, cap.getY() + corner, x + 1.2f, cap.getBottom() - corner, 0.8f);
        }
        else
        {
            const float y = cap.getY() + cap.getHeight() * t;
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.drawLine (cap.getX() + corner, y, cap.getRight() - corner, y, 1.2f);
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            g.drawLine (cap.getX() + corner, y + 1.2f, cap.getRight() - corner, y + 1.2f, 0.8f);
        }
    }
    // The index line, lit on the light caps.
    const auto index = across ? juce::Rectangle<float> (juce::jmax (2.0f, w * 0.05f), cap.getHeight() * 0.86f).withCentre (cap.getCentre())
                              : juce::Rectangle<float> (cap.getWidth() * 0.9f, juce::jmax (2.0f, h * 0.09f)).withCentre (cap.getCentre());
    // The halo goes under the line, or it would tint it. Its three shapes add up to an alpha of
    // about 0.36 next to the line (1 - 0.86^3) and thin out to 0.14 at the edge, 4.5 pixels away.
    if (lit)
        for (int i = 3; i >= 1; --i)
        {
            g.setColour (colours.accent.withAlpha (0.14f));
            g.fillRoundedRectangle (index.expanded ((float) i * 1.5f), juce::jmin (index.getWidth(), index.getHeight()) * 0.5f + (float) i);
        }
    g.setColour (lit ? colours.accent.brighter (0.3f) : colours.light.withAlpha (0.85f));
    g.fillRoundedRectangle (index, juce::jmin (index.getWidth(), index.getHeight()) * 0.5f);
    return image;
}

juce::Rectangle<float> lampBezel (juce::Rectangle<float> area)
{
    const float w = area.getWidth(), h = area.getHeight(), side = juce::jmin (w, h) * 0.8f;
    // An area of 160 by 100 is not yet wide and gets a disc of 80; one of 200 by 100 gets a
    // capsule of 180 by 76. Tall areas get a disc as well. lampSprite repeats this test to choose
    // its corners, so the 1.6 has to change in both places.
    const bool wide = w > h * 1.6f;
    return juce::Rectangle<float> (wide ? w * 0.9f : side, wide ? h * 0.76f : side).withCentre (area.getCentre());
}

juce::Image lampSprite (int width, int height, SpriteColours colours, bool lit)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const float w = (float) width, h = (float) height;
    const bool wide = w > h * 1.6f;
    const auto bezel = lampBezel (image.getBounds().toFloat());
    const float corner = wide ? bezel.getHeight() * 0.5f : bezel.getWidth() * 0.5f;
    softShadow (g, bezel, corner, juce::jmin (w, h) * 0.04f);
    raised (g, roundedBox (bezel, corner), colours.light, colours.dark, juce::jmin (w, h) * 0.03f);
    const auto lens = bezel.reduced (juce::jmin (bezel.getWidth(), bezel.getHeight()) * 0.16f);
    const float lensCorner = wide ? lens.getHeight() * 0.5f : lens.getWidth() * 0.5f;
    // JUCE's darker (x) divides the colour channels by 1 + x: a lit lens goes from about 45
    // percent of the accent at its centre towards 25 percent, an unlit one from 24 towards 17.
    g.setGradientFill (juce::ColourGradient (colours.accent.darker (lit ? 1.2f : 3.2f), lens.getCentreX(), lens.getCentreY(),
                                             colours.accent.darker (lit ? 3.0f : 5.0f), lens.getRight(), lens.getBottom(), true));
    g.fillRoundedRectangle (lens, lensCorner);
    // Fresnel ribs and the glass's reflection.
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // The minimum step of 3 pixels keeps the ribs apart on small lamps and ensures that x
    // advances.
    for (float x = lens.getX() + 3; x < lens.getRight(); x += juce::jmax (3.0f, lens.getHeight() * 0.18f))
        g.drawLine (x, lens.getY() + 1, x, lens.getBottom() - 1, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.45f), lens.getX(), lens.getY(),
                                             juce::Colours::white.withAlpha (0.0f), lens.getX(), lens.getCentreY(), false));
    g.fillRoundedRectangle (lens.reduced (lens.getWidth() * 0.08f, lens.getHeight() * 0.08f).withTrimmedBottom (lens.getHeight() * 0.45f),
                            lensCorner * 0.6f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (lens, lensCorner, 1.0f);
    return image;
}

juce::Image gripSprite (int width, int height, SpriteColours colours)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const float w = (float) width, h = (float) height;
    const auto path = gripOutline (w, h);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (path, juce::AffineTransform::translation (w * 0.02f, h * 0.03f));
    g.setGradientFill (juce::ColourGradient (colours.light.brighter (0.3f), 0, h * 0.08f, colours.dark, 0, h * 0.8f, false));
    g.fillPath (path);
    // Chrome: a bright band along the bar and the shaft.
    juce::ColourGradient band (juce::Colours::white.withAlpha (0.0f), w * 0.38f, 0, juce::Colours::white.withAlpha (0.0f), w * 0.62f, 0, false);
    // The band is clear at both ends and brightest 35 percent of the way along, at 0.464w, so the
    // streak runs just left of the middle of the shaft, which spans 0.42w to 0.58w. Outside the
    // band the metal beneath is unchanged.
    band.addColour (0.35, juce::Colours::white.withAlpha (0.55f));
    g.setGradientFill (band);
    g.fillPath (path);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.55f), 0, h * 0.09f, juce::Colours::white.withAlpha (0.0f), 0,
                                             h * 0.22f, false));
    g.fillRoundedRectangle (w * 0.14f, h * 0.1f, w * 0.72f, h * 0.1f, h * 0.05f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (path, juce::PathStrokeType (1.0f));
    return image;
}

// The shape is carried by the alpha alone, in plain white. It comes from gripOutline, as in
// gripSprite, so at the same width and height the mask lies exactly on the grip.
juce::Image glowMaskSprite (int width, int height)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const float w = (float) width, h = (float) height;
    const auto path = gripOutline (w, h);
    for (int i = 6; i >= 1; --i)
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        // A stroke is centred on the outline, so half its width falls outside: with a shorter side
        // of 100 the widest is 10.8 and reaches 5.4 pixels out. Together the six build up to about
        // 0.47 at the outline (1 - 0.9^6).
        g.strokePath (path, juce::PathStrokeType ((float) i * juce::jmin (w, h) * 0.018f, juce::PathStrokeType::curved));
    }
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.fillPath (path);
    return image;
}
} // namespace tonewell::art
