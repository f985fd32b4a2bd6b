/*
 * Keeps the Shape band as one ready image, so that a frame costs one copy. A timer tick first
 * compares the tap with the one last shown and stops there when nothing moved; otherwise it leaves
 * the work to the base monitor or lays out the traces itself, patches the image where old and new
 * traces lie and asks for those rectangles. The tick goes by what the latest paint recorded: its
 * scale and whether it composed the band. The flags shapeTaken and wholeCurrent say whether the
 * traces and the image can still be built on, and takeShape must run before compose, which blends
 * the marks it leaves.
 */
#include "mossden/WindowMonitor.h"

#include "face/FaceColours.h"
#include "editor/DeviceScope.h"

#include <algorithm>
#include <cstring>

namespace tonewell::mossden
{
namespace
{
// The scope's Shape colours and widths: the input thin and pale, the output wider in orange.
const juce::Colour dryColour (0xbfb9a6ff);
constexpr float dryWidth = 1.0f, wetWidth = 1.6f;
// Column groups and the cost of one more repaint rectangle, in pixels of area.
constexpr int columnGroup = 8, rectangleCost = 1500;

bool covers (const juce::Image* image, juce::Rectangle<int> area)
{
    return image != nullptr && image->isValid() && image->getBounds().contains (area);
}
} // namespace

WindowMonitor::WindowMonitor (dsp::AmpMonitor& t) : face::Monitor (t) {}

WindowMonitor::~WindowMonitor() = default;

bool WindowMonitor::drawnFromTapOnly() const
{
    return (mode == shape && ! fades) || mode == envelope || mode == transfer;
}

juce::Rectangle<int> WindowMonitor::bandArea() const
{
    // Rounded outwards to whole pixels and clipped to the component. Its top left corner is the
    // origin of the band coordinates used by the raster, the marks and the composed image.
    return band.getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

bool WindowMonitor::drawsShapeItself (float scale) const
{
    // The last test fails for a band with fractional edges and also for one that reaches outside
    // the component, since bandArea() clips it. In both cases the cached pixels would not line up
    // with the screen.
    return mode == shape && ! fades && scale == 1.0f && ! band.isEmpty() && bandArea().toFloat() == band;
}

bool WindowMonitor::composesBand (const juce::Graphics& g) const
{
    if (! isVisible() || ! drawsShapeItself (g.getInternalContext().getPhysicalPixelScaleFactor()) || ! skyPicture || ! glassPicture)
        return false;
    const auto size = bandArea().withZeroOrigin();
    const auto* glass = glassPicture();
    // Both pictures must reach over the whole band, because compose reads them without further
    // bounds checks. The glass must be ARGB because findGlassRuns reads its rows as PixelARGB.
    return covers (skyPicture(), size + bandInSky) && covers (glass, size + bandInGlass) && glass->getFormat() == juce::Image::ARGB;
}

//==============================================================================
void WindowMonitor::takeShape()
{
    const auto area = bandArea();
    if (raster.getWidth() != area.getWidth() || raster.getHeight() != area.getHeight())
        raster.setSize (area.getWidth(), area.getHeight());
    // Done before the early returns below, so that a missing tap still leaves one empty span per
    // column and no marks: the band then shows sky and glass without traces.
    covered.assign ((size_t) area.getWidth(), {});
    dryMarks.clear();
    wetMarks.clear();
    shapeTaken = true;

    const auto tap = takeTap();
    if (tap.dry == nullptr || tap.wet == nullptr || tap.count <= 1)
        return;
    // The scope's Shape picture: the stretch back from the last rising zero crossing, both
    // sides scaled so the larger peak fills 0.92 of the half height.
    const auto stretch = DeviceScope::shapeStretch (tap.dry, tap.count);
    float peak = 0.02f;
    for (int i = stretch.start; i < stretch.end; ++i)
        peak = std::max ({ peak, std::abs (tap.dry[i]), std::abs (tap.wet[i]) });
    // The floor of 0.02 limits the gain to 46, so near silence stays small. A peak of 0.5 gives a
    // gain of 1.84 and reaches 0.92 of the half height, while a peak of 0.01 reaches 0.46.
    const float gain = 0.92f / peak;
    const int count = stretch.end - stretch.start;
    // The layout divides by count - 1, so a single sample has no place on the x axis.
    if (count < 2)
        return;
    const float mid = band.getY() + band.getHeight() / 2.0f;
    const auto place = [&] (const float* data, std::vector<juce::Point<float>>& points) {
        points.resize ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            const float x = band.getX() + (float) i / (float) (count - 1) * band.getWidth();
            // Pixel rows grow downwards, hence the subtraction: positive samples lie above the
            // middle.
            const float y = mid - std::clamp (data[stretch.start + i] * gain, -1.0f, 1.0f) * band.getHeight() / 2.0f;
            points[(size_t) i] = { x - (float) area.getX(), y - (float) area.getY() };
        }
    };
    place (tap.dry, dryPoints);
    place (tap.wet, wetPoints);
    raster.draw (dryPoints, dryWidth, dryMarks, covered);
    raster.draw (wetPoints, wetWidth, wetMarks, covered);
}

bool WindowMonitor::composedIsCurrent() const
{
    const auto* sky = skyPicture ? skyPicture() : nullptr;
    const auto* glass = glassPicture ? glassPicture() : nullptr;
    // The pictures are compared by the identity of their pixel data, not by content. Swapping
    // either for another image, or resizing the band, makes the composed image stale.
    return wholeCurrent && sky != nullptr && glass != nullptr && sky->getPixelData() == wholeSky && glass->getPixelData() == wholeGlass
           && whole.getBounds() == bandArea().withZeroOrigin();
}

void WindowMonitor::compose (const juce::RectangleList<int>& areas)
{
    // Both pictures are used unchecked, so callers must first know they exist. Composing a part is
    // right only while the rest of the image is current: the tick checks that beforehand, and
    // paint passes the whole band.
    const auto* sky = skyPicture();
    const auto* glass = glassPicture();
    const auto size = bandArea().withZeroOrigin();
    if (whole.getBounds() != size)
        whole = juce::Image (juce::Image::RGB, std::max (1, size.getWidth()), std::max (1, size.getHeight()), false, juce::SoftwareImageType());
    wholeSky = sky->getPixelData();
    wholeGlass = glass->getPixelData();
    wholeCurrent = true;

    juce::Image::BitmapData out (whole, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData under (*sky, juce::Image::BitmapData::readOnly);
    for (const auto& r : areas)
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            auto* to = out.getPixelPointer (r.getX(), y);
            const auto* from = under.getPixelPointer (r.getX() + bandInSky.x, y + bandInSky.y);
            // Both branches overwrite rather than blend, which is what removes the old traces and
            // the old glass from these areas.
            if (under.pixelFormat == juce::Image::RGB)
                std::memcpy (to, from, (size_t) (r.getWidth() * out.pixelStride));
            else
                for (int x = 0; x < r.getWidth(); ++x)
                    reinterpret_cast<juce::PixelRGB*> (to)[x].set (*reinterpret_cast<const juce::PixelARGB*> (from + x * under.pixelStride));
        }
    // The marks are not clipped to the areas, so the areas must hold every row the new traces
    // cover. Outside them the traces would be blended a second time over pixels that already show
    // them.
    TraceRaster::blend (dryMarks, dryColour, out);
    TraceRaster::blend (wetMarks, face::colours::orange, out);
    // The glass as the cockpit blends it: every pixel of the cached base over what is below;
    // the clear ones leave it as it is. Its other pixels are kept in a compact copy.
    if (glassRuns.size() != (size_t) size.getHeight() || runsOf != wholeGlass)
        findGlassRuns (*glass);
    // A pixel lying in two of the rectangles would get the glass twice. The lists made by
    // rectanglesOver avoid this, as their rectangles span separate columns.
    for (const auto& r : areas)
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            auto* to = reinterpret_cast<juce::PixelRGB*> (out.getPixelPointer (0, y));
            for (const auto& run : glassRuns[(size_t) y])
            {
                // Shifted so that from can be indexed by band column: with start 10 and first 40,
                // column 12 reads glassPixels[42].
                const auto* from = glassPixels.data() + run.first - run.start;
                for (int x = std::max (run.start, r.getX()), end = std::min (run.end, r.getRight()); x < end; ++x)
                    to[x].blend (from[x]);
            }
        }
}

void WindowMonitor::findGlassRuns (const juce::Image& glass)
{
    const auto size = bandArea().withZeroOrigin();
    glassRuns.assign ((size_t) size.getHeight(), {});
    glassPixels.clear();
    runsOf = glass.getPixelData();
    const juce::Image::BitmapData pixels (glass, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < size.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (bandInGlass.x, y + bandInGlass.y));
        for (int x = 0; x < size.getWidth();)
        {
            if (row[x].getAlpha() == 0)
            {
                ++x;
                continue;
            }
            // For alphas 0, 0, 255, 128, 0 this yields one run with start 2 and end 4, its two
            // pixels appended to glassPixels from index first on.
            GlassRun run { x, x, (int) glassPixels.size() };
            while (x < size.getWidth() && row[x].getAlpha() != 0)
                glassPixels.push_back (row[x++]);
            run.end = x;
            glassRuns[(size_t) y].push_back (run);
        }
    }
}

//==============================================================================
juce::RectangleList<int> WindowMonitor::rectanglesOver (const std::vector<TraceRaster::Span>& spans) const
{
    juce::RectangleList<int> list;
    const auto origin = bandArea().getPosition();
    const int n = (int) spans.size();
    juce::Rectangle<int> current;
    const auto areaOf = [] (juce::Rectangle<int> r) { return (long) r.getWidth() * (long) r.getHeight(); };
    for (int x0 = 0; x0 < n; x0 += columnGroup)
    {
        TraceRaster::Span rows;
        const int x1 = std::min (x0 + columnGroup, n);
        for (int x = x0; x < x1; ++x)
            rows.add (spans[(size_t) x]);
        if (rows.isEmpty())
            continue;
        const juce::Rectangle<int> piece (x0, rows.top, x1 - x0, rows.bottom - rows.top);
        if (current.isEmpty())
        {
            current = piece;
            continue;
        }
        const auto merged = current.getUnion (piece);
        // Take neighbouring groups of 8 columns. Rows 0 to 20 and 0 to 100 merge, as 1600 is below
        // 160 + 800 + 1500. Rows 0 to 20 and 300 to 320 stay apart, as the union of 5120 exceeds
        // 160 + 160 + 1500.
        if (areaOf (merged) <= areaOf (current) + areaOf (piece) + rectangleCost)
        {
            current = merged;
            continue;
        }
        list.addWithoutMerging (current + origin);
        current = piece;
    }
    if (! current.isEmpty())
        list.addWithoutMerging (current + origin);
    return list;
}

void WindowMonitor::timerCallback()
{
    if (drawnFromTapOnly() && taps.hasRings())
    {
        // A torn copy proves nothing: repaint, as the picture then holds its last whole tap.
        if (taps.copyRings (seenDry.data(), seenWet.data()))
        {
            // shownHeld keeps the first tick from matching the zeroed arrays, and the mode is
            // compared because the same tap looks different in another mode.
            if (shownHeld && mode == shownMode && seenDry == shownDry && seenWet == shownWet)
                return;
            shownDry = seenDry;
            shownWet = seenWet;
            shownHeld = true;
        }
        shownMode = mode;
    }
    else
    {
        // These pictures depend on more than the tap, so the remembered one is dropped and the
        // next tap-only tick repaints.
        shownHeld = false;
    }
    ++repaintsAsked;
    if (! paintedWhole || ! drawsShapeItself (paintedScale))
    {
        // The base class draws this frame, so traces taken earlier are out of date; the next
        // composed paint takes the tap again.
        shapeTaken = false;
        face::Monitor::timerCallback();
        return;
    }
    // The window shows the band made from the traces taken last: only what they or the new
    // ones cover changes.
    const bool known = shapeTaken && composedIsCurrent();
    // Both the check above and this copy must come before takeShape, which sets shapeTaken and
    // overwrites the old spans.
    before = covered;
    takeShape();
    if (! known || before.size() != covered.size())
    {
        // No usable image to patch. The new traces are kept, and paint composes the full band from
        // them.
        wholeCurrent = false;
        ask (bandArea());
        return;
    }
    // The old rows are included so that the sky and glass are restored where a trace has moved
    // away.
    for (size_t x = 0; x < before.size(); ++x)
        before[x].add (covered[x]);
    const auto changed = rectanglesOver (before);
    auto inBand = changed;
    inBand.offsetAll (-bandArea().getPosition());
    compose (inBand);
    for (const auto& r : changed)
        ask (r);
}

void WindowMonitor::ask (juce::Rectangle<int> area)
{
    if (repaintArea)
        repaintArea (area);
    else
        repaint (area);
}

void WindowMonitor::paint (juce::Graphics& g)
{
    paintedScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Stored for the next tick, which draws the traces itself only if this paint composed the
    // band.
    paintedWhole = composesBand (g);
    if (! paintedWhole)
    {
        face::Monitor::paint (g);
        return;
    }
    if (! shapeTaken)
    {
        takeShape();
        wholeCurrent = false;
    }
    // After a tick that patched the image this is skipped and the copy below is the only drawing
    // left.
    if (! composedIsCurrent())
        compose (juce::RectangleList<int> (bandArea().withZeroOrigin()));
    g.drawImageAt (whole, bandArea().getX(), bandArea().getY());
}
} // namespace tonewell::mossden
