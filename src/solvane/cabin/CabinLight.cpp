/*
 * Turns WebP art into the cropped, premultiplied layers of a cabin light and blends finished
 * lights into one another. buildLight asks layerBase, layerFile and layerRect about each index;
 * loadLayer then decodes a small preview, decodes the inked window, trims it, premultiplies it and
 * shrinks it to the display scale. Premultiplying has to come before shrinking and mixing, because
 * both average the bytes of each channel on their own. mixLights takes two lights layer by layer
 * through mixLayer and mixImages, which hand back an input's own image where no blend is needed.
 * The control art is the one thing kept between calls.
 */
#include "solvane/cabin/CabinLight.h"

#include "appkit/VisitedFolders.h"
#include "face/ArtFolders.h"
#include "face/SolvaneGeometry.h"
#include "solvane/world/MappedBytes.h"

#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The weights of one output index add up to 1, but for rounding, so a flat colour keeps its value.
// With n = 3 and m = 2, f is 2/3: output 0 covers 0 to 1.5 and takes sources 0 and 1 at 2/3 and
// 1/3, and output 1 takes sources 1 and 2 at 1/3 and 2/3.
Taps tapsFor (int n, int m)
{
    Taps taps;
    const double f = (double) m / n;
    taps.first.resize ((size_t) m);
    taps.weights.resize ((size_t) m);
    for (int i = 0; i < m; ++i)
    {
        // Rounding can carry (i + 1) / f just past n, so both ends are held to n and no tap reads
        // beyond the last source cell.
        const double lo = i / f, hi = std::min ((double) n, (i + 1) / f);
        const int a = (int) std::floor (lo), b = std::min (n, (int) std::ceil (hi));
        taps.first[(size_t) i] = a;
        for (int j = a; j < b; ++j)
            taps.weights[(size_t) i].push_back ((float) ((std::min (hi, j + 1.0) - std::max (lo, (double) j)) * f));
    }
    return taps;
}

// Premultiplied BGRA pixels: `width` x `height` from `first`, rows `stride` bytes apart.
struct Pixels
{
    const std::uint8_t* first;
    std::size_t stride;
    int width, height;
    const std::uint8_t* row (int y) const { return first + (std::size_t) y * stride; }
};

// One source row reduced across: for each output column the weighted sum of its taps, per
// channel, in floats.
void reduceRow (const std::uint8_t* line, const Taps& tx, std::vector<float>& out)
{
    const int w = (int) tx.first.size();
    for (int x = 0; x < w; ++x)
    {
        float c[4] = {};
        const auto& wx = tx.weights[(size_t) x];
        const std::uint8_t* p = line + tx.first[(size_t) x] * 4;
        for (size_t q = 0; q < wx.size(); ++q, p += 4)
            for (int ch = 0; ch < 4; ++ch)
                c[ch] += wx[q] * (float) p[ch];
        for (int ch = 0; ch < 4; ++ch)
            out[(size_t) x * 4 + (size_t) ch] = c[ch];
    }
}

// Area-averaging shrink to w x h (channel by channel, in floats), into a native ARGB image
// (the same byte order). Each source row is reduced across once: a row that two output rows
// share is kept for the second.
juce::Image shrink (const Pixels& src, int w, int h)
{
    const auto tx = tapsFor (src.width, w), ty = tapsFor (src.height, h);
    juce::Image out (juce::Image::ARGB, w, h, false);
    juce::Image::BitmapData to (out, juce::Image::BitmapData::writeOnly);
    std::vector<float> acc ((size_t) w * 4), reduced ((size_t) w * 4);
    // One kept row is enough: source rows are visited in rising order, and neighbouring output
    // rows can share only the last row of one and the first of the next. -1 matches no row, so the
    // first is always reduced.
    int reducedRow = -1;
    for (int y = 0; y < h; ++y)
    {
        std::fill (acc.begin(), acc.end(), 0.0f);
        const auto& wy = ty.weights[(size_t) y];
        for (size_t k = 0; k < wy.size(); ++k)
        {
            const int row = ty.first[(size_t) y] + (int) k;
            if (row != reducedRow)
            {
                reduceRow (src.row (row), tx, reduced);
                reducedRow = row;
            }
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] += wy[k] * reduced[i];
        }
        std::uint8_t* dst = to.getLinePointer (y);
        // The float weights may add up to slightly more than 1, so the rounded sum is held to a
        // byte's range before the cast.
        for (size_t i = 0; i < acc.size(); ++i)
            dst[i] = (std::uint8_t) std::clamp ((int) std::nearbyint (acc[i]), 0, 255);
    }
    return out;
}

// Gives the layer pixels of its own, since the source is a view into memory that loadLayer
// releases on return. Rows go one at a time because the two strides can differ.
juce::Image copied (const Pixels& src)
{
    juce::Image out (juce::Image::ARGB, src.width, src.height, false);
    juce::Image::BitmapData to (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < src.height; ++y)
        std::memcpy (to.getLinePointer (y), src.row (y), (std::size_t) src.width * 4);
    return out;
}

// The bounds of the pixels with any alpha among w x h straight BGRA pixels (rows `stride`
// bytes apart); empty when there are none.
juce::Rectangle<int> alphaBounds (const std::uint8_t* first, std::size_t stride, int w, int h)
{
    // The bounds start inside out, so the first inked pixel sets all four, and x1 still at -1
    // means none was found. Alpha is the fourth byte in both RGBA and BGRA, so the same scan
    // serves the preview and the full-size window.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
    {
        const std::uint8_t* line = first + (std::size_t) y * stride;
        for (int x = 0; x < w; ++x)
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

// Decodes `size` bytes of WebP into caller's memory: the whole picture scaled to w x h, or
// (with a crop) that window at full size, as straight pixels in the colour order asked.
bool decodeInto (const std::uint8_t* data, std::size_t size, WEBP_CSP_MODE mode, std::uint8_t* into, std::size_t bytes, int stride,
                 const juce::Rectangle<int>* crop, int w, int h)
{
    WebPDecoderConfig config;
    if (! WebPInitDecoderConfig (&config))
        return false;
    // With a crop, w and h are ignored and no scaling happens; without one they are the output
    // size. The caller's buffer must hold `stride` bytes for each output row.
    if (crop != nullptr)
    {
        config.options.use_cropping = 1;
        config.options.crop_left = crop->getX();
        config.options.crop_top = crop->getY();
        config.options.crop_width = crop->getWidth();
        config.options.crop_height = crop->getHeight();
    }
    else
    {
        config.options.use_scaling = 1;
        config.options.scaled_width = w;
        config.options.scaled_height = h;
    }
    config.output.colorspace = mode;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = into;
    config.output.u.RGBA.stride = stride;
    config.output.u.RGBA.size = bytes;
    const bool decoded = WebPDecode (data, size, &config) == VP8_STATUS_OK;
    // The pixels are in external memory, so this leaves the caller's buffer alone.
    WebPFreeDecBuffer (&config.output);
    return decoded;
}

// The face kit's rule for art: no side over this, nothing animated.
constexpr int largestSide = 16383;
} // namespace

// Counts four bytes a pixel for each layer that has an image. Pixels that two lights share, as
// after copyLight, count in both totals.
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
    // The order must follow CabinLight::Index, as the layer number picks the name directly.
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
    // Dashboard, front and glass art is drawn for the whole stage; loadLayer later narrows the
    // area to the inked part.
    return rectOf (geo::fullStage);
}

juce::File artFile (const juce::String& name)
{
    return face::artPath ("MorrowgateAmp", name.toRawUTF8(), "SOLVANE_ART_DIR");
}

CabinLayer loadLayer (const void* bytes, std::size_t size, juce::Rectangle<float> rect, float scale)
{
    const auto* data = static_cast<const std::uint8_t*> (bytes);
    WebPBitstreamFeatures features;
    // The header is checked before any memory is sized from it. The width test is written as a
    // negation so that a NaN width is refused too, since p below divides by it.
    if (data == nullptr || size == 0 || WebPGetFeatures (data, size, &features) != VP8_STATUS_OK || features.has_animation
        || features.width < 1 || features.height < 1 || features.width > largestSide || features.height > largestSide
        || ! (rect.getWidth() > 0.0f))
        return {};
    const int W = features.width, H = features.height;

    // An eighth-size preview finds where the art has any ink.
    const int w8 = std::max (1, W / 8), h8 = std::max (1, H / 8);
    std::vector<std::uint8_t> preview ((std::size_t) w8 * (std::size_t) h8 * 4);
    if (! decodeInto (data, size, MODE_RGBA, preview.data(), preview.size(), w8 * 4, nullptr, w8, h8))
        return {};
    const auto seen = alphaBounds (preview.data(), (std::size_t) w8 * 4, w8, h8);
    if (seen.isEmpty())
        return {};

    // Only that window, with a margin for what the preview may have missed, is decoded at
    // full size; the window starts on even pixels, where the decoder's colour planes do.
    const int x0 = (std::max ((int) std::floor ((double) seen.getX() * W / w8), 16) & ~1) - 16;
    // Raising the start to at least 16 before taking off the margin keeps it from going negative,
    // and clearing the low bit keeps it even. With an exact eighth, preview row 5 gives 40 and
    // starts the window at 24, while row 1 gives 8, is raised to 16 and starts it at 0.
    const int y0 = (std::max ((int) std::floor ((double) seen.getY() * H / h8), 16) & ~1) - 16;
    const int x1 = std::min (W, (int) std::ceil ((double) seen.getRight() * W / w8) + 16);
    const int y1 = std::min (H, (int) std::ceil ((double) seen.getBottom() * H / h8) + 16);
    const juce::Rectangle<int> window (x0, y0, x1 - x0, y1 - y0);
    const auto stride = (std::size_t) window.getWidth() * 4;
    MappedBytes pixels;
    if (! pixels.resize (stride * (std::size_t) window.getHeight()))
        return {};
    if (! decodeInto (data, size, MODE_BGRA, pixels.data(), pixels.size(), (int) stride, &window, 0, 0))
        return {};

    // Trims the margin and the preview's coarse edges to the exact ink. These bounds are relative
    // to the window, so x0 and y0 are added back when the area is worked out.
    const auto t = alphaBounds (pixels.data(), stride, window.getWidth(), window.getHeight());
    if (t.isEmpty())
        return {};
    // Premultiplied as the face kit's art reader does it, in place.
    for (int y = t.getY(); y < t.getBottom(); ++y)
    {
        // Rounds to nearest: a colour of 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
        // Opaque pixels are skipped as they would not change, and wholly transparent ones become
        // zero, so hidden colour cannot bleed into the shrink.
        std::uint8_t* p = pixels.data() + (std::size_t) y * stride + (std::size_t) t.getX() * 4;
        for (int x = 0; x < t.getWidth(); ++x, p += 4)
            if (const unsigned a = p[3]; a != 255)
                for (int c = 0; c < 3; ++c)
                    p[c] = (std::uint8_t) ((p[c] * a + 127) / 255);
    }
    // Only a view into `pixels`, so it must not outlive this call; both branches that use it below
    // write into a new image.
    const Pixels inked { pixels.data() + (std::size_t) t.getY() * stride + (std::size_t) t.getX() * 4, stride, t.getWidth(), t.getHeight() };

    // Art pixels per stage unit, taken from the width and used for both directions. Art 3200 wide
    // for a rectangle of 1600 units gives p = 2; at scale 1, k is 0.5 and ink 301 pixels wide
    // becomes 151. k stops at 1, so art is never enlarged.
    const float p = (float) W / rect.getWidth();
    const float k = std::min (scale / p, 1.0f);
    const int w = std::max (1, (int) std::lround (k * (float) t.getWidth()));
    const int h = std::max (1, (int) std::lround (k * (float) t.getHeight()));
    CabinLayer layer;
    layer.image = (w == t.getWidth() && h == t.getHeight()) ? copied (inked) : shrink (inked, w, h);
    // The area comes from the unrounded ink bounds, not from w and h, so rounding the image's size
    // does not move or resize the layer on the stage.
    layer.area = { rect.getX() + (float) (x0 + t.getX()) / p, rect.getY() + (float) (y0 + t.getY()) / p, (float) t.getWidth() / p,
                   (float) t.getHeight() / p };
    return layer;
}

CabinLayer loadLayer (const juce::MemoryBlock& bytes, juce::Rectangle<float> rect, float scale)
{
    return loadLayer (bytes.getData(), bytes.getSize(), rect, scale);
}

CabinLayer loadLayer (const juce::File& file, juce::Rectangle<float> rect, float scale)
{
    // Only a plain file of an art picture's size: a pipe would hold the open for good and a
    // device would read without end, mapped or not.
    if (! vardo::appkit::isPlainFile (file.getFullPathName().toStdString()) || file.getSize() > face::largestArtFile)
        return {};
    // Mapped, the file's pages are read as the decoder needs them and never copied.
    const juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
    // The layer owns its pixels by the time this returns, so the mapping may close behind it. The
    // plain read below is only for a file that could not be mapped.
    if (mapped.getData() != nullptr && mapped.getSize() > 0)
        return loadLayer (mapped.getData(), mapped.getSize(), rect, scale);
    juce::MemoryBlock bytes;
    if (! face::readArtBytes (file, face::largestArtFile, bytes))
        return {};
    return loadLayer (bytes, rect, scale);
}

std::shared_ptr<const CabinLight> buildLight (Light set, float scale)
{
    auto light = std::make_shared<CabinLight>();
    light->scale = std::clamp (scale, 0.25f, 2.0f);
    // Loads at the limited scale, so the stored scale matches the one the layers were made for.
    // Art that fails to load leaves its own layer empty and the rest of the light still builds.
    for (int i = 0; i < CabinLight::layerCount; ++i)
        light->layers[(size_t) i] = loadLayer (artFile (layerFile (layerBase (i), set)), layerRect (i), light->scale);
    return light;
}

const ControlArt& controlArt()
{
    // A function static is built once even when several threads arrive together. A piece that
    // fails to load then stays null until the process ends.
    static const ControlArt art = [] {
        const auto load = [] (const char* file) {
            const auto image = face::loadArt ("MorrowgateAmp", file, "SOLVANE_ART_DIR");
            return image.isValid() ? juce::Image (image.convertedToFormat (juce::Image::ARGB)) : juce::Image();
        };
        return ControlArt { load ("knob-drive.webp"), load ("knob-tone.webp"), load ("fader-cap.webp"), {} };
    }();
    return art;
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
    // k runs from 0 to 256 and the two weights add up to 256, so the result always fits a byte. At
    // t = 0.5, bytes 100 and 201 give (12800 + 25728 + 128) >> 8 = 151.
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

// Where only one side has an image it is returned whole for any t above 0, without a fade. At
// either end of t the layer shares its input's pixels, so no image is made.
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
    // Layers are trimmed to their own ink, so two sets may cover different areas; both are redrawn
    // on one canvas over the union. An empty area is left out, as its corner would otherwise
    // stretch the union.
    const auto u = a.area.isEmpty() ? b.area : b.area.isEmpty() ? a.area : a.area.getUnion (b.area);
    const int w = std::max (1, (int) std::lround (scale * u.getWidth())), h = std::max (1, (int) std::lround (scale * u.getHeight()));
    const auto canvas = [&] (const CabinLayer& l) {
        // Cleared to transparent, so ink found in only one of the two layers fades towards nothing
        // in the mix.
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
    // Each output layer is assigned after both inputs at that index have been read, so `out` may
    // be the same light as `a` or `b`.
    for (size_t i = 0; i < out.layers.size(); ++i)
        out.layers[i] = mixLayer (a.layers[i], b.layers[i], t, scale);
    out.scale = scale;
}

// juce::Image is a counted handle, so this shares the pixels; drawing into one light's image would
// show in the other.
void copyLight (CabinLight& out, const CabinLight& in)
{
    out.layers = in.layers;
    out.scale = in.scale;
}
} // namespace tonewell::solvane
