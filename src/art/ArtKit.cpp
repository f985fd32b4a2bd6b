/*
 * Builds the art from small steps: some functions return a path, others paint a path or mark into
 * a graphics context, and two rewrite the pixels of a finished image. The painters work in layers,
 * so the order of their fills decides what stays visible. The pixel passes read premultiplied
 * ARGB, need an image of that format such as `blankImage` makes, and affect just what was painted
 * before them. No state is kept between calls, but most painters leave their last colour or
 * gradient set in the context.
 */
#include "art/ArtKit.h"

#include "editor/UiText.h"

#include <cmath>

namespace tonewell::art
{
juce::Rectangle<float> rect (face::StageBox b)
{
    return { b.x, b.y, b.width, b.height };
}

juce::Path circle (juce::Point<float> centre, float radius)
{
    juce::Path path;
    path.addEllipse (juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (centre));
    return path;
}

// For example, 10.3 units become 20.6 and then 21 pixels.
int twice (float units)
{
    return juce::roundToInt (units * artScale);
}

juce::Image blankImage (int width, int height)
{
    // A size of zero or less becomes one pixel, so the image is valid to draw into.
    return juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
}

void brushedFill (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom, float pitch,
                  float strength, juce::uint32 seed)
{
    const auto box = shape.getBounds();
    juce::Graphics::ScopedSaveState state (g);
    // The streaks below run past the shape on both sides; the clip trims them, and the saved state
    // lifts it again on return.
    g.reduceClipRegion (shape);
    g.setGradientFill (juce::ColourGradient (top, box.getX(), box.getY(), bottom, box.getX(), box.getBottom(), false));
    g.fillRect (box);

    juce::Random random ((juce::int64) seed);
    // `pitch` must be above zero, since it alone moves the loop towards the bottom edge.
    for (float y = box.getY(); y < box.getBottom(); y += pitch)
    {
        // Ranges from -strength to +strength: with 0.1, a draw of 0.75 gives 0.05, a white streak
        // at 5% opacity, and a draw of 0.25 gives the same in black.
        const float shade = (random.nextFloat() - 0.5f) * 2.0f * strength;
        g.setColour (shade > 0 ? juce::Colours::white.withAlpha (shade) : juce::Colours::black.withAlpha (-shade));
        // Streaks of varying length, as a brush leaves them.
        float x = box.getX() - random.nextFloat() * 200.0f;
        // Each row starts up to 200 units left of the box, so the streak ends do not line up at
        // the edge. Streaks are 60 to 480 units long with gaps of up to 80.
        while (x < box.getRight())
        {
            const float length = 60.0f + random.nextFloat() * 420.0f;
            g.fillRect (x, y, length, pitch);
            x += length + random.nextFloat() * 80.0f;
        }
    }
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, int amount, juce::uint32 seed)
{
    // From here on the area lies within the image, and the pixel coordinates below count from its
    // corner, not the image's.
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty() || amount <= 0)
        return;
    const juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                          juce::Image::BitmapData::readWrite);
    // The shifts below would keep a state of zero at zero for good; the added 1 makes seed 0 start
    // at 1.
    juce::uint32 state = seed * 2654435761u + 1u;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            // The generator steps before the transparency test, so a pixel's noise depends on its
            // place in the area and not on which other pixels are transparent.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int alpha = p->getAlpha();
            if (alpha == 0)
                continue;
            // An amount of 6 takes the remainder by 13, giving -6 to 6. The one value goes to all
            // three channels, which shifts brightness rather than hue.
            const int delta = (int) (state % (juce::uint32) (2 * amount + 1)) - amount;
            // The stored colours are already multiplied by alpha, so the noise is too: 6 at alpha
            // 128 becomes 3. For the same reason a channel may not exceed alpha, hence the clamp.
            const int scaled = delta * alpha / 255;
            auto clampTo = [alpha] (int v) { return (juce::uint8) juce::jlimit (0, alpha, v); };
            p->setARGB ((juce::uint8) alpha, clampTo (p->getRed() + scaled), clampTo (p->getGreen() + scaled),
                        clampTo (p->getBlue() + scaled));
        }
}

void recess (juce::Graphics& g, const juce::Path& shape, juce::Colour floor, float depth)
{
    const auto box = shape.getBounds();
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);
        g.setGradientFill (juce::ColourGradient (floor.darker (0.5f), box.getX(), box.getY(), floor.brighter (0.12f),
                                                 box.getX(), box.getBottom(), false));
        g.fillRect (box);
        // The shadow of the upper left lip, cast inwards.
        for (int i = 0; i < 4; ++i)
        {
            // Each stroke of the outline moves further down and right. Along the top left it lands
            // inside the clip and darkens the floor; along the bottom right it moves out and is
            // cut off. Depth 4 gives shifts of 1.4, 2.8, 4.2 and 5.6.
            const float step = depth * (float) (i + 1) * 0.35f;
            g.setColour (juce::Colours::black.withAlpha (0.16f));
            g.strokePath (shape, juce::PathStrokeType (depth * 0.9f), juce::AffineTransform::translation (step, step));
        }
    }
    // The lip: dark at the top left, lit at the bottom right.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), box.getX(), box.getY(),
                                             juce::Colours::white.withAlpha (0.42f), box.getRight(), box.getBottom(), false));
    // Stroked after the clip is lifted, so the outer half of the lip shows beyond the shape.
    g.strokePath (shape, juce::PathStrokeType (juce::jmax (1.0f, depth * 0.45f)));
}

void raised (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom, float depth)
{
    const auto box = shape.getBounds();
    // Three faint copies overlap most near the plate, which softens the shadow's far edge. At
    // depth 2 the furthest lies 3 units right and 4.8 down, so the drawing needs that much room
    // around the shape. The plate is filled afterwards and covers what lies under it.
    for (int i = 3; i >= 1; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        g.fillPath (shape, juce::AffineTransform::translation (depth * 0.5f * (float) i, depth * 0.8f * (float) i));
    }
    g.setGradientFill (juce::ColourGradient (top, box.getX(), box.getY(), bottom, box.getX(), box.getBottom(), false));
    g.fillPath (shape);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.55f), box.getX(), box.getY(),
                                             juce::Colours::black.withAlpha (0.5f), box.getRight(), box.getBottom(), false));
    g.strokePath (shape, juce::PathStrokeType (juce::jmax (0.8f, depth * 0.35f)));
}

void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    juce::ColourGradient gradient (colour, centre.x, centre.y, colour.withAlpha (0.0f), centre.x + radius, centre.y, true);
    // A straight fade would still have 65% of the opacity here; 55% makes the core fall off faster
    // and leaves a longer, fainter skirt.
    gradient.addColour (0.35, colour.withMultipliedAlpha (0.55f));
    g.setGradientFill (gradient);
    g.fillEllipse (juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (centre));
}

// Only the horizontal flags of the justification count; vertically the text is centred. Text wider
// than the box is not shrunk and runs over its edges. Text without visible glyphs gives an empty
// path, so the lettering functions then draw nothing.
juce::Path textPath (const juce::String& text, float height, juce::Rectangle<float> box, juce::Justification justification,
                     float tracking)
{
    const auto font = ui::font (height).withExtraKerningFactor (tracking);
    juce::GlyphArrangement glyphs;
    // Laid out with the baseline at y = 0, so capitals reach into negative y.
    glyphs.addLineOfText (font, text, 0, 0);
    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();
    if (bounds.isEmpty())
        return path;
    // Centred on the cap height, not the glyph box, so that lines of lettering align.
    const float capTop = -font.getAscent() * 0.72f, capHeight = font.getAscent() * 0.72f;
    float x = box.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = box.getCentreX() - bounds.getWidth() / 2;
    else if (justification.testFlags (juce::Justification::right))
        x = box.getRight() - bounds.getWidth();
    // Puts the baseline half a cap height below the centre: an ascent of 20 gives capitals of
    // 14.4, and a box centred at y = 50 gets its baseline at 57.2.
    const float y = box.getCentreY() - capHeight / 2 - capTop;
    // Subtracting the left edge of the ink makes the visible lettering, not the pen's start, meet
    // the box edge.
    path.applyTransform (juce::AffineTransform::translation (x - bounds.getX(), y));
    return path;
}

void engrave (juce::Graphics& g, const juce::String& text, float height, juce::Rectangle<float> box,
              juce::Justification justification, juce::Colour ink, juce::Colour lip, float tracking)
{
    const auto path = textPath (text, height, box, justification, tracking);
    const float step = juce::jmax (0.5f, height * 0.05f);
    g.setColour (lip);
    // Painted first and shifted down, so the ink on top leaves just a thin lower edge of it
    // showing. The shift is 5% of the height, but at least 0.5 so small text keeps its lip.
    g.fillPath (path, juce::AffineTransform::translation (0, step));
    g.setColour (ink);
    g.fillPath (path);
}

void emboss (juce::Graphics& g, const juce::String& text, float height, juce::Rectangle<float> box,
             juce::Justification justification, juce::Colour ink, float tracking)
{
    const auto path = textPath (text, height, box, justification, tracking);
    const float step = juce::jmax (0.5f, height * 0.06f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillPath (path, juce::AffineTransform::translation (step * 0.5f, step));
    g.setColour (ink);
    g.fillPath (path);
}

void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (head.translated (radius * 0.15f, radius * 0.25f).expanded (radius * 0.1f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6e2da), head.getX(), head.getY(), juce::Colour (0xff4a463f),
                                             head.getRight(), head.getBottom(), false));
    g.fillEllipse (head);
    juce::Path slot;
    slot.addRectangle (-radius * 0.8f, -radius * 0.13f, radius * 1.6f, radius * 0.26f);
    // The slot is built around the origin, so it must turn before it moves to the centre; the
    // other way round it would swing away from the head. Angle 0 leaves it horizontal.
    const auto turn = juce::AffineTransform::rotation (slotAngle).translated (centre);
    g.setColour (juce::Colour (0xff1d1b18));
    g.fillPath (slot, turn);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawEllipse (head.reduced (radius * 0.08f), radius * 0.1f);
}

void arcTicks (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, int count, int major,
               float length, float width, juce::Colour colour)
{
    g.setColour (colour);
    for (int i = 0; i < count; ++i)
    {
        // Both end angles get a tick: 11 ticks from -2.5 to 2.5 put number 5 at 0. A single tick
        // sits at `from`, which also avoids dividing by zero.
        const float t = count > 1 ? (float) i / (float) (count - 1) : 0.0f;
        const float angle = from + (to - from) * t;
        // Counted from the first tick: 11 ticks with `major` 5 lengthen numbers 0, 5 and 10. Zero
        // or less turns long ticks off and keeps the remainder from dividing by zero.
        const bool isMajor = major > 0 && i % major == 0;
        // All ticks end on the radius; the longer ones reach further inwards.
        const float inner = radius - (isMajor ? length * 1.7f : length);
        const auto a = centre.getPointOnCircumference (inner, angle), b = centre.getPointOnCircumference (radius, angle);
        g.drawLine ({ a, b }, isMajor ? width * 1.6f : width);
    }
}

void turnedDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour light, juce::Colour dark,
                 juce::uint32 seed)
{
    const auto disc = juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (centre);
    juce::ColourGradient gradient (light, centre.x - radius * 0.45f, centre.y - radius * 0.55f, dark, centre.x + radius * 0.9f,
                                   centre.y + radius * 0.9f, true);
    g.setGradientFill (gradient);
    g.fillEllipse (disc);
    juce::Random random ((juce::int64) seed);
    // Rings step inwards by 2.5% of the radius, but at least 0.6 units, so small discs are not
    // crowded: radius 40 steps by 1 from 38.4. Changing the random draws per ring changes all
    // rings after it.
    for (float r = radius * 0.96f; r > radius * 0.05f; r -= juce::jmax (0.6f, radius * 0.025f))
    {
        const float shade = random.nextFloat() * 0.14f;
        g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (shade));
        g.drawEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (centre), juce::jmax (0.4f, radius * 0.012f));
    }
    // Turned metal throws two bright wedges across the disc.
    for (float angle : { -0.75f, 2.39f })
    {
        juce::Path wedge;
        wedge.addPieSegment (disc, angle - 0.22f, angle + 0.22f, 0.0f);
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.fillPath (wedge);
    }
}

juce::Path roundedBox (juce::Rectangle<float> box, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (box, corner);
    return path;
}

juce::Path outline (const juce::Point<float>* points, int count)
{
    juce::Path path;
    // The points must follow the outline in order; the last is joined back to the first. A count
    // of zero gives an empty path.
    for (int i = 0; i < count; ++i)
        i == 0 ? path.startNewSubPath (points[i]) : path.lineTo (points[i]);
    path.closeSubPath();
    return path;
}

void applyLight (juce::Image& image, LightFactors top, LightFactors bottom)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const int height = image.getHeight();
    for (int y = 0; y < height; ++y)
    {
        // An image one row high takes the `top` factors, without a division by zero.
        const float t = height > 1 ? (float) y / (float) (height - 1) : 0.0f;
        const float r = top.red + (bottom.red - top.red) * t, gr = top.green + (bottom.green - top.green) * t,
                    b = top.blue + (bottom.blue - top.blue) * t;
        // Factors become whole 256ths, so 1.0 is 256 and returns a channel exactly, while 1.25 is
        // 320 and turns 100 into 125.
        const int fr = (int) std::lround (r * 256), fg = (int) std::lround (gr * 256), fb = (int) std::lround (b * 256);
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const int alpha = p->getAlpha();
            if (alpha == 0)
                continue;
            // Premultiplied colour can be scaled as it stands, but must stay within alpha: 120 at
            // alpha 128 with a factor of 1.25 gives 150 and is held at 128.
            auto lit = [alpha] (int c, int f) { return (juce::uint8) juce::jlimit (0, alpha, (c * f) >> 8); };
            p->setARGB ((juce::uint8) alpha, lit (p->getRed(), fr), lit (p->getGreen(), fg), lit (p->getBlue(), fb));
        }
    }
}

juce::Rectangle<float> inset (juce::Rectangle<float> box, float fraction)
{
    // The fraction comes off every side, so 0.1 turns 200 by 100 into 160 by 80, and 0.5 leaves no
    // area.
    return box.reduced (box.getWidth() * fraction, box.getHeight() * fraction);
}
} // namespace tonewell::art
