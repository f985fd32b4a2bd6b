/*
 * Generates a glass texture from a seeded number sequence and lays it over whatever is behind the
 * component. The light comes first, then specks, smudges and scratches, which draw from one
 * generator in turn, so their order is part of the pattern. Painting goes through two caches: the
 * texture at the display's physical scale, and a copy of it already resampled onto the target's
 * pixel grid. Where the grid can't be read or used, the texture is drawn through its transform
 * directly.
 */
#include "dashboard/GlassFilm.h"

#include <cmath>
#include <cstdint>

namespace tonewell::brasslark
{
namespace
{
// A speck uses 5 random numbers, a smudge 3 and a scratch 7, from one sequence. Changing
// speckCount therefore moves every smudge and scratch as well.
constexpr int speckCount = 420;
constexpr int smudgeCount = 18;
constexpr int scratchCount = 14;
constexpr int longScratches = 6;

// The film's own generator: a 48-bit style linear congruential step on 64 bits, 32 bits out.
class FilmRandom
{
public:
    float next()
    {
        state = state * 25214903917ull + 11ull;
        const auto bits = static_cast<uint32_t> (state >> 16);
        // Scales 32 bits by 2^-32. The largest values round up to 2^32 as floats and would give
        // exactly 1, so the result is held just below it.
        return std::min (static_cast<float> (bits) * 2.3283064365386963e-10f, 0.99999988f);
    }

private:
    uint64_t state = 1112298059ull;
};

// The same grid within float noise: the renderer composes its transform afresh for every
// repaint, from an origin that moves by whole pixels with the repainted area.
bool sameGrid (const juce::AffineTransform& a, const juce::AffineTransform& b)
{
    constexpr float scaleNoise = 1.0e-5f, offsetNoise = 1.0f / 1024.0f;
    return std::abs (a.mat00 - b.mat00) < scaleNoise && std::abs (a.mat01 - b.mat01) < scaleNoise && std::abs (a.mat10 - b.mat10) < scaleNoise
           && std::abs (a.mat11 - b.mat11) < scaleNoise && std::abs (a.mat02 - b.mat02) < offsetNoise && std::abs (a.mat12 - b.mat12) < offsetNoise;
}

int pixels (float units) // nearest, halves to even; below 2 gives 1
{
    const int n = static_cast<int> (std::nearbyint (units));
    // Also turns a zero or negative size into 1, so the texture always has a pixel to draw on.
    return n < 2 ? 1 : n;
}

// The top byte of `rgb` must be clear, since the alpha is merged into it, and opacity must lie
// within 0 to 1. An opacity of 0.05 gives 12.75, stored as 13.
juce::Colour withOpacity (uint32_t rgb, float opacity)
{
    const auto alpha = static_cast<uint8_t> (std::nearbyint (opacity * 255.0f));
    return juce::Colour ((static_cast<uint32_t> (alpha) << 24) | rgb);
}

void fillLight (juce::Graphics& g, float w, float h)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x0bffffffu), 0.18f * w, 0.15f * h,
                                             juce::Colour (0x00ffffffu), 0.75f * w, 0.9f * h, true));
    g.fillAll();
    // The radius runs from the centre to a corner, so only the corners get the full darkening; on
    // a square film the middle of an edge gets about 71% of it.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000u), 0.5f * w, 0.5f * h,
                                             juce::Colour (0x38000000u), 0.0f, 0.0f, true));
    g.fillAll();
    juce::ColourGradient sheen (juce::Colour (0x00ffffffu), 0.3f * w, 0.0f, juce::Colour (0x00ffffffu), 0.58f * w, h, false);
    sheen.addColour (0.5, juce::Colour (0x08ffffffu));
    g.setGradientFill (sheen);
    g.fillAll();
}

void drawSpecks (juce::Graphics& g, FilmRandom& random, float w, float h)
{
    for (int i = 0; i < speckCount; ++i)
    {
        // Named one by one to fix the order of the draws; as arguments of a single call they could
        // be evaluated in any order and the pattern would depend on the compiler.
        const float u1 = random.next(), u2 = random.next(), u3 = random.next(), u4 = random.next(), u5 = random.next();
        // The product of two random numbers favours small specks: diameters run from 0.5 to 2.1
        // units but average about 0.9.
        const float d = u1 * u2 * 1.6f + 0.5f;
        g.setColour (withOpacity (0xe8dccfu, u3 * 0.11f + 0.05f));
        g.fillEllipse (u4 * w, u5 * h, d, d);
    }
}

void drawSmudges (juce::Graphics& g, FilmRandom& random, float w, float h)
{
    for (int i = 0; i < smudgeCount; ++i)
    {
        const float u1 = random.next(), u2 = random.next(), u3 = random.next();
        const float r = u1 * 5.0f + 3.0f, x = u2 * w, y = u3 * h;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x0dd8c8b8u), x, y, juce::Colour (0x00ffffffu), x + r, y, true));
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    }
}

void drawScratches (juce::Graphics& g, FilmRandom& random, float w, float h)
{
    for (int n = 0; n < scratchCount; ++n)
    {
        float u[7];
        for (auto& v : u)
            v = random.next();
        const bool isLong = n < longScratches;
        // Long scratches scale with the film, from 25% to 60% of its width; the others stay 12 to
        // 42 units at any size.
        const float length = isLong ? (u[0] * 0.35f + 0.25f) * w : u[0] * 30.0f + 12.0f;
        // Most scratches rise gently to the right, at -18 to -4 degrees with y pointing down.
        // Numbers 4 and 9 are turned by 70 degrees more, to between 52 and 66.
        const float degrees = u[1] * 14.0f - 18.0f + (n % 5 == 4 ? 70.0f : 0.0f);
        const float angle = degrees * 0.017453292f;
        const juce::Point<float> p0 (u[2] * w, u[3] * h);
        const juce::Point<float> p1 = p0 + juce::Point<float> (std::cos (angle), std::sin (angle)) * length;
        const float bend = (u[4] - 0.5f) * length * 0.08f;
        // The control point leaves the chord's middle at right angles by up to 4% of the length;
        // the curve itself bows by half of that.
        const auto control = (p0 + p1) * 0.5f + juce::Point<float> (-std::sin (angle), std::cos (angle)) * bend;
        juce::Path path;
        path.startNewSubPath (p0);
        path.quadraticTo (control, p1);
        g.setColour (withOpacity (0xece6f0u, isLong ? u[5] * 0.05f + 0.06f : u[5] * 0.06f + 0.08f));
        g.strokePath (path, juce::PathStrokeType (u[6] * 0.3f + 0.45f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
} // namespace

juce::Image glassTexture (int width, int height, float scale)
{
    const float w = static_cast<float> (width), h = static_cast<float> (height);
    juce::Image image (juce::Image::ARGB, pixels (w * scale), pixels (h * scale), true);
    juce::Graphics g (image);
    // Everything is drawn in units, so the scale changes the sharpness and not the pattern. The
    // generator below starts afresh on each call, which leaves no state shared between threads.
    g.addTransform (juce::AffineTransform::scale (scale));
    fillLight (g, w, h);
    FilmRandom random;
    drawSpecks (g, random, w, h);
    drawSmudges (g, random, w, h);
    drawScratches (g, random, w, h);
    return image;
}

GlassFilm::GlassFilm()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

GlassFilm::~GlassFilm() = default;

void GlassFilm::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (texture.isNull() || std::abs (scale - textureScale) > 0.001f)
    {
        textureScale = scale;
        texture = glassTexture (getWidth(), getHeight(), scale);
    }
    // Maps texture pixels back to units. It also absorbs the rounding of the texture's size: 101
    // units at scale 1.5 make 152 pixels, fitted by 101 / 152.
    const auto fit = juce::AffineTransform::scale ((float) getWidth() / (float) texture.getWidth(), (float) getHeight() / (float) texture.getHeight());
    const auto grid = deviceGridOf (g);
    // A transform with a zero determinant has no inverse, which placing the copy below depends on.
    if (! grid || grid->opacity != 255 || grid->toPixels.getDeterminant() == 0.0f)
    {
        g.drawImageTransformed (texture, fit);
        return;
    }
    // Has to come before placedAt is read, because placedFor updates it even when it reuses the
    // copy.
    const auto& copy = placedFor (*grid, fit);
    // Back through the grid to its pixel at placedAt; the 1/64 pixel more keeps the
    // renderer's rounding on that pixel and on its plain-copy path.
    const auto at = placedAt.toFloat() + juce::Point<float> (1.0f / 64.0f, 1.0f / 64.0f);
    g.drawImageTransformed (copy, juce::AffineTransform::translation (at).followedBy (grid->toPixels.inverted()));
}

const juce::Image& GlassFilm::placedFor (const DeviceGrid& grid, const juce::AffineTransform& fit)
{
    const auto area = getLocalBounds().toFloat().transformedBy (grid.toPixels).getSmallestIntegerContainer();
    // Splits off the whole-pixel corner and keeps the scale and sub-pixel offset. An x offset of
    // 100.25 leaves 0.25, and so does 110.25 after a move by ten pixels, so the copy is reused and
    // only placedAt changes.
    const auto rest = grid.toPixels.translated ((float) -area.getX(), (float) -area.getY());
    if (placed.isValid() && placedFrom == texture.getPixelData() && sameGrid (placedGrid, rest) && placedQuality == grid.quality
        && placedSize == getLocalBounds() && placed.getBounds() == area.withZeroOrigin())
    {
        placedAt = area.getPosition();
        return placed;
    }
    placed = juce::Image (juce::Image::ARGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), true);
    {
        juce::Graphics p (placed);
        // The caller's quality is used so that the copy looks as a direct draw would; it is part
        // of the cache test for the same reason.
        p.setImageResamplingQuality (grid.quality);
        p.drawImageTransformed (texture, fit.followedBy (rest));
    }
    placedAt = area.getPosition();
    placedGrid = rest;
    placedQuality = grid.quality;
    placedSize = getLocalBounds();
    placedFrom = texture.getPixelData();
    return placed;
}
} // namespace tonewell::brasslark
