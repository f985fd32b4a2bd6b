/*
 * Renders the bellmark drawing into a brightness mask and stamps that mask in several colours to
 * look raised or cut. drawEmblemGlow and drawBadge paint their own backgrounds first and both end
 * in drawEmblemMark, which gets the mask from bellmarkMask. The parsed drawing and the latest mask
 * live in function statics, and the mask cache is changed without a lock, so calls must stay on
 * one thread.
 */
#include "face/MarkDrawing.h"

#include "BinaryData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace tonewell::face
{
namespace
{
// Parsed on the first call and kept until the program ends. The result is null when there is no
// data or it cannot be parsed, and that outcome is kept too, so callers must check.
const juce::Drawable* markDrawing()
{
    static const std::unique_ptr<juce::Drawable> drawing = [] {
        if (BinaryData::bellmark_svgSize <= 0)
            return std::unique_ptr<juce::Drawable>();
        return juce::Drawable::createFromImageData (BinaryData::bellmark_svg, (size_t) BinaryData::bellmark_svgSize);
    }();
    return drawing.get();
}

struct MaskCache
{
    // A negative scale matches no real request, so the first one builds a mask.
    float scale = -1.0f;
    juce::Rectangle<float> box;
    juce::Image mask;
};

MaskCache& maskCache()
{
    static MaskCache cache;
    return cache;
}

// Only the box's size matters here; the mask starts at the box's top left corner. A 20 x 10 box at
// scale 2 gives 40 x 20 pixels. A side that rounds below one pixel, or a missing drawing, gives a
// null image.
juce::Image makeMask (float scale, juce::Rectangle<float> box)
{
    const int W = juce::roundToInt (scale * box.getWidth()), H = juce::roundToInt (scale * box.getHeight());
    const auto* drawing = markDrawing();
    if (W < 1 || H < 1 || drawing == nullptr)
        return {};

    juce::Image rendered (juce::Image::ARGB, W, H, false);
    // On opaque black, brightness stands for coverage: a white part gives 255, its half-covered
    // edge about 128 and an empty area 0.
    rendered.clear (rendered.getBounds(), juce::Colours::black);
    {
        // The inner scope ends the drawing before the pixels are read below.
        juce::Graphics g (rendered);
        g.addTransform (juce::AffineTransform::scale (scale));
        const auto b = drawing->getDrawableBounds().transformedBy (drawing->getTransform());
        auto t = juce::AffineTransform();
        // Empty bounds would divide by zero, so such a drawing keeps the identity transform.
        if (! b.isEmpty())
        {
            // The smaller ratio keeps the proportions: bounds of 100 x 50 in a 20 x 20 box give
            // 0.2, so the mark is 20 x 10 and is moved down by 5 to centre it.
            const float k = std::min (box.getWidth() / b.getWidth(), box.getHeight() / b.getHeight());
            t = juce::AffineTransform::translation (-b.getX(), -b.getY())
                    .scaled (k)
                    .translated ((box.getWidth() - b.getWidth() * k) / 2.0f, (box.getHeight() - b.getHeight() * k) / 2.0f);
        }
        drawing->draw (g, 1.0f, t);
    }

    // Left uncleared because the loops write every pixel.
    juce::Image mask (juce::Image::SingleChannel, W, H, false);
    const juce::Image::BitmapData src (rendered, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (mask, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const auto c = src.getPixelColour (x, y);
            // The strongest channel counts, so a coloured part is not dimmed: (200, 50, 0) gives
            // 200.
            const int bright = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
            *dst.getPixelPointer (x, y) = (juce::uint8) bright;
        }
    return mask;
}

// The final argument makes the mask's alpha let the current fill through, so the caller must set
// the colour or gradient first. The scale maps mask pixels back to the box, 0.5 for a 40 pixel
// mask in a box 20 wide.
void fillMask (juce::Graphics& g, const juce::Image& mask, juce::Rectangle<float> box)
{
    if (g.isClipEmpty() || ! mask.isValid())
        return;
    g.drawImageTransformed (mask,
                            juce::AffineTransform::scale (box.getWidth() / (float) mask.getWidth(), box.getHeight() / (float) mask.getHeight())
                                .translated (box.getX(), box.getY()),
                            true);
}

// The badge's wear generator: a 48-bit-style linear congruence over 64 bits.
struct WearRandom
{
    uint64_t x;
    double next()
    {
        // The multiplication wraps at 64 bits, which unsigned arithmetic allows. Bits 16 to 47 of
        // the state become the fraction, capped just below 1.
        x = x * 0x5DEECE66DULL + 0xBULL;
        return std::min ((double) ((x >> 16) % 4294967296ULL) / 4294967296.0, 0.9999999);
    }
};
} // namespace

// Keeps one mask. The box is compared with its position, so a moved box or a second mark elsewhere
// renders again. A null result is cached as well. The returned image shares its pixels with the
// cache, so callers must not draw into it.
juce::Image bellmarkMask (float scale, juce::Rectangle<float> box)
{
    auto& cache = maskCache();
    if (std::abs (cache.scale - scale) <= 0.001f && cache.box == box)
        return cache.mask;
    cache.scale = scale;
    cache.box = box;
    cache.mask = makeMask (scale, box);
    return cache.mask;
}

void drawEmblemMark (juce::Graphics& g, const MarkStyle& style, juce::Rectangle<float> box, float scale)
{
    const auto mask = bellmarkMask (scale, box);
    if (! mask.isValid())
        return;
    // Holds the offsets steady in pixels: at scale 2 the shadow moves 0.4 and 0.8 units, which is
    // 0.8 and 1.6 pixels. Below scale 1 they stay as written.
    const float k = 1.0f / std::max (scale, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (style.shadowAlpha));
    // Shadow up and left, highlight down and right, then the face on top, so only thin rims of the
    // first two remain.
    fillMask (g, mask, box.translated (-0.8f * k, -1.6f * k));
    g.setColour (style.highlight.withAlpha (style.highlightAlpha));
    fillMask (g, mask, box.translated (0.64f * k, 1.6f * k));
    g.setGradientFill (juce::ColourGradient (style.faceTop, box.getCentreX(), box.getY(), style.faceBottom, box.getCentreX(),
                                             box.getBottom(), false));
    fillMask (g, mask, box);
}

void drawEmblemGlow (juce::Graphics& g, const juce::Path& outline, const juce::Point<float>* firstPoint,
                     const juce::Point<float>* lastPoint, const EmblemGlowLook& look, float radius, juce::Rectangle<float> box,
                     float scale)
{
    const auto b = outline.getBounds();
    g.setGradientFill (juce::ColourGradient (look.faceTop, b.getCentreX(), b.getY(), look.faceBottom, b.getCentreX(), b.getBottom(), false));
    g.fillPath (outline);
    g.setColour (look.edge);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // A glow with alpha 0 skips the halo and the points; the plate above and the mark below are
    // still drawn.
    if (look.glow.getAlpha() > 0)
    {
        // The halo: the mark's shape spread by a soft shadow of the glow, in the mask's pixels.
        if (const auto mask = bellmarkMask (scale, box); mask.isValid())
        {
            // The shadow is taken from an image's alpha, so the mask is first turned into a white
            // shape on a clear image. This copy also leaves the cached mask untouched.
            juce::Image lit (juce::Image::ARGB, mask.getWidth(), mask.getHeight(), true);
            {
                juce::Graphics m (lit);
                m.setColour (juce::Colours::white);
                m.drawImageAt (mask, 0, 0, true);
            }
            // Restores the transform at the end of this block, so the points and the mark are
            // placed in ordinary units again.
            juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::scale (box.getWidth() / (float) mask.getWidth(), box.getHeight() / (float) mask.getHeight())
                                .translated (box.getX(), box.getY()));
            juce::DropShadow (look.glow, std::max (1, (int) std::lround (4.0f * scale)), {}).drawForImage (g, lit);
        }
        // Each glow point: a bright core fading out to twice its radius.
        for (auto* p = firstPoint; p != lastPoint; ++p)
        {
            // With a radius of 3 the full glow colour lies at 3 and the fade ends at 6, which is
            // the edge of the 12 wide ellipse. The end colour is the glow itself at alpha 0, so
            // the fade does not turn dark.
            juce::ColourGradient dot (look.glow.interpolatedWith (juce::Colours::white, 0.45f), p->x, p->y, look.glow.withAlpha ((juce::uint8) 0),
                                      p->x + 2.0f * radius, p->y, true);
            dot.addColour (0.5, look.glow);
            g.setGradientFill (dot);
            g.fillEllipse (juce::Rectangle<float> (4.0f * radius, 4.0f * radius).withCentre (*p));
        }
    }
    drawEmblemMark (g, look.mark, box, scale);
}

// Scratches grow with area and wear: a 220 x 100 plate at wear 0.5 gets 50.
int badgeScratchCount (juce::Rectangle<float> bounds, float wear)
{
    return (int) std::lround (bounds.getWidth() * bounds.getHeight() * wear / 220.0f);
}

void drawBadge (juce::Graphics& g, const juce::Path& plate, const juce::Point<float>* firstScrew, const juce::Point<float>* lastScrew,
                const BadgeStyle& style, float d, juce::Rectangle<float> markBox, float scale)
{
    const auto b = plate.getBounds();
    const float x0 = b.getX(), y0 = b.getY(), w = b.getWidth(), h = b.getHeight(), cx = x0 + w / 2.0f;
    g.setGradientFill (juce::ColourGradient (style.top, cx, y0, style.bottom, cx, y0 + h, false));
    g.fillPath (plate);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x0dffffff), x0, y0, juce::Colour (0x00ffffff), cx, y0 + h / 2.0f, false));
    g.fillPath (plate);

    const int N = style.wear > 0.0f ? badgeScratchCount (b, style.wear) : 0;
    if (N > 0)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Scratches may run past the plate's edge, so they are clipped to it; the saved state
        // lifts the clip before the rim and screws are drawn.
        g.reduceClipRegion (plate);
        // The seed comes from the plate's place and width, so repaints of an unchanged plate start
        // the same sequence. Going through a signed integer lets a negative position convert
        // properly.
        WearRandom r { (uint64_t) (int64_t) (31.0f * w + (131.0f * x0 + 7919.0f * y0)) };
        // Lightens the top colour nearly half way to white, 100 to 173; the dark tone below keeps
        // 0.625 of the bottom colour, 80 to 50.
        const auto light = juce::Colour ((juce::uint8) (255 - (255 - style.top.getRed()) * 0.5263158f),
                                         (juce::uint8) (255 - (255 - style.top.getGreen()) * 0.5263158f),
                                         (juce::uint8) (255 - (255 - style.top.getBlue()) * 0.5263158f));
        const auto dark = juce::Colour ((juce::uint8) (style.bottom.getRed() * 0.625f), (juce::uint8) (style.bottom.getGreen() * 0.625f),
                                        (juce::uint8) (style.bottom.getBlue() * 0.625f));
        for (int i = 0; i < N; ++i)
        {
            double v[10];
            // Ten numbers are taken for each scratch whatever is done with them, so the choices
            // made for one do not shift the numbers of the next.
            for (auto& value : v)
                value = r.next();
            const bool isLight = v[7] < 0.7;
            // About three in four scratches lean one way and the rest another, each within 0.25
            // radians of its base angle.
            const double base = v[0] < 0.75 ? -0.35 : 1.1;
            const double a = base + (v[1] - 0.5) * 0.5;
            // Between 4% and 22% of the width. Multiplying two random numbers favours short ones:
            // 0.5 and 0.5 on a plate 100 wide give 8.5.
            const double L = (0.04 + 0.18 * v[2] * v[3]) * w;
            const juce::Point<float> S ((float) (x0 + v[4] * w), (float) (y0 + v[5] * h));
            const double bend = (v[6] - 0.5) * 0.06 * L;
            const juce::Point<float> E = S + juce::Point<float> ((float) (L * std::cos (a)), (float) (L * std::sin (a)));
            // The control point leaves the middle at a right angle to the scratch, by at most 3%
            // of its length, for a slight bow.
            const auto control = (S + E) / 2.0f + juce::Point<float> ((float) (-bend * std::sin (a)), (float) (bend * std::cos (a)));
            juce::Path scratch;
            scratch.startNewSubPath (S);
            scratch.quadraticTo (control, E);
            const double alpha = isLight ? (0.09 + 0.11 * v[8]) * style.wear : (0.12 + 0.12 * v[8]) * style.wear;
            // Clamped because a wear above 1 could push the alpha past its range.
            g.setColour ((isLight ? light : dark).withAlpha ((float) std::clamp (alpha, 0.0, 1.0)));
            g.strokePath (scratch, juce::PathStrokeType ((float) (0.3 + 0.4 * v[9]), juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
        }
        // One group of short parallel nicks for every eight scratches, so 50 scratches bring 6
        // groups.
        if (N >= 8)
            for (int cluster = 0; cluster < N / 8; ++cluster)
            {
                const juce::Point<float> centre ((float) (x0 + r.next() * w), (float) (y0 + r.next() * h));
                const double angle = 2.0 * juce::MathConstants<double>::pi * r.next();
                // Advances the state by hand with the step that next uses, because two raw bits
                // are wanted here; they give 4 to 7 nicks.
                r.x = r.x * 0x5DEECE66DULL + 0xBULL;
                const int count = 4 + (int) ((r.x >> 46) & 3);
                g.setColour (light.withAlpha (std::clamp (0.1f * style.wear, 0.0f, 1.0f)));
                for (int k = 0; k < count; ++k)
                {
                    // Each nick starts within 1.5 units of the centre on either axis and is 1.5 to
                    // 4 long; the shared angle keeps the group parallel.
                    const auto start = centre + juce::Point<float> ((float) ((r.next() - 0.5) * 3.0), (float) ((r.next() - 0.5) * 3.0));
                    const double length = 1.5 + 2.5 * r.next();
                    g.drawLine ({ start, start + juce::Point<float> ((float) (length * std::cos (angle)), (float) (length * std::sin (angle))) },
                                0.4f);
                }
            }
    }

    g.setColour (juce::Colour (0xcc4a4757));
    // Stroked after the scratches so that the rim covers their clipped ends.
    g.strokePath (plate, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The range ends one before lastScrew, so equal pointers draw no screws.
    for (auto* q = firstScrew; q != lastScrew; ++q)
    {
        // The offsets are laid out for a screw 8 across and scaled from there: at d = 16, v is 2
        // and the slot runs from -4.4 to 4.4 on both axes.
        const float v = d / 8.0f;
        const auto Q = *q;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6d6a78), Q + juce::Point<float> (-1.5f * v, -2.0f * v),
                                                 juce::Colour (0xff141318), Q + juce::Point<float> (2.5f * v, 3.0f * v), true));
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (Q));
        g.setColour (juce::Colour (0xff09080c));
        g.drawLine ({ Q + juce::Point<float> (-2.2f * v, -2.2f * v), Q + juce::Point<float> (2.2f * v, 2.2f * v) }, 1.0f);
    }

    drawEmblemMark (g, style.mark, markBox, scale);
}
} // namespace tonewell::face
