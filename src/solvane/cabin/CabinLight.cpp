#include "solvane/cabin/CabinLight.h"

#include "face/ArtFolders.h"
#include "face/SolvaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tonewell::solvane
{
namespace
{
namespace geo = face::solvane;

juce::Rectangle<float> rectOf (const face::StageBox& b)
{
    return { b.x, b.y, b.width, b.height };
}

// The contributions of source indices to each output index when n source samples shrink to
// m: the overlap of [i / f, (i + 1) / f) with each source cell, times f.
struct Taps
{
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

Taps tapsFor (int n, int m)
{
    Taps taps;
    const double f = (double) m / n;
    taps.first.resize ((size_t) m);
    taps.weights.resize ((size_t) m);
    for (int i = 0; i < m; ++i)
    {
        const double lo = i / f, hi = std::min ((double) n, (i + 1) / f);
        const int a = (int) std::floor (lo), b = std::min (n, (int) std::ceil (hi));
        taps.first[(size_t) i] = a;
        for (int j = a; j < b; ++j)
            taps.weights[(size_t) i].push_back ((float) ((std::min (hi, j + 1.0) - std::max (lo, (double) j)) * f));
    }
    return taps;
}

// Area-averaging shrink of a premultiplied ARGB image (channel by channel, in floats).
juce::Image shrink (const juce::Image& src, int w, int h)
{
    const int sw = src.getWidth(), sh = src.getHeight();
    const auto tx = tapsFor (sw, w), ty = tapsFor (sh, h);
    juce::Image out (juce::Image::ARGB, w, h, false);
    const juce::Image::BitmapData in (src, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (out, juce::Image::BitmapData::writeOnly);
    std::vector<float> row ((size_t) w * 4), acc ((size_t) w * 4);
    for (int y = 0; y < h; ++y)
    {
        std::fill (acc.begin(), acc.end(), 0.0f);
        const auto& wy = ty.weights[(size_t) y];
        for (size_t k = 0; k < wy.size(); ++k)
        {
            const uint8_t* line = in.getLinePointer (ty.first[(size_t) y] + (int) k);
            for (int x = 0; x < w; ++x)
            {
                float c[4] = {};
                const auto& wx = tx.weights[(size_t) x];
                const int x0 = tx.first[(size_t) x];
                for (size_t q = 0; q < wx.size(); ++q)
                    for (int ch = 0; ch < 4; ++ch)
                        c[ch] += wx[q] * line[(x0 + (int) q) * 4 + ch];
                for (int ch = 0; ch < 4; ++ch)
                    acc[(size_t) x * 4 + (size_t) ch] += wy[k] * c[ch];
            }
        }
        uint8_t* dst = to.getLinePointer (y);
        for (size_t i = 0; i < acc.size(); ++i)
            dst[i] = (uint8_t) std::clamp ((int) std::nearbyint (acc[i]), 0, 255);
    }
    return out;
}

// The bounds of the pixels with any alpha; empty when there are none.
juce::Rectangle<int> opaqueBounds (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const uint8_t* line = data.getLinePointer (y);
        for (int x = 0; x < image.getWidth(); ++x)
            if (line[x * 4 + 3] != 0)
            {
                x0 = std::min (x0, x);
                x1 = std::max (x1, x);
                y0 = std::min (y0, y);
                y1 = std::max (y1, y);
            }
    }
    if (x1 < 0)
        return {};
    return { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
}

CabinLayer layerOf (const juce::Image& art, juce::Rectangle<float> rect, float scale)
{
    if (! art.isValid() || rect.getWidth() <= 0.0f)
        return {};
    const auto argb = art.convertedToFormat (juce::Image::ARGB);
    const auto t = opaqueBounds (argb);
    if (t.isEmpty())
        return {};
    const float p = (float) art.getWidth() / rect.getWidth();
    const float k = std::min (scale / p, 1.0f);
    const int w = std::max (1, (int) std::lround (k * (float) t.getWidth()));
    const int h = std::max (1, (int) std::lround (k * (float) t.getHeight()));
    const auto crop = argb.getClippedImage (t).createCopy();
    CabinLayer layer;
    layer.image = (w == t.getWidth() && h == t.getHeight()) ? crop : shrink (crop, w, h);
    layer.area = { rect.getX() + (float) t.getX() / p, rect.getY() + (float) t.getY() / p, (float) t.getWidth() / p,
                   (float) t.getHeight() / p };
    return layer;
}
} // namespace

size_t CabinLight::memoryBytes() const
{
    size_t total = 0;
    for (const auto& l : layers)
        if (l.image.isValid())
            total += (size_t) l.image.getWidth() * (size_t) l.image.getHeight() * 4;
    return total;
}

juce::String layerFile (const juce::String& base, Light set)
{
    if (base == "dashboard" && set == 0)
        return "dashboard.webp";
    static const char* suffixes[] = { "clean", "dirty", "flash" };
    return base + "_" + suffixes[std::clamp (set, 0, 2)] + ".webp";
}

juce::String layerBase (int i)
{
    static const char* bases[] = { "dashboard", "wheel", "front", "glass" };
    if (i >= 0 && i < 4)
        return bases[i];
    if (i >= CabinLight::firstNeedle && i < CabinLight::drumNote)
        return juce::String ("needle_") + geo::instruments[i - CabinLight::firstNeedle].name;
    return i == CabinLight::drumNote ? "drum_note" : "drum_sharp";
}

juce::Rectangle<float> layerRect (int i)
{
    if (i == CabinLight::wheel)
        return rectOf (geo::wheel);
    if (i >= CabinLight::firstNeedle && i < CabinLight::drumNote)
        return rectOf (geo::needleBox (geo::instruments[i - CabinLight::firstNeedle]));
    if (i == CabinLight::drumNote)
        return rectOf (geo::drumNote);
    if (i == CabinLight::drumSharp)
        return rectOf (geo::drumSharp);
    return rectOf (geo::fullStage);
}

juce::File artFile (const juce::String& name)
{
    return face::artPath ("MorrowgateAmp", name.toRawUTF8(), "SOLVANE_ART_DIR");
}

CabinLayer loadLayer (const juce::MemoryBlock& bytes, juce::Rectangle<float> rect, float scale)
{
    if (bytes.getSize() == 0)
        return {};
    return layerOf (face::decodeArtWebp (bytes.getData(), bytes.getSize()), rect, scale);
}

CabinLayer loadLayer (const juce::File& file, juce::Rectangle<float> rect, float scale)
{
    juce::MemoryBlock bytes;
    if (! face::readArtBytes (file, face::largestArtFile, bytes))
        return {};
    return loadLayer (bytes, rect, scale);
}

std::shared_ptr<const CabinLight> buildLight (Light set, float scale)
{
    auto light = std::make_shared<CabinLight>();
    light->scale = std::clamp (scale, 0.25f, 2.0f);
    for (int i = 0; i < CabinLight::layerCount; ++i)
        light->layers[(size_t) i] = loadLayer (artFile (layerFile (layerBase (i), set)), layerRect (i), light->scale);
    return light;
}

juce::Image mixImages (const juce::Image& a, const juce::Image& b, float t)
{
    if (! b.isValid() || t <= 0.0f)
        return a;
    if (! a.isValid())
        return b;
    if (a.getBounds() != b.getBounds())
        return a;
    if (t >= 1.0f)
        return b;
    const int k = (int) std::lround (256.0f * t);
    const auto a32 = a.convertedToFormat (juce::Image::ARGB), b32 = b.convertedToFormat (juce::Image::ARGB);
    juce::Image out (juce::Image::ARGB, a.getWidth(), a.getHeight(), false);
    const juce::Image::BitmapData da (a32, juce::Image::BitmapData::readOnly), db (b32, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dout (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < out.getHeight(); ++y)
    {
        const uint8_t* pa = da.getLinePointer (y);
        const uint8_t* pb = db.getLinePointer (y);
        uint8_t* po = dout.getLinePointer (y);
        for (int i = 0; i < out.getWidth() * 4; ++i)
            po[i] = (uint8_t) (((256 - k) * pa[i] + k * pb[i] + 128) >> 8);
    }
    return out;
}

CabinLayer mixLayer (const CabinLayer& a, const CabinLayer& b, float t, float scale)
{
    if (t <= 0.0f || ! b.image.isValid())
        return a;
    if (! a.image.isValid())
        return b;
    if (t >= 1.0f)
        return b;
    if (a.area == b.area && a.image.getBounds() == b.image.getBounds())
        return { mixImages (a.image, b.image, t), a.area };
    const auto u = a.area.isEmpty() ? b.area : b.area.isEmpty() ? a.area : a.area.getUnion (b.area);
    const int w = std::max (1, (int) std::lround (scale * u.getWidth())), h = std::max (1, (int) std::lround (scale * u.getHeight()));
    const auto canvas = [&] (const CabinLayer& l) {
        juce::Image c (juce::Image::ARGB, w, h, true);
        juce::Graphics g (c);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto at = (l.area.getPosition() - u.getPosition()) * scale;
        g.drawImage (l.image, juce::Rectangle<float> (at.x, at.y, l.area.getWidth() * scale, l.area.getHeight() * scale));
        return c;
    };
    return { mixImages (canvas (a), canvas (b), t), u };
}

void mixLights (CabinLight& out, const CabinLight& a, const CabinLight& b, float scale, float t)
{
    for (size_t i = 0; i < out.layers.size(); ++i)
        out.layers[i] = mixLayer (a.layers[i], b.layers[i], t, scale);
    out.scale = scale;
}

void copyLight (CabinLight& out, const CabinLight& in)
{
    out.layers = in.layers;
    out.scale = in.scale;
}
} // namespace tonewell::solvane
