#pragma once

#include <juce_graphics/juce_graphics.h>

#include <climits>
#include <vector>

namespace tonewell::mossden
{
// A trace stroked straight into pixels: the outline that juce::PathStrokeType makes for a
// mitered, butt-ended stroke of a polyline, filled by its exact area coverage under the
// non-zero rule and blended as the software renderer blends a solid colour. The polyline
// runs left to right, so coverage is gathered column by column over only the rows the
// outline crosses: the cost follows the trace's length, not its box. One user at a time.
class TraceRaster
{
public:
    // The rows [top, bottom) of one column that a drawing touched; empty when top >= bottom.
    struct Span
    {
        int top = INT_MAX, bottom = INT_MIN;
        bool isEmpty() const noexcept { return top >= bottom; }
        void add (const Span& other) noexcept;
    };

    // The drawing area in pixels; everything outside it is clipped.
    void setSize (int width, int height);
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    // One pixel of a stroke and how much of it the stroke covers (1..255).
    struct Mark
    {
        int x, y;
        int level;
    };

    // Appends to `marks` the pixels the stroke of `points` (x never decreasing) covers and
    // widens covered[x] by the rows it touched in column x (`covered` holds one span per column).
    // A point that is not finite leaves the stroke undrawn. The marks come column by column.
    void draw (const std::vector<juce::Point<float>>& points, float thickness, std::vector<Mark>& marks, std::vector<Span>& covered);

    // Blends `colour` into the marked pixels as the software renderer fills a path: a full
    // level blends the colour whole, a partial one scaled by the level. RGB or ARGB pixels,
    // whose origin is the area's.
    static void blend (const std::vector<Mark>& marks, juce::Colour colour, juce::Image::BitmapData& pixels);

    // One segment of the polyline with its two offset sides, named as the stroker names them:
    // the left side runs with the segment, the right side against it.
    struct Section
    {
        float x1, y1, x2, y2;
        float lx1, ly1, lx2, ly2, rx1, ry1, rx2, ry2;
    };

private:
    void makeOutline (const std::vector<juce::Point<float>>& points, float thickness);
    // Adds the coverage steps of the edge a-b to the columns it spans.
    void addEdge (juce::Point<float> a, juce::Point<float> b);
    // Sums the column's steps into coverage, marks its pixels (in `drawn`) and clears its cells.
    void resolveColumn (int column, std::vector<Span>& covered);

    static constexpr int margin = 8; // cells beyond each side, for miters and clipping

    int width = 0, height = 0, stride = 0;
    // The columns still open, as a window sliding to the right: the outline's two sides each
    // run left to right (one of them walked backwards), so a column is complete once both
    // have passed it, and only a few dozen columns are open at a time.
    int slots = 0;
    std::vector<float> cells;            // per open column: the coverage's steps along its rows
    std::vector<int> firstCell, endCell; // per open column: the cells the edges wrote
    std::vector<Mark> drawn;             // the marks of the stroke being drawn: the first drawnCount
    size_t drawnCount = 0;
    std::vector<juce::Point<float>> ring;
    std::vector<Section> sections;
};
} // namespace tonewell::mossden
