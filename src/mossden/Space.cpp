/*
 * Animates and paints the starry sky in software. Each display refresh may step the field and
 * request a repaint; painting then reads the field and works from back to front: backdrop,
 * nebulae, glow, stars. The backdrop and a settled glow are kept as images at the physical pixel
 * scale and reused while their inputs match. Nebulae are clipped to their visible parts, worked
 * out once per image, to save blending empty pixels.
 */
#include "mossden/Space.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tonewell::mossden
{
namespace
{
// Eases with no slope at either end: 0.25 gives about 0.16 and 0.5 gives 0.5.
float smoothStep (float t)
{
    t = std::clamp (t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

juce::Colour withAlphaOf (juce::Colour c, float alpha)
{
    return c.withAlpha ((juce::uint8) juce::roundToInt (std::clamp (alpha, 0.0f, 1.0f) * 255));
}
} // namespace

Space::Space()
{
    // Opaque promises JUCE that every pixel gets painted, which paintBackdrop() keeps by covering
    // the whole component.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { tick(); });
}

Space::~Space()
{
    // The callback captures this, so it has to stop before the members it uses are destroyed.
    detachVBlank();
}

void Space::detachVBlank()
{
    vblank.reset();
}

void Space::tick()
{
    // While hidden, neither the tick filter nor the field advances.
    if (! isVisible())
        return;
    const double now = clock ? clock() : juce::Time::getMillisecondCounterHiRes() / 1000.0;
    const double dt = ticks.accept (now);
    // A negative result means this refresh is skipped, with no step and no repaint.
    if (dt < 0)
        return;
    field.step ((float) dt, flight, std::clamp (steer, -1.0f, 1.0f));
    repaint();
}

namespace
{
// A layer drawn once at `scale` pixels per unit over the component's size.
template <typename Draw>
juce::Image renderLayer (juce::Image::PixelFormat format, int width, int height, float scale, Draw&& draw)
{
    // At least one pixel each way, as an image without area could not be drawn into. The scale
    // transform below lets the draw callback keep using component units.
    juce::Image image (format, std::max (1, juce::roundToInt ((float) width * scale)), std::max (1, juce::roundToInt ((float) height * scale)),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

void blitLayer (juce::Graphics& g, const juce::Image& image, int width, int height)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Scales by the real size ratio and not by 1 / scale, because the image size was rounded: 333
    // units at 1.25 make 416 pixels, and 333 / 416 fills the width exactly.
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) width / (float) image.getWidth(), (float) height / (float) image.getHeight()));
}
} // namespace

void Space::paintBackdrop (juce::Graphics& g, juce::Rectangle<float> scene, float shift)
{
    const auto vp = scene.getCentre().translated (shift, 0);
    const auto fill = [&] (juce::Graphics& target) {
        // Centre and corner move by the same shift, so the gradient's radius stays constant while
        // its middle slides.
        target.setGradientFill (
            juce::ColourGradient (juce::Colour (0xff070616), vp, juce::Colour (0xff010104), scene.getTopLeft().translated (shift, 0), true));
        target.fillAll();
    };
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = getWidth(), h = getHeight();
    // The backdrop does not depend on the speed, so its v is fixed at 0 in both the key and the
    // stored entry.
    if (! backdrop.matches (s, shift, 0, w, h))
    {
        backdrop.image = renderLayer (juce::Image::RGB, w, h, s, fill);
        backdrop.scale = s;
        backdrop.shift = shift;
        backdrop.v = 0;
        backdrop.width = w;
        backdrop.height = h;
    }
    blitLayer (g, backdrop.image, w, h);
}

void Space::paintGlow (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Rectangle<float> scene, float shift, float v, bool upright)
{
    const auto vp = scene.getCentre().translated (shift, 0);
    const float sw = scene.getWidth(), sh = scene.getHeight();
    const auto fill = [&] (juce::Graphics& target) {
        target.setGradientFill (juce::ColourGradient (juce::Colour (0xffcfc4ff).withAlpha (0.35f * v), vp, juce::Colours::transparentBlack,
                                                      vp.translated (1.4f * sh, 0), true));
        // Reaches a scene width beyond the bounds, so that a turned sky leaves no bare corners.
        target.fillRect (bounds.expanded (sw));
    };
    // While the speed or the steer still moves, the glow differs every frame, and a turned sky
    // turns it: drawn directly then.
    const bool steady = upright && shift == lastGlowShift && v == lastGlowV;
    lastGlowShift = shift;
    lastGlowV = v;
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = getWidth(), h = getHeight();
    if (! upright || (! steady && ! glow.matches (s, shift, v, w, h)))
    {
        fill (g);
        return;
    }
    if (! glow.matches (s, shift, v, w, h))
    {
        glow.image = renderLayer (juce::Image::ARGB, w, h, s, fill);
        glow.scale = s;
        glow.shift = shift;
        glow.v = v;
        glow.width = w;
        glow.height = h;
    }
    blitLayer (g, glow.image, w, h);
}

// Finds the visible parts of an image in tiles of 8 pixels and returns them as a path in image
// pixels. The tile counts round up: a width of 20 gives 3 columns, the last one cut back to the
// image's edge later.
juce::Path reachOf (const juce::Image& image)
{
    constexpr int side = 8, margin = 2;
    const int w = image.getWidth(), h = image.getHeight();
    const int columns = (w + side - 1) / side, rows = (h + side - 1) / side;
    std::vector<bool> seen ((size_t) (columns * rows), false);
    if (image.getFormat() == juce::Image::ARGB)
    {
        // Read the alpha bytes as they are: unpremultiplying every pixel would cost more.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() != 0)
                    seen[(size_t) ((y / side) * columns + x / side)] = true;
    }
    else
    {
        // Without an alpha channel every pixel covers, so all tiles count.
        std::fill (seen.begin(), seen.end(), image.isValid());
    }
    // A tile also counts when one of its eight neighbours is seen, which leaves at least 8 pixels
    // around visible content, up to the image's edge.
    const auto nearSeen = [&] (int r, int c) {
        for (int rr = std::max (0, r - 1); rr <= std::min (rows - 1, r + 1); ++rr)
            for (int cc = std::max (0, c - 1); cc <= std::min (columns - 1, c + 1); ++cc)
                if (seen[(size_t) (rr * columns + cc)])
                    return true;
        return false;
    };
    // The runs of reached tiles along each row, past the image's edges where they touch them
    // (so the image's own soft edge is the only one there), gathered into as few pieces as
    // the region allows: every edge of the clip costs on every frame.
    juce::RectangleList<int> region;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns;)
        {
            if (! nearSeen (r, c))
            {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && nearSeen (r, c))
                ++c;
            // With a width of 20 and all 3 columns reached, the run is 0 to 24, cut to 20, then
            // widened to -2 to 22 by the margins.
            auto run = juce::Rectangle<int> (first * side, r * side, (c - first) * side, side).getIntersection ({ 0, 0, w, h });
            if (run.getX() == 0)
                run.setLeft (-margin);
            if (run.getY() == 0)
                run.setTop (-margin);
            if (run.getRight() == w)
                run.setRight (w + margin);
            if (run.getBottom() == h)
                run.setBottom (h + margin);
            region.addWithoutMerging (run);
        }
    region.consolidate();

    // Neighbouring pieces overlap by a pixel: turned, two edges meeting exactly would leave a
    // faint seam of partial cover between them.
    juce::Path path;
    for (const auto& piece : region)
        path.addRectangle (piece.toFloat().expanded (1.0f));
    return path;
}

// The path is in image pixels and so does not depend on where the layer stands in a frame. It is
// kept while its flag is set, so replacing a nebula image requires clearing that flag.
const juce::Path& Space::reachOf (int index)
{
    auto& path = reach[(size_t) index];
    if (! reachMade[(size_t) index])
    {
        // The qualifier is needed because the member function of the same name hides the free one.
        path = mossden::reachOf (field.nebulae[(size_t) index]);
        reachMade[(size_t) index] = true;
    }
    return path;
}

void Space::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Without a window area the whole component serves as the scene.
    const auto scene = window.getWidth() > 0 && window.getHeight() > 0 ? window : bounds;
    const float sw = scene.getWidth(), sh = scene.getHeight();
    const float shift = 0.75f * sh * field.s2;
    const auto vp = scene.getCentre().translated (shift, 0);

    // Painted before the turn is applied, so it stays upright and covers the corners that a turned
    // layer could miss.
    paintBackdrop (g, scene, shift);

    const auto turn = juce::AffineTransform::rotation (-0.19198623f * field.s3, vp.x, vp.y);
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (turn);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    for (const auto& layer : field.layers)
    {
        const auto& image = field.nebulae[(size_t) layer.image];
        const float t = layer.phase;
        // The opacity is 0 at both ends of the phase, so a layer comes and goes without a jump.
        // Halfway it is 0.8.
        const float opacity = 0.8f * std::sin (juce::MathConstants<float>::pi * t);
        if (opacity <= 0 || ! image.isValid())
            continue;
        const float iw = (float) image.getWidth(), ih = (float) image.getHeight();
        // The drawn width grows from 0.7 scene widths at phase 0 through 1.5 at 0.5 to 3.9 at 1.
        const float k = (3.2f * t * t + 0.7f) * sw / iw;
        // The image's middle is moved to the origin first, so that turning and scaling happen
        // about it; only then is it put in place.
        const auto place = juce::AffineTransform::translation (-iw / 2, -ih / 2)
                               .rotated (0.15f * layer.angle)
                               .scaled (k)
                               .translated (vp.x + layer.drift * sw / 2 + layer.offsetX * sw * 0.35f * t, vp.y + layer.offsetY * sw * 0.35f * t);
        // Undone at the end of each pass; otherwise the clips of successive layers would intersect
        // and cut into the stars too.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (reachOf (layer.image), place);
        g.setOpacity (opacity);
        g.drawImageTransformed (image, place);
    }

    // Rises from 0 at speed 0.5 to 1 at 1.6, the same ramp as the warp in uniformsOf().
    const float v = std::clamp ((field.speed - 0.5f) / 1.1f, 0.0f, 1.0f);
    if (v > 0)
        paintGlow (g, bounds, scene, shift, v, field.s3 == 0.0f);

    const float k = 0.03f + 0.1f * std::min (1.0f, field.speed / 1.6f);
    const float w = (float) getWidth(), h = (float) getHeight();
    for (const auto& s : field.stars)
    {
        // Both axes use the scene's width, which keeps the pattern unstretched. An s.x of 0.2
        // lands 0.2 of a half width from the centre at s.z 1, and 0.4 at s.z 0.5.
        const juce::Point<float> head (vp.x + s.x / s.z * sw / 2, vp.y + s.y / s.z * sw / 2);
        // The graphics context applies the turn itself, so the turned point serves only the bounds
        // test, while the drawing uses the unturned one. The 4 pixels of slack leave room for dots
        // partly outside.
        const auto turned = head.transformedBy (turn);
        if (turned.x < -4 || turned.x >= w + 4 || turned.y < -4 || turned.y >= h + 4)
            continue;
        // Eases in between s.z 1 and 0.88, so that stars do not pop up in the distance, and
        // reaches full strength near s.z 0.26.
        const float fade = smoothStep ((1 - s.z) / 0.12f) * std::clamp ((1 - s.z) * 1.35f, 0.0f, 1.0f);
        auto tint = s.w < 0.12f ? juce::Colour (0xffb79cff) : (s.w < 0.18f ? juce::Colour (0xffffc89a) : juce::Colour (0xffe8ecff));
        tint = tint.interpolatedWith (juce::Colour (0xffd6e2ff), 0.6f * v);
        const float size = 2.6f * (1 - s.z) * (1 - s.z) + 0.5f;
        // The tail is the same star projected from further away, so it lies nearer the centre and
        // the streak lengthens with speed: at 1.6, k is 0.13 and the extra depth about 0.21.
        const float depth = s.z + field.speed * k;
        const juce::Point<float> tail (vp.x + (s.x + field.lateral * k) / depth * sw / 2, vp.y + s.y / depth * sw / 2);
        g.setColour (withAlphaOf (tint, (0.35f + 0.5f * v) * fade));
        // The streak goes first so that the brighter head covers its end.
        g.drawLine ({ tail, head }, 0.8f * size);
        g.setColour (withAlphaOf (tint, fade));
        g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (head));
    }
}
} // namespace tonewell::mossden
