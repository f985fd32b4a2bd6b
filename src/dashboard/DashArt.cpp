/*
 * Loads a product's dashboard pictures through the face art helpers and converts them to ARGB. The
 * cached lookup calls a builder that loads the dashboard first, patches it if the layout gives a
 * patch, then fills in the lamps, the control pieces and the emblem. The map and its lock are the
 * sole shared state; the other functions work on their arguments and can be called without the
 * lock. Patching relies on the ARGB conversion, because it reads and writes raw pixels of that
 * type.
 */
#include "dashboard/DashArt.h"

#include "dashboard/DashLayout.h"
#include "dashboard/WherryLayouts.h"
#include "face/ArtFolders.h"
#include "products/ProductSpec.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tonewell::brasslark
{
namespace
{
// A null image stays null, so a failed load reaches the caller as an invalid picture.
juce::Image argb (juce::Image image)
{
    return image.isValid() ? image.convertedToFormat (juce::Image::ARGB) : juce::Image();
}

juce::Image required (const ProductSpec& spec, const char* file, juce::int64 maxPixels)
{
    return argb (face::loadArt (spec.name, file, spec.artVariable, maxPixels));
}

// An optional file of the product's art folder as ARGB, with at most maxPixels pixels; null
// when it is not there.
juce::Image optional (const ProductSpec& spec, const char* fileName, juce::int64 maxPixels)
{
    if (! face::haveArt (spec.name, fileName, spec.artVariable))
        return {};
    return argb (face::loadArt (spec.name, fileName, spec.artVariable, maxPixels));
}

// Rounds to nearest with halves to even, as every stage geometry result does.
int even (double v)
{
    return (int) std::nearbyint (v);
}

juce::PixelARGB unpremultiplied (juce::PixelARGB p)
{
    p.unpremultiply();
    return p;
}

DashArt build (const ProductSpec& spec)
{
    // Pictures that fail to load stay null here, and building carries on with the next one.
    DashArt art;
    art.dashboard = required (spec, "dashboard.webp", face::largestArtPixels);
    const auto& layout = dashLayout (spec);
    // The patch needs a loaded picture, a source rectangle with area and a positive diameter; a
    // layout with zeros there keeps its dashboard as loaded.
    if (art.dashboard.isValid() && layout.patchSource.width > 0 && layout.patchSource.height > 0 && layout.patchDiameter > 0)
    {
        const auto& s = layout.patchSource;
        art.dashboard = patchedDashboard (art.dashboard, { layout.patchCentre.x, layout.patchCentre.y }, { s.x, s.y, s.width, s.height },
                                          layout.patchDiameter);
    }
    for (int k = 0; k < 4; ++k)
        art.lamps[k] = optional (spec, ("lamp-" + std::to_string (k) + ".webp").c_str(), face::largestPiecePixels);
    // Entry i here receives file i of the list below, so a new picture must go in at the same
    // position in both.
    juce::Image* pieces[] = { &art.knobDrive, &art.knobTone, &art.socket, &art.keyFrameLeft, &art.keyFrameCell, &art.keyFrameRight,
                              &art.lever, &art.leverGlow, &art.sliderCap, &art.faderCap, &art.faderCapLight, &art.toggleUp,
                              &art.toggleDown, &art.keyUp, &art.keyDown, &art.turboUp, &art.turboDown };
    const char* files[] = { "knob-drive.webp", "knob-tone.webp", "socket.webp", "key-frame-left.webp", "key-frame-cell.webp",
                            "key-frame-right.webp", "lever.webp", "lever-glow.webp", "slider-cap.webp", "fader-cap.webp",
                            "fader-cap-light.webp", "toggle-up.webp", "toggle-down.webp", "key-up.webp", "key-down.webp",
                            "turbo-up.webp", "turbo-down.webp" };
    for (size_t i = 0; i < std::size (files); ++i)
        *pieces[i] = required (spec, files[i], face::largestPiecePixels);
    art.emblem = optional (spec, "emblem.webp", face::largestPiecePixels);
    return art;
}
} // namespace

const DashArt& dashArt (const ProductSpec& spec)
{
    // Entries are never replaced or removed, so a returned reference stays valid.
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<DashArt>> cache;
    // Held while the files load too, so a second thread asking during the first load waits and
    // then finds the finished entry.
    const std::lock_guard<std::mutex> held (lock);
    // The name alone is the key: specs that share a name share the pictures built for the first. A
    // build that throws leaves a null entry, so the next call tries again.
    auto& entry = cache[spec.name != nullptr ? spec.name : ""];
    if (entry == nullptr)
        entry = std::make_unique<DashArt> (build (spec));
    return *entry;
}

juce::Image optionalArt (const ProductSpec& spec, const char* fileName)
{
    return optional (spec, fileName, face::largestArtPixels);
}

juce::Image stillPicture (const ProductSpec& spec)
{
    return optionalArt (spec, "still.jpg");
}

juce::String markFile (const ProductSpec& spec)
{
    return face::artMark (spec.name, spec.artVariable);
}

juce::Image patchedDashboard (const juce::Image& dashboard, juce::Point<float> centre, juce::Rectangle<float> source, float diameter)
{
    if (! dashboard.isValid())
        return dashboard;
    // Copies of a juce::Image share pixels, hence createCopy: reads come from the untouched
    // original even where the source rectangle overlaps the disc.
    const juce::Image original = dashboard.convertedToFormat (juce::Image::ARGB);
    juce::Image patched = original.createCopy();
    // A picture 3344 pixels wide gives s = 2, so a diameter of 100 stage units becomes a radius of
    // 100 pixels.
    const double s = original.getWidth() / 1672.0;
    const double cx = centre.x * s, cy = centre.y * s, r = diameter * 0.5 * s;
    const int rh = even (source.getHeight() * s), rw = even (source.getWidth() * s);
    if (rh <= 0 || rw <= 0)
        return patched;
    const int x0 = even (cx - rw * 0.5), y0 = even (cy - rh), sx0 = even (source.getX() * s), sy0 = even (source.getY() * s);
    const juce::Image::BitmapData from (original, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (patched, juce::Image::BitmapData::readWrite);
    const int w = original.getWidth(), h = original.getHeight();
    for (int k = 0; k < 2 * rh; ++k)
    {
        // The lower half reads the source rows backwards, so the halves meet without a seam: with
        // rh = 3, the source rows run 0, 1, 2, 2, 1, 0.
        const int y = y0 + k, sy = sy0 + (k < rh ? k : 2 * rh - 1 - k);
        if (y < 0 || y >= h || sy < 0 || sy >= h)
            continue;
        for (int j = 0; j < rw; ++j)
        {
            const int x = x0 + j, sx = sx0 + j;
            if (x < 0 || x >= w || sx < 0 || sx >= w)
                continue;
            const double d = std::hypot (x + 0.5 - cx, y + 0.5 - cy);
            // The feather lies inside the disc: with r = 50, a pixel centre at distance 50 gets 0,
            // at 49 gets 0.5 and from 48 inwards gets 1.
            const double a = juce::jlimit (0.0, 1.0, (r - d) * 0.5);
            if (a <= 0.0)
                continue;
            // PixelARGB holds premultiplied colour, so both pixels are mixed as straight colour
            // and the result is premultiplied again before it is stored.
            const auto own = unpremultiplied (*reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (x, y)));
            const auto src = unpremultiplied (*reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (sx, sy)));
            // The subtraction is done in int, so it may go negative: 200 towards 100 at a = 0.25
            // gives 175.
            const auto mix = [a] (juce::uint8 p, juce::uint8 q) { return (juce::uint8) juce::roundToInt (p + (q - p) * a); };
            juce::PixelARGB out (mix (own.getAlpha(), src.getAlpha()), mix (own.getRed(), src.getRed()), mix (own.getGreen(), src.getGreen()),
                                 mix (own.getBlue(), src.getBlue()));
            out.premultiply();
            *reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (x, y)) = out;
        }
    }
    return patched;
}
} // namespace tonewell::brasslark
