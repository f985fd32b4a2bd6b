#pragma once

#include "face/Monitor.h"
#include "mossden/TraceRaster.h"

#include <array>
#include <functional>
#include <vector>

namespace tonewell::mossden
{
// The monitor view in the cockpit's windshield: the face's monitor, whose pictures drawn from
// the tap alone (Shape, Envelope, Transfer, without the silence fade) are repainted only
// when the tap or the mode changed since the last repaint. Stopped audio or a gated, silent input leaves
// the rings as they were: nothing to redraw.
// With the still sky under the band and the cockpit's glass over it, at one pixel a unit, the
// Shape view keeps the band whole in one opaque image (sky, traces, glass) and the still sky
// and the cockpit leave the band to it: one copy a frame instead of three layers. The tick
// draws the traces itself and repaints only the rows of each column that the old or the new
// traces cover. Over a moving sky the face's monitor draws as ever. Message thread.
class WindowMonitor : public face::Monitor
{
public:
    explicit WindowMonitor (dsp::AmpMonitor& taps);
    ~WindowMonitor() override;

    void timerCallback() override;
    void paint (juce::Graphics& g) override;

    // How many ticks asked for a repaint.
    int repaintsAsked = 0;
    // Set by tests: takes the areas (monitor coordinates) a Shape tick repaints, instead of
    // the window.
    std::function<void (juce::Rectangle<int>)> repaintArea;

    // Set by the editor: the pictures under and over the band at one pixel a unit (null while
    // there is none) and the band's top left corner in each.
    std::function<const juce::Image*()> skyPicture, glassPicture;
    juce::Point<int> bandInSky, bandInGlass;

    // Whether a paint through `g` draws the band whole (sky, traces and glass): then the still
    // sky and the cockpit leave the band's pixels to the monitor.
    bool composesBand (const juce::Graphics& g) const;
    // The band's pixels in monitor coordinates.
    juce::Rectangle<int> bandArea() const;

    // The band's rows each column of the drawn traces covers (band coordinates, one per column).
    const std::vector<TraceRaster::Span>& tracesCovered() const noexcept { return covered; }
    // The rectangles (monitor coordinates) that hold every column's span of `spans`, fewer and
    // larger where a rectangle's own cost outweighs the rows it adds.
    juce::RectangleList<int> rectanglesOver (const std::vector<TraceRaster::Span>& spans) const;

private:
    // Whether the picture of the current mode is the tap's and nothing else's.
    bool drawnFromTapOnly() const;
    // Whether the Shape view is drawn here at this pixel scale: on a whole-pixel band.
    bool drawsShapeItself (float scale) const;
    // Takes the tap and lays out and rasterises both traces.
    void takeShape();
    // The whole band's image: the sky's pixels in `area` (band coordinates), the traces, then
    // the glass over them in `area`.
    void compose (const juce::RectangleList<int>& areas);
    bool composedIsCurrent() const;
    void ask (juce::Rectangle<int> area);
    // The runs of each band row where the glass is not clear.
    void findGlassRuns (const juce::Image& glass);

    std::array<float, tapLength> seenDry {}, seenWet {}, shownDry {}, shownWet {};
    bool shownHeld = false;
    int shownMode = none;

    TraceRaster raster;
    std::vector<juce::Point<float>> dryPoints, wetPoints;
    std::vector<TraceRaster::Mark> dryMarks, wetMarks;
    std::vector<TraceRaster::Span> covered, before;
    bool shapeTaken = false;   // the marks are of the latest tap the window was asked to show
    float paintedScale = 1.0f; // the pixel scale of the latest paint
    bool paintedWhole = false; // the latest paint drew the band whole

    juce::Image whole;                   // sky, traces and glass
    const void* wholeSky = nullptr;      // the pictures `whole` was made from
    const void* wholeGlass = nullptr;
    bool wholeCurrent = false;
    // Per band row, the runs [start, end) where the glass is not clear, and their pixels.
    struct GlassRun
    {
        int start, end, first;
    };
    std::vector<std::vector<GlassRun>> glassRuns;
    std::vector<juce::PixelARGB> glassPixels;
    const void* runsOf = nullptr;
};
} // namespace tonewell::mossden
