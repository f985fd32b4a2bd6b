/*
 * Paints the cabin's stage, 1672 by 941 units, from back to front: sky, tuner drums, then the
 * dashboard over them. Cabin::paint asks the source for a composed light at the current pixel
 * scale, then draws cached images whose keys change with the light and the state, so a turning
 * drum does not cause the large ones to be rebuilt. When the picture is opaque, sky and dashboard
 * share one image that has no drums in it, and the small box round the drum windows is painted
 * again on top. paintBase makes the same scene without the opaque path, and StandInSky paints the
 * sky alone for a transparent picture. The free functions at the end hold the drawing itself and
 * are shared with the layers.
 */
#include "solvane/cabin/Cabin.h"

#include "solvane/cabin/CabinLayers.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int evenRound (float v)
{
    return (int) std::nearbyint (v);
}

// A lit of 0 gives a and 1 gives b; JUCE holds shares outside that range at the nearer end.
juce::Colour between (juce::uint32 a, juce::uint32 b, float lit)
{
    return juce::Colour (a).interpolatedWith (juce::Colour (b), lit);
}

struct DrumWindow
{
    int layer;
    float x, width;
};
// Together the windows span 237 to 297 across and 692 to 726 down, 5 units inside the box that
// paintDrumBox and movingParts use. Moving a window means moving that box in both places.
const DrumWindow drumWindows[2] = { { CabinLight::drumNote, 237, 32 }, { CabinLight::drumSharp, 275, 22 } };
// The radius is 128 / pi, so an eighth of a turn is 32 units of arc, the height of one cell of the
// drum art.
constexpr float windowY = 692, windowHeight = 34, radius = 40.743664f;
} // namespace

// For example 0.51 becomes 33/64 = 0.515625. Colours and cache keys both use such steps, so a slow
// fade rebuilds an image at most once per step.
float sixtyFourths (float v)
{
    return (float) std::nearbyint (64.0f * v) / 64.0f;
}

// Keeps a pointer and a reference, not copies, so both must outlive the picture.
Cabin::Cabin (const CabinState& s, CabinSource& src) : state (&s), source (src)
{
}

Cabin::~Cabin() = default;

void Cabin::paint (juce::Graphics& g)
{
    // Comes before composedLight, so the light is asked for with the scale of this paint already
    // set.
    source.setLightScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    const bool ownSky = isOpaque();
    const float lit = sixtyFourths (state->lit);
    const auto* light = live() ? nullptr : source.composedLight();
    if (light == nullptr || ! (*light)[CabinLight::dashboard].image.isValid())
    {
        if (ownSky)
            paintStandInSky (g, lit);
        return;
    }
    // Restores the clip on leaving, which the branches below narrow to the moving parts.
    juce::Graphics::ScopedSaveState keep (g);
    if (ownSky && paintStill)
    {
        paintStill (g, *light);
        // Outside the moving parts paintStill has already drawn the finished picture, so only the
        // parts remain, and nothing is left when the clip misses them.
        if (! g.reduceClipRegion (moving.of (*light)))
            return;
    }
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The dashboard's pixel address is in the key beside the light's own, so a new image inside
    // the same light object still rebuilds the cache.
    const auto key = mixKey (mixKey ((std::uint64_t) (std::uintptr_t) light, (std::uint64_t) stateKey()),
                             (std::uint64_t) (std::uintptr_t) (*light)[CabinLight::dashboard].image.getPixelData());
    // Just one of the two full-stage caches is in use at a time; each branch clears the other to
    // give its memory back.
    if (ownSky)
    {
        paintSkyAndDashboard (g, *light);
        paintDrumBox (g, *light, lit);
        dashboard.clear();
        return;
    }
    skyAndDashboard.clear();
    paintDrumsCached (g, *light);
    dashboard.draw (g, key, [light] (juce::Graphics& c) {
        c.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawLayer (c, (*light)[CabinLight::dashboard]);
    });
}

// The cached sky and dashboard hold no drums, and drums drawn on top would cover the dashboard's
// edges. So inside this box the three are painted again in order. The clip must be narrowed first,
// because the sky fills the whole stage.
void Cabin::paintDrumBox (juce::Graphics& g, const CabinLight& light, float lit)
{
    const juce::Rectangle<int> box (232, 687, 70, 44);
    if (! g.getClipBounds().intersects (box))
        return;
    juce::Graphics::ScopedSaveState keep (g);
    g.reduceClipRegion (box);
    paintStandInSky (g, lit);
    paintDrumsCached (g, light);
    drawLayer (g, light[CabinLight::dashboard]);
}

void Cabin::paintDrumsCached (juce::Graphics& g, const CabinLight& light)
{
    const auto clip = g.getClipBounds().toFloat();
    for (int i = 0; i < 2; ++i)
    {
        const auto& w = drumWindows[i];
        const auto& art = light[w.layer].image;
        if (! art.isValid() || ! clip.intersects (juce::Rectangle<float> (w.x, windowY, w.width, windowHeight)))
            continue;
        const float pos = i == 0 ? state->noteDrum.pos : state->sharpDrum.pos;
        auto& strip = strips[(size_t) i];
        // Images compare by identity, and stripArt holds a reference to its art, so a later image
        // cannot turn up at the same address and pass for the old one. The position is compared
        // exactly, so the smallest move remakes the strip.
        if (! strip.isValid() || stripArt[(size_t) i] != art || stripPos[(size_t) i] != pos)
        {
            strip = drumStrip (art, pos);
            stripArt[(size_t) i] = art;
            stripPos[(size_t) i] = pos;
        }
        g.drawImageTransformed (strip, juce::AffineTransform::scale (w.width / (float) strip.getWidth(), windowHeight / (float) strip.getHeight())
                                           .translated (w.x, windowY));
    }
}

// Has two uses. While isPaintingBase is true it draws the dashboard alone, or nothing in a live
// world, leaving out whatever moves. Otherwise it draws a complete still: backdrop or sky, drums,
// dashboard, then wheel, front, needles and glass. Without a light the still stops after the
// background.
void Cabin::paintBase (juce::Graphics& g, float)
{
    const bool caching = isPaintingBase();
    if (caching && live())
        return;
    const auto* light = source.composedLight();
    if (! caching)
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        if (backdrop.isValid())
            g.drawImageTransformed (backdrop, juce::AffineTransform::scale (1672.0f / (float) backdrop.getWidth(),
                                                                            941.0f / (float) backdrop.getHeight()));
        else
            paintStandInSky (g, sixtyFourths (state->lit));
    }
    if (light == nullptr)
        return;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (! caching)
        paintDrums (g, *light, state->noteDrum.pos, state->sharpDrum.pos);
    drawLayer (g, (*light)[CabinLight::dashboard]);
    if (! caching)
        paintCabinParts (g, *state, *light, { 0, 0, 1672, 941 });
}

// These are the conditions under which paint reaches paintStill. Keep the two in step: a true
// answer that paint does not follow would leave the area outside the moving parts undrawn by
// either side.
bool Cabin::paintsStillImage()
{
    if (! isOpaque() || ! paintStill || live())
        return false;
    const auto* light = source.composedLight();
    return light != nullptr && (*light)[CabinLight::dashboard].image.isValid();
}

// Drum positions are left out of the key because the drums are not in this image. The rounded lit
// is captured, so the picture agrees with the key it is stored under.
void Cabin::paintSkyAndDashboard (juce::Graphics& g, const CabinLight& light)
{
    const float lit = sixtyFourths (state->lit);
    const auto key = mixKey (mixKey ((std::uint64_t) (std::uintptr_t) &light, (std::uint64_t) stateKey()),
                             (std::uint64_t) (std::uintptr_t) light[CabinLight::dashboard].image.getPixelData());
    skyAndDashboard.draw (g, key, [&light, lit] (juce::Graphics& c) {
        paintStandInSky (c, lit);
        c.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawLayer (c, light[CabinLight::dashboard]);
    });
}

juce::Rectangle<int> Cabin::hole() const
{
    return { 1188, 685, 434, 44 };
}

// Packs the state into bit fields: live in bit 0, lit from bit 1, flash from bit 9, the generation
// from bit 17. Lit and flash stay apart while 64 times their value is within 0 to 255. Live with
// lit 0.5, flash 0 and generation 3 gives 1 + 64 + 393216 = 393281.
int Cabin::stateKey() const
{
    return (live() ? 1 : 0) | (evenRound (64.0f * state->lit) << 1) | (evenRound (64.0f * state->flash) << 9) | (source.generation << 17);
}

// The image may have any resolution: 836 pixels across an area of 1672 units are drawn at a scale
// of 2. The validity check also keeps the divisions from meeting a zero width or height.
void drawLayer (juce::Graphics& g, const CabinLayer& layer)
{
    if (! layer.image.isValid() || g.getClipBounds().isEmpty())
        return;
    g.drawImageTransformed (layer.image, juce::AffineTransform::scale (layer.area.getWidth() / (float) layer.image.getWidth(),
                                                                       layer.area.getHeight() / (float) layer.image.getHeight())
                                             .translated (layer.area.getX(), layer.area.getY()));
}

void paintStandInSky (juce::Graphics& g, float lit)
{
    // The gradient ends at 583.42, which is 62% of 941, and the last colour fills the rest. The
    // middle stop falls at 0.55 of that, about 321. Every stop is opaque, so the fill hides what
    // was there.
    juce::ColourGradient gradient (between (0xff3a1d10, 0xff1c0f0b, lit), 0, 0, between (0xff8a4a22, 0xff4a2618, lit), 0, 583.42f, false);
    gradient.addColour (0.55, between (0xff6b3519, 0xff2e1811, lit));
    g.setGradientFill (gradient);
    g.fillRect (juce::Rectangle<float> (0, 0, 1672, 941));
}

// Works backwards, finding for each output row the art row seen there. The art is one full turn of
// eight cells, H / 8 rows each, and pos counts cells, so pos 8 looks like pos 0. Art 512 rows high
// gives u = 2 and a strip of 68 rows. The art must be valid, which both callers check.
juce::Image drumStrip (const juce::Image& art, float pos)
{
    const int W = art.getWidth(), H = art.getHeight();
    const float u = (float) H / 256.0f;
    const int n = std::max (1, (int) std::lround (windowHeight * u));
    // Left uncleared because the loop below writes every pixel.
    juce::Image strip (juce::Image::ARGB, W, n, false);
    const juce::Image::BitmapData src (art, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (strip, juce::Image::BitmapData::writeOnly);
    const auto format = art.getFormat();
    const auto read = [&] (int x, int y, float (&c)[3]) {
        const uint8_t* p = src.getPixelPointer (x, y);
        if (format == juce::Image::SingleChannel)
        {
            c[0] = c[1] = c[2] = p[0];
            return;
        }
        if (format == juce::Image::RGB)
        {
            const auto px = src.getPixelColour (x, y);
            c[0] = px.getRed(), c[1] = px.getGreen(), c[2] = px.getBlue();
            return;
        }
        const juce::PixelARGB argb = *reinterpret_cast<const juce::PixelARGB*> (p);
        const int a = argb.getAlpha();
        // ARGB pixels are stored multiplied by their alpha, so this divides it out: 64 at alpha
        // 128 becomes 127. Alpha 0 gives black instead of a division by zero, and the cap holds
        // rounding within a byte.
        const auto un = [a] (int v) { return a == 0 ? 0.0f : (float) std::min (255, v * 255 / a); };
        c[0] = un (argb.getRed()), c[1] = un (argb.getGreen()), c[2] = un (argb.getBlue());
    };
    for (int r = 0; r < n; ++r)
    {
        // The row's centre, measured from the window's middle at 17 units, as a share of the
        // radius. The clamp keeps asin defined.
        const float t = std::clamp ((((float) r + 0.5f) / (float) n * windowHeight - 17.0f) / radius, -1.0f, 1.0f);
        const float theta = std::asin (t);
        // Full brightness faces the viewer. At the window's edge t is about 0.42 and the shade
        // about 0.83.
        const float shade = 0.3f + 0.7f * std::pow (std::cos (theta), 3.0f);
        // 1.2732395 is 4 / pi, turning the angle into cells. The first 0.5 puts the middle of cell
        // pos at the window's middle, and the last one moves from row edges to row centres.
        const float s = (theta * 1.2732395f + pos + 0.5f) * 32.0f * u - 0.5f;
        const int y0 = (int) std::floor (s);
        const float f = s - (float) y0;
        // The remainder of a negative number is negative in C++, so H is added before the second
        // one: row -1 of 256 becomes 255, and its neighbour b wraps to 0.
        const int a = ((y0 % H) + H) % H, b = (a + 1) % H;
        for (int x = 0; x < W; ++x)
        {
            float ca[3], cb[3];
            read (x, a, ca);
            read (x, b, cb);
            uint8_t rgb[3];
            for (int ch = 0; ch < 3; ++ch)
                rgb[ch] = (uint8_t) std::clamp ((int) std::lround (((cb[ch] - ca[ch]) * f + ca[ch]) * shade), 0, 255);
            dst.setPixelColour (x, r, juce::Colour (rgb[0], rgb[1], rgb[2]));
        }
    }
    return strip;
}

// The uncached counterpart of paintDrumsCached, used for stills; it builds both strips anew on
// each call and leaves the cached ones alone.
void paintDrums (juce::Graphics& g, const CabinLight& light, float notePos, float sharpPos)
{
    for (int i = 0; i < 2; ++i)
    {
        const auto& w = drumWindows[i];
        const auto& art = light[w.layer].image;
        if (! art.isValid() || g.getClipBounds().isEmpty())
            continue;
        const auto strip = drumStrip (art, i == 0 ? notePos : sharpPos);
        g.drawImageTransformed (strip, juce::AffineTransform::scale (w.width / (float) strip.getWidth(), windowHeight / (float) strip.getHeight())
                                           .translated (w.x, windowY));
    }
}

StandInSky::StandInSky (const CabinState& s) : state (&s)
{
    setInterceptsMouseClicks (false, false);
}

StandInSky::~StandInSky() = default;

void StandInSky::visibilityChanged()
{
    if (shownOrHidden)
        shownOrHidden();
}

// Draws in stage units whatever the component's size. The key is lit in 64ths plus 4096, which
// keeps it positive for a slightly negative lit: 0.5 gives 4128.
void StandInSky::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / 1672.0f, (float) getHeight() / 941.0f));
    const float lit = sixtyFourths (state->lit);
    sky.draw (g, (std::uint64_t) std::lround (lit * 64.0f + 4096.0f), [lit] (juce::Graphics& c) { paintStandInSky (c, lit); });
}
} // namespace tonewell::solvane
