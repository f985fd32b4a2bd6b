// The windshield's own trace drawing against the 2-D graphics stroke it stands in for: the
// same outline, the same colours, pixels apart by no more than antialiasing rounding.
#include "mossden/TraceRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace tonewell::mossden::test
{
//==============================================================================
// The rasteriser as it stood before its edges were walked column to column in one pass and
// its blend took the scaled colours from a table: kept here whole as the reference the
// faster one has to match bit for bit (the same marks, spans and pixels).
namespace reference
{
using Section = TraceRaster::Section;
using Mark = TraceRaster::Mark;
using Span = TraceRaster::Span;


// Offsets a centre line by half the width to both sides. The l edge runs from start to end and the
// r edge back from end to start, so the two can be chained into one outline. For (0, 0)-(10, 0)
// and half width 1 the l edge is (0, -1)-(10, -1) and the r edge (10, 1)-(0, 1).
Section referenceSectionOf (float x1, float y1, float x2, float y2, float halfWidth)
{
    // Every corner starts at (x1, y1), so a section without length comes back collapsed on its
    // start instead of dividing by zero.
    Section s { x1, y1, x2, y2, x1, y1, x1, y1, x1, y1, x1, y1 };
    float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt (dx * dx + dy * dy);
    if (length == 0.0f)
        return s;
    // Scales the direction to the half width; swapping its parts and negating one then turns it a
    // quarter, straight out from the line.
    const float k = halfWidth / length;
    dx *= k;
    dy *= k;
    s.rx2 = x1 - dy;
    s.ry2 = y1 + dx;
    s.lx1 = x1 + dy;
    s.ly1 = y1 - dx;
    s.lx2 = x2 + dy;
    s.ly2 = y2 - dx;
    s.rx1 = x2 - dy;
    s.ry1 = y2 + dx;
    return s;
}

// Where the line through (x1, y1)-(x2, y2) meets the one through (x3, y3)-(x4, y4): true when
// the two segments themselves cross; `beyond` is the signed square of how far the meeting
// lies past (x2, y2) along the first line (negative before it).
bool referenceMeet (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, juce::Point<float>& at, float& beyond)
{
    if (x2 == x3 && y2 == y3)
    {
        at = { x2, y2 };
        beyond = 0.0f;
        return true;
    }
    const float dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
    const float divisor = dx1 * dy2 - dx2 * dy1;
    // The divisor is the cross product of the two directions, zero when they are parallel. No
    // meeting exists then, and `beyond` at 0 with a false result makes the caller keep both ends.
    if (divisor == 0.0f)
    {
        at = { 0.5f * (x2 + x3), 0.5f * (y2 + y3) };
        beyond = 0.0f;
        return false;
    }
    const float along1 = ((y1 - y3) * dx2 - (x1 - x3) * dy2) / divisor;
    at = { x1 + along1 * dx1, y1 + along1 * dy1 };
    if (along1 >= 0.0f && along1 <= 1.0f)
    {
        const float along2 = ((y1 - y3) * dx1 - (x1 - x3) * dy1) / divisor;
        if (along2 >= 0.0f && along2 <= 1.0f)
        {
            beyond = 0.0f;
            return true;
        }
    }
    // Squared to spare a root. For (0, 0)-(10, 0) meeting a line at x = 12, along1 is 1.2 and the
    // result 0.04 * 100 = 4, the square of the 2 pixels past the end.
    beyond = (along1 - 1.0f) * (along1 - 1.0f) * (dx1 * dx1 + dy1 * dy1);
    if (along1 < 1.0f)
        beyond = -beyond;
    return false;
}

// The corner between one offset edge ending at (x2, y2) and the next starting at (x3, y3):
// their crossing, a miter point within the limit, or both ends.
void referenceAddJoint (std::vector<juce::Point<float>>& out, float limitSquared, float x1, float y1, float x2, float y2, float x3, float y3,
               float x4, float y4)
{
    // An edge without length has no direction to extend, so no meeting point can be worked out.
    if ((x3 == x4 && y3 == y4) || (x1 == x2 && y1 == y2))
    {
        out.push_back ({ x2, y2 });
        out.push_back ({ x3, y3 });
        return;
    }
    juce::Point<float> at;
    float beyond = 0.0f;
    // A meeting before the end of the first edge has a negative `beyond` and is refused, as is one
    // past the miter limit; both then fall through to the two plain ends.
    if (referenceMeet (x1, y1, x2, y2, x3, y3, x4, y4, at, beyond) || (beyond < limitSquared && beyond > 0.0f))
    {
        out.push_back (at);
        return;
    }
    out.push_back ({ x2, y2 });
    out.push_back ({ x3, y3 });
}

// Draws one stroke at a time: the points become a closed outline, each outline edge adds signed
// coverage steps to the columns it crosses, and finished columns are summed into marks. Columns
// live in a ring of slots just long enough for the edges still to come, so memory follows the
// widest edge and not the image. setSize has to come before draw, while blend uses no state of the
// object.
class Reference
{
public:
    void setSize (int width, int height);
    void draw (const std::vector<juce::Point<float>>& points, float thickness, std::vector<Mark>& marks, std::vector<Span>& covered);
    static void blend (const std::vector<Mark>& marks, juce::Colour colour, juce::Image::BitmapData& pixels);

private:
    void makeOutline (const std::vector<juce::Point<float>>& points, float thickness);
    void addEdge (juce::Point<float> a, juce::Point<float> b);
    void addToColumn (int column, float along0, float along1, float extent);
    void resolveColumn (int column, std::vector<Mark>& marks, std::vector<Span>& covered);

    // Spare rows and columns kept around the area on each side; they are accumulated but give no
    // marks.
    static constexpr int margin = 8;

    int width = 0, height = 0, stride = 0;
    // Columns held at once: zero before the first stroke, otherwise a power of two.
    int slots = 0;
    // All zero between strokes. resolveColumn clears what it reads, and the next stroke depends on
    // that.
    std::vector<float> cells;
    // The half-open range of cells touched in each slot; INT_MAX and INT_MIN stand for none.
    std::vector<int> firstCell, endCell;
    std::vector<juce::Point<float>> ring;
    std::vector<Section> sections;
};

void Reference::setSize (int w, int h)
{
    width = std::max (0, w);
    height = std::max (0, h);
    // The area and both margins, plus two cells for writes past the lowest position. At height 80
    // this is 98: the clamp in addToColumn ends at 95, and the last write goes to cell 96.
    stride = height + 2 * margin + 2;
    // Forces the next draw to allocate again, since the old cells were laid out for another
    // stride.
    slots = 0;
    cells.clear();
    firstCell.clear();
    endCell.clear();
}

// Fills `ring` with the start cap, the l side outwards, the end cap and the r side back, with a
// joint at each bend. `points` must not be empty, which draw checks first.
void Reference::makeOutline (const std::vector<juce::Point<float>>& points, float thickness)
{
    ring.clear();
    // The miter limit is three thicknesses, squared to compare with `beyond`: 9 * 1.6 * 1.6 =
    // 23.04 for a 1.6 stroke, or 4.8 pixels.
    const float halfWidth = 0.5f * thickness, limitSquared = 9.0f * thickness * thickness;
    sections.clear();
    // As the stroker does: a segment too short to have a direction joins the next one.
    auto start = points.front();
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto end = points[i];
        const float dx = end.x - start.x, dy = end.y - start.y;
        // The limit is 0.01 pixel, squared. `start` stays put while steps are skipped, so steps of
        // 0.004 add up until they pass it. The last point is taken at any distance, so the stroke
        // ends where the points do.
        if (dx * dx + dy * dy > 0.0001f || i + 1 == points.size())
        {
            sections.push_back (referenceSectionOf (start.x, start.y, end.x, end.y, halfWidth));
            start = end;
        }
    }
    if (sections.empty())
        return;

    const auto& first = sections.front();
    ring.push_back ({ first.rx2, first.ry2 });
    ring.push_back ({ first.lx1, first.ly1 });
    for (size_t i = 1; i < sections.size(); ++i)
    {
        const auto& a = sections[i - 1];
        const auto& b = sections[i];
        referenceAddJoint (ring, limitSquared, a.lx1, a.ly1, a.lx2, a.ly2, b.lx1, b.ly1, b.lx2, b.ly2);
    }
    const auto& last = sections.back();
    ring.push_back ({ last.lx2, last.ly2 });
    ring.push_back ({ last.rx1, last.ry1 });
    // Starts at the last section but one and counts down to 0; with a single section it doesn't
    // run.
    for (size_t i = sections.size() - 1; i-- > 0;)
    {
        const auto& a = sections[i + 1];
        const auto& b = sections[i];
        referenceAddJoint (ring, limitSquared, a.rx1, a.ry1, a.rx2, a.ry2, b.rx1, b.ry1, b.rx2, b.ry2);
    }
    ring.push_back ({ first.rx2, first.ry2 });
}

// `along0` and `along1` are the heights where an edge enters and leaves the column, `extent` the
// signed width it covers there. A flat edge at y = 40.25 over a whole column adds 0.75 to the cell
// of row 40 and 0.25 to the next, so the running sum is 0.75 in row 40 and 1 below it.
void Reference::addToColumn (int column, float along0, float along1, float extent)
{
    // Cells hold the steps of the coverage down the column: a cell beyond the edge gains
    // `extent`, the cells the edge crosses the part of it that lies beyond the edge.
    const float low = (float) -margin, high = (float) (height + margin - 1);
    // Heights outside are moved to the margin, not dropped: an outline edge far above the area
    // still has to start the coverage of the rows beneath it.
    along0 = std::clamp (along0, low, high) + (float) margin;
    along1 = std::clamp (along1, low, high) + (float) margin;
    // The margin makes the column number non-negative, and the mask needs `slots` to be a power of
    // two.
    const auto slot = (size_t) ((column + margin) & (slots - 1));
    float* cell = cells.data() + slot * (size_t) stride;
    const float u0 = std::min (along0, along1), u1 = std::max (along0, along1);
    const int i0 = (int) std::floor (u0);
    const int i1 = std::max ((int) std::ceil (u1), i0);
    auto& from = firstCell[slot];
    auto& to = endCell[slot];
    from = std::min (from, i0);
    // One past the last write: when i1 equals i0 the short branch below still writes cell i0 + 1.
    to = std::max (to, i1 + 2);
    // The edge stays within one row, so its mean height splits the extent between that row and the
    // next.
    if (i1 <= i0 + 1)
    {
        const float mid = 0.5f * (along0 + along1) - (float) i0;
        cell[i0] += extent * (1.0f - mid);
        cell[i0 + 1] += extent * mid;
        return;
    }
    // The edge crosses several rows. `s` is the share of the extent per row of height, and a0 and
    // am are the triangles cut off in the first and last row. From 0.5 to 2.5 with extent 1, s is
    // 0.5, both triangles are 0.0625, and the cells gain 0.0625, 0.4375, 0.4375 and 0.0625, which
    // add up to 1.
    const float s = 1.0f / (u1 - u0);
    const float f0 = u0 - (float) i0;
    const float a0 = 0.5f * s * (1.0f - f0) * (1.0f - f0);
    const float f1 = u1 - (float) (i1 - 1);
    const float am = 0.5f * s * f1 * f1;
    cell[i0] += extent * a0;
    // Two rows leave a single cell between the triangles, and it takes the remainder: from 0.5 to
    // 1.5 the cells gain 0.125, 0.75 and 0.125.
    if (i1 == i0 + 2)
    {
        cell[i0 + 1] += extent * (1.0f - a0 - am);
    }
    else
    {
        const float a1 = s * (1.5f - f0);
        cell[i0 + 1] += extent * (a1 - a0);
        for (int k = i0 + 2; k < i1 - 1; ++k)
            cell[k] += extent * s;
        // The coverage reached before the last full cell, which takes what is missing so that the
        // steps add up to the whole extent. Otherwise a remainder would run on down the column.
        const float a2 = a1 + (float) (i1 - i0 - 3) * s;
        cell[i1 - 1] += extent * (1.0f - a2 - am);
    }
    cell[i1] += extent * am;
}

// Edges going right add coverage and edges going left take it away, so the two sides of a stroke
// cancel below it. A flat 1.6 stroke around y = 40 has edges at 39.2 and 40.8, giving 0.8 in rows
// 39 and 40 and 0 in row 41.
void Reference::addEdge (juce::Point<float> a, juce::Point<float> b)
{
    // A vertical edge spans no width and so adds no area; it would also divide by zero in the
    // slope.
    if (a.x == b.x)
        return;
    // Read before the swap, which loses the direction.
    const float sign = a.x < b.x ? 1.0f : -1.0f;
    if (b.x < a.x)
        std::swap (a, b);
    const float slope = (b.y - a.y) / (b.x - a.x);
    // Parts left or right of the margins are dropped, unlike heights, because no column's sum
    // depends on another column.
    const int firstColumn = std::max ((int) std::floor (a.x), -margin);
    // An edge that ends exactly on a column's boundary doesn't enter that column: b.x = 10 ends in
    // column 9.
    const int lastColumn = std::min ((int) std::ceil (b.x) - 1, width + margin - 1);
    for (int c = firstColumn; c <= lastColumn; ++c)
    {
        const float x0 = std::max (a.x, (float) c), x1 = std::min (b.x, (float) (c + 1));
        if (x1 <= x0)
            continue;
        addToColumn (c, a.y + (x0 - a.x) * slope, a.y + (x1 - a.x) * slope, (x1 - x0) * sign);
    }
}

// Sums a finished column's steps from the top into coverage, emits a mark for each visible row
// that has any, and empties the slot for a later column.
void Reference::resolveColumn (int column, std::vector<Mark>& marks, std::vector<Span>& covered)
{
    const auto slot = (size_t) ((column + margin) & (slots - 1));
    const int from = firstCell[slot], to = std::min (endCell[slot], stride);
    // Reset before the early return, so the slot is ready for reuse on either path.
    firstCell[slot] = INT_MAX;
    endCell[slot] = INT_MIN;
    if (from >= to)
        return;
    float* cell = cells.data() + slot * (size_t) stride;
    // Margin columns are still summed and cleared, or their leftovers would show up in the next
    // column using the slot.
    const bool shown = column >= 0 && column < width;
    float sum = 0.0f;
    Span touched;
    for (int k = from; k < to; ++k)
    {
        // The sum has to run through the rows above the area too, as it carries coverage that
        // began there.
        sum += cell[k];
        cell[k] = 0.0f;
        const int row = k - margin;
        if (! shown || row < 0 || row >= height)
            continue;
        // The sign depends on which way the outline runs, and overlapping parts can add up past 1,
        // hence the absolute value and the cap. Adding 0.5 rounds: coverage 0.5 gives 128, and
        // 0.001 gives 0 and no mark.
        const int level = (int) (std::min (1.0f, std::abs (sum)) * 255.0f + 0.5f);
        if (level <= 0)
            continue;
        marks.push_back ({ column, row, std::min (level, 255) });
        touched.top = std::min (touched.top, row);
        touched.bottom = row + 1;
    }
    if (shown)
        covered[(size_t) column].add (touched);
}

// Appends to `marks` and widens the spans in `covered` without clearing either, so several strokes
// can share one list of spans. Fewer than two points, an empty area or no thickness leaves both
// untouched.
void Reference::draw (const std::vector<juce::Point<float>>& points, float thickness, std::vector<Mark>& marks, std::vector<Span>& covered)
{
    if (points.size() < 2 || width <= 0 || height <= 0 || thickness <= 0.0f)
        return;
    makeOutline (points, thickness);
    if (ring.size() < 3)
        return;
    // The outline already ends on its first corner, so this adds an edge without width, which
    // addEdge skips.
    ring.push_back (ring.front());
    covered.resize ((size_t) width);

    // The ring runs out along one side and back along the other: walked from both ends the
    // edges come left to right. `lag` is how far either walk ever steps back (miters, caps).
    const size_t edges = ring.size() - 1;
    const auto leftOf = [this] (size_t e) { return std::min (ring[e].x, ring[e + 1].x); };
    const auto rightOf = [this] (size_t e) { return std::max (ring[e].x, ring[e + 1].x); };
    size_t turn = 0; // the edge where the ring's x is largest: the walks meet there
    float widest = 0.0f, lag = 0.0f;
    for (size_t e = 0; e < edges; ++e)
    {
        widest = std::max (widest, rightOf (e) - leftOf (e));
        if (ring[e + 1].x > ring[turn + 1].x)
            turn = e;
    }
    // `reach` is the furthest left end met so far, and an edge starting short of it is a step
    // back. Left ends of 10, 14 and 12.5 give a lag of 1.5.
    float reach = -1.0e30f;
    for (size_t e = 0; e <= turn; ++e)
    {
        lag = std::max (lag, reach - leftOf (e));
        reach = std::max (reach, leftOf (e));
    }
    reach = -1.0e30f;
    // The other walk starts from the ring's far end with its own `reach`, while `lag` keeps the
    // larger result of the two.
    for (size_t e = edges; e-- > turn + 1;)
    {
        lag = std::max (lag, reach - leftOf (e));
        reach = std::max (reach, leftOf (e));
    }
    const int behind = (int) std::ceil (lag) + 2;
    // Enough slots for the columns waiting to be resolved plus the widest edge, so no two live
    // columns share one. A lag of 1.5 makes `behind` 4, and a widest edge of 3.2 then needs 4 + 8
    // + 4 = 16.
    const int needed = (int) std::ceil (widest) + 2 * behind + 4;
    // The ring grows but doesn't shrink between strokes, so later ones of similar shape reuse the
    // memory.
    if (needed > slots)
    {
        slots = 1;
        while (slots < needed)
            slots *= 2; // a mask finds a column's slot
        cells.assign ((size_t) slots * (size_t) stride, 0.0f);
        firstCell.assign ((size_t) slots, INT_MAX);
        endCell.assign ((size_t) slots, INT_MIN);
    }

    int done = -margin; // columns below this are resolved
    const int lastColumn = width + margin - 1;
    size_t forward = 0, backward = edges;
    while (forward <= turn || backward > turn + 1)
    {
        // Merges the two walks by left end, and takes the remaining one when the other is used up.
        // The lag was measured for this order.
        const bool takeForward = backward <= turn + 1 || (forward <= turn && leftOf (forward) <= leftOf (backward - 1));
        const size_t e = takeForward ? forward++ : --backward;
        // Every later edge starts at or right of this one's start less the lag: the columns
        // before that are complete.
        const int complete = std::min ((int) std::floor (leftOf (e)) - behind, lastColumn + 1);
        // Resolving comes before addEdge because the new edge may need the slots this frees. With
        // `behind` at 4, an edge starting at 20.3 completes the columns below 16.
        for (; done < complete; ++done)
            resolveColumn (done, marks, covered);
        addEdge (ring[e], ring[e + 1]);
    }
    // Flushes the columns still held, including the right margin, which leaves all cells zero for
    // the next stroke.
    for (; done <= lastColumn; ++done)
        resolveColumn (done, marks, covered);
}

// Blends in the order of the marks and checks no bounds, so the marks must lie inside `pixels`;
// draw emits none outside the size it was given.
void Reference::blend (const std::vector<Mark>& marks, juce::Colour colour, juce::Image::BitmapData& pixels)
{
    const auto source = colour.getPixelARGB();
    // The argument is a null pointer that just carries the pixel type, so one loop serves both
    // formats. Any other format is left unchanged.
    const auto into = [&] (auto* kind) {
        using Pixel = std::remove_pointer_t<decltype (kind)>;
        for (const auto& m : marks)
        {
            auto* pixel = reinterpret_cast<Pixel*> (pixels.getPixelPointer (m.x, m.y));
            if (m.level >= 255)
                pixel->blend (source);
            else
                pixel->blend (source, (juce::uint32) m.level);
        }
    };
    if (pixels.pixelFormat == juce::Image::ARGB)
        into ((juce::PixelARGB*) nullptr);
    else if (pixels.pixelFormat == juce::Image::RGB)
        into ((juce::PixelRGB*) nullptr);
}
} // namespace reference

namespace
{
constexpr int width = 300, height = 80;

// Spreads the points over the full width, so `count` must be at least 2. Level 1 lands at y = 4
// and the clamp at 1.1 on y = 0.4, where a 1.6 stroke reaches past the top edge.
std::vector<juce::Point<float>> traceOf (int count, const std::function<float (int)>& level)
{
    std::vector<juce::Point<float>> points ((size_t) count);
    for (int i = 0; i < count; ++i)
        points[(size_t) i] = { (float) i / (float) (count - 1) * (float) width, 40.0f - 36.0f * std::clamp (level (i), -1.1f, 1.1f) };
    return points;
}

// Mitered joints and butt ends match the shape the raster builds; other settings would differ at
// every bend and at both ends.
juce::Image stroked (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour colour, juce::Colour under)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (under);
    juce::Path path;
    path.startNewSubPath (points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    return image;
}

juce::Image rastered (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour colour, juce::Colour under,
                      std::vector<TraceRaster::Span>& covered)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics (image).fillAll (under);
    TraceRaster raster;
    raster.setSize (width, height);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    // Emptied here because draw adds to the spans it is given.
    covered.assign ((size_t) width, {});
    std::vector<TraceRaster::Mark> marks;
    raster.draw (points, thickness, marks, covered);
    TraceRaster::blend (marks, colour, pixels);
    return image;
}

// The largest difference of the premultiplied channels.
int channelGap (juce::Colour a, juce::Colour b)
{
    // Premultiplied, because the plain channels of an almost clear pixel can differ widely while
    // the pixels look the same.
    const auto p = a.getPixelARGB(), q = b.getPixelARGB();
    return std::max ({ std::abs ((int) p.getRed() - (int) q.getRed()), std::abs ((int) p.getGreen() - (int) q.getGreen()),
                       std::abs ((int) p.getBlue() - (int) q.getBlue()), std::abs ((int) p.getAlpha() - (int) q.getAlpha()) });
}
} // namespace

TEST (MossdenTraceRaster, DrawsTheStrokeTheGraphicsPathDrawsAndReportsEveryPixelItTouched)
{
    struct Case
    {
        const char* what;
        int count;
        std::function<float (int)> level;
        float thickness;
    };
    // A fixed seed gives the same noise on each run. It has 700 values, so the case with 1200
    // points wraps its index.
    juce::Random random (11);
    std::vector<float> noise (700);
    for (auto& n : noise)
        n = random.nextFloat() * 2.0f - 1.0f;
    const Case cases[] = {
        { "a sine, thin", 600, [] (int i) { return std::sin ((float) i * 0.07f); }, 1.0f },
        { "a sine, wide", 600, [] (int i) { return std::sin ((float) i * 0.07f); }, 1.6f },
        { "a noisy sine (sharp miters)", 600, [&] (int i) { return 0.8f * std::sin ((float) i * 0.05f) + 0.15f * noise[(size_t) i]; }, 1.6f },
        { "a clipped square: steep edges and flat tops beyond the box", 200, [] (int i) { return (i / 25) % 2 == 0 ? 1.1f : -1.1f; }, 1.6f },
        { "flat, on a pixel edge", 50, [] (int) { return 0.0f; }, 1.0f },
        { "flat between pixels", 50, [] (int) { return 0.5f / 36.0f; }, 1.6f },
        { "one spike", 100, [] (int i) { return i == 50 ? 1.0f : -0.2f; }, 1.6f },
        { "more samples than columns", 1200, [&] (int i) { return 0.6f * std::sin ((float) i * 0.021f) + 0.05f * noise[(size_t) (i % 700)]; }, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto points = traceOf (c.count, c.level);
        // The clear background also puts the alpha channel to the test, which stays at 255 over
        // the opaque one.
        for (const auto& under : { juce::Colour (0xff0a0c20), juce::Colours::transparentBlack })
        {
            const auto colour = c.thickness > 1.2f ? juce::Colour (0xffff8a3d) : juce::Colour (0xbfb9a6ff);
            std::vector<TraceRaster::Span> covered;
            const auto expected = stroked (points, c.thickness, colour, under);
            const auto actual = rastered (points, c.thickness, colour, under, covered);
            // Pixels either drawing touched, how far apart they are, and any drawn outside the spans.
            int inked = 0, far = 0, strayed = 0;
            long total = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto a = actual.getPixelAt (x, y), e = expected.getPixelAt (x, y);
                    const auto& span = covered[(size_t) x];
                    // Spans are half-open: a changed pixel in the row `bottom` already counts as
                    // outside.
                    strayed += (a != under && ! (y >= span.top && y < span.bottom)) ? 1 : 0;
                    if (a == under && e == under)
                        continue;
                    const int gap = channelGap (a, e);
                    ++inked;
                    total += gap;
                    // A gap above 64 of 255 counts as far apart; the check below allows 3 such
                    // pixels in 100 inked ones.
                    far += gap > 64 ? 1 : 0;
                }
            // Stops a case that drew nothing from passing, and keeps the average below from
            // dividing by zero.
            ASSERT_GT (inked, 0) << c.what;
            // Exact area against the renderer's sampled rows: a few levels at the edges, more
            // at the tips of sharp miters, never a pixel or a width off.
            EXPECT_LE (far * 100, 3 * inked) << c.what << ": " << far << " of " << inked << " pixels far apart";
            EXPECT_LE ((double) total / inked, 10.0) << c.what;
            EXPECT_EQ (strayed, 0) << c.what;
        }
    }
}
namespace
{
// A polyline from `count` steps: x advanced by `dx` (never backwards), y given.
std::vector<juce::Point<float>> walk (int count, float x, const std::function<float (int)>& dx, const std::function<float (int)>& y)
{
    std::vector<juce::Point<float>> points;
    for (int i = 0; i < count; ++i)
    {
        points.push_back ({ x, y (i) });
        // The step of point i leads to point i + 1, so a zero step makes a vertical run and the
        // last step has no effect.
        x += std::max (0.0f, dx (i));
    }
    return points;
}

bool sameMark (const TraceRaster::Mark& a, const TraceRaster::Mark& b)
{
    return a.x == b.x && a.y == b.y && a.level == b.level;
}

// Lets two rasters emit their marks in different orders. It works on a copy, so the caller's marks
// keep the order they are blended in.
std::vector<TraceRaster::Mark> sorted (std::vector<TraceRaster::Mark> marks)
{
    std::sort (marks.begin(), marks.end(), [] (const auto& a, const auto& b) { return std::tie (a.x, a.y, a.level) < std::tie (b.x, b.y, b.level); });
    return marks;
}

// An image of random premultiplied pixels (alpha 255 for RGB).
juce::Image noiseImage (juce::Image::PixelFormat format, int w, int h, juce::Random& random)
{
    // Not cleared, since the loop below writes every pixel.
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto alpha = format == juce::Image::RGB ? 255 : random.nextInt (256);
            // No channel may exceed alpha in a premultiplied pixel, so each is drawn from 0 to
            // alpha; at alpha 0 all of them are 0.
            const auto part = [&] { return (juce::uint8) random.nextInt (alpha + 1); };
            juce::PixelARGB p ((juce::uint8) alpha, part(), part(), part());
            if (format == juce::Image::RGB)
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->set (p);
            else
                *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) = p;
        }
    return image;
}

bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData p (a, juce::Image::BitmapData::readOnly), q (b, juce::Image::BitmapData::readOnly);
    // Compares the pixels of each row and leaves out any padding after them, whose bytes mean
    // nothing. Both images must have the same size and format.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (p.getLinePointer (y), q.getLinePointer (y), (size_t) (a.getWidth() * p.pixelStride)) != 0)
            return false;
    return true;
}
} // namespace

TEST (MossdenTraceRaster, MatchesTheReferenceRasteriserBitForBit)
{
    struct Case
    {
        const char* what;
        int width, height;
        std::vector<juce::Point<float>> points;
    };
    juce::Random random (2024);
    const auto uniform = [&random] (float from, float to) { return from + (to - from) * random.nextFloat(); };
    std::vector<Case> cases = {
        { "a full-height sine across the band", 1368, 134,
          walk (600, 0.0f, [] (int) { return 1368.0f / 599.0f; }, [] (int i) { return 67.0f - 61.0f * std::sin ((float) i * 0.07f); }) },
        { "steep: a zigzag of tall strokes a pixel apart", 300, 80,
          walk (300, 0.3f, [] (int) { return 1.0f; }, [] (int i) { return i % 2 == 0 ? 2.5f : 77.25f; }) },
        { "vertical-ish: hundredths of a pixel across, the height down", 300, 80,
          walk (120, 10.0f, [] (int i) { return i % 3 == 0 ? 2.0f : 0.01f; }, [] (int i) { return (i / 2) % 2 == 0 ? 1.0f : 79.0f; }) },
        { "exactly vertical runs between flat ones", 300, 80,
          walk (90, 4.0f, [] (int i) { return i % 2 == 0 ? 0.0f : 3.0f; }, [] (int i) { return 10.0f + (float) ((i / 2) % 6) * 12.0f; }) },
        { "flat on a pixel edge", 300, 80, walk (40, 0.0f, [] (int) { return 300.0f / 39.0f; }, [] (int) { return 40.0f; }) },
        { "flat between pixels, on whole columns", 300, 80, walk (31, 0.0f, [] (int) { return 10.0f; }, [] (int) { return 40.5f; }) },
        { "clipped at every edge of the area", 300, 80,
          walk (200, -40.0f, [] (int) { return 1.9f; }, [] (int i) { return 40.0f - 70.0f * std::sin ((float) i * 0.11f); }) },
        { "entirely above the area, then below it", 300, 80,
          walk (60, -5.0f, [] (int) { return 5.5f; }, [] (int i) { return i < 30 ? -30.0f + (float) i * 0.3f : 95.0f + (float) (i % 4); }) },
        { "running along the top and bottom rows' outer edges", 300, 80,
          walk (50, 0.0f, [] (int) { return 6.0f; }, [] (int i) { return i % 10 < 5 ? 0.0f : 80.0f; }) },
        { "repeated points and ones closer than the stroker's join", 300, 80,
          walk (160, 0.0f, [] (int i) { return i % 4 == 0 ? 3.7f : (i % 4 == 1 ? 0.0f : 0.004f); },
                [] (int i) { return 40.0f + 30.0f * std::sin ((float) (i / 4) * 0.4f) + (i % 4 == 3 ? 0.003f : 0.0f); }) },
        { "one segment", 300, 80, { { 20.25f, 10.5f }, { 260.75f, 70.125f } } },
        { "two equal points", 300, 80, { { 50.0f, 40.0f }, { 50.0f, 40.0f } } },
        { "more points than columns", 300, 80,
          walk (1200, 0.0f, [] (int) { return 0.25f; }, [&] (int i) { return 40.0f + 30.0f * std::sin ((float) i * 0.021f) + uniform (-3.0f, 3.0f); }) },
        { "far beyond the area on the left and right", 300, 80,
          walk (12, -400.0f, [] (int) { return 100.0f; }, [] (int i) { return 40.0f + (float) (i % 3) * 20.0f - 20.0f; }) },
        { "a thin area", 300, 3, walk (100, 0.0f, [] (int) { return 3.0f; }, [&] (int) { return uniform (-2.0f, 5.0f); }) },
    };
    // Three groups of four walks, with steps up to 0.5, 4 and 30 pixels: many points in a column,
    // about one for each, and edges across many columns.
    for (int r = 0; r < 12; ++r)
    {
        // Random walks: steps from none to many pixels, heights anywhere near the area.
        const float most = r < 4 ? 0.5f : (r < 8 ? 4.0f : 30.0f);
        std::vector<juce::Point<float>> points;
        float x = uniform (-20.0f, 40.0f);
        const int count = 2 + random.nextInt (400);
        for (int i = 0; i < count; ++i)
        {
            points.push_back ({ x, uniform (-15.0f, 95.0f) });
            // About one step in five is zero, which puts vertical edges among the others.
            x += random.nextInt (5) == 0 ? 0.0f : uniform (0.0f, most);
        }
        cases.push_back ({ "a random walk", 300, 80, points });
    }

    const juce::Colour colours[] = { juce::Colour (0xbfb9a6ff), juce::Colour (0xffff8a3d) };
    for (const auto& c : cases)
    {
        // One raster draws both widths, so anything the first stroke left in its buffers would
        // show up in the second.
        TraceRaster raster;
        raster.setSize (c.width, c.height);
        reference::Reference expected;
        expected.setSize (c.width, c.height);
        // Both widths into one list of spans, as the window draws its two traces, and then
        // blended over the same pixels in either format.
        std::vector<TraceRaster::Span> covered ((size_t) c.width), wanted ((size_t) c.width);
        std::vector<std::vector<TraceRaster::Mark>> marks, wantedMarks;
        for (const float thickness : { 1.0f, 1.6f })
        {
            auto& got = marks.emplace_back();
            auto& want = wantedMarks.emplace_back();
            raster.draw (c.points, thickness, got, covered);
            expected.draw (c.points, thickness, want, wanted);
            const auto a = sorted (got), b = sorted (want);
            // The sizes are compared first because the loop below reads both lists by the same
            // index.
            ASSERT_EQ (a.size(), b.size()) << c.what << ", width " << thickness;
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_TRUE (sameMark (a[i], b[i])) << c.what << ", width " << thickness << ": mark " << i << " at " << b[i].x << ", " << b[i].y;
        }
        for (size_t x = 0; x < covered.size(); ++x)
            ASSERT_TRUE (covered[x].top == wanted[x].top && covered[x].bottom == wanted[x].bottom) << c.what << ": the span of column " << x;
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            auto image = noiseImage (format, c.width, c.height, random);
            // A real copy: assigning a juce::Image shares its pixels, and both blends would then
            // land on one image.
            auto wantedImage = image.createCopy();
            {
                // Scoped so that both pixel locks are released before sameBytes opens the images
                // again.
                juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite), wantedPixels (wantedImage, juce::Image::BitmapData::readWrite);
                // `t` pairs each width with its colour, the thin trace translucent and the wide
                // one opaque. The second goes over the first, so the order affects the result.
                for (size_t t = 0; t < marks.size(); ++t)
                {
                    TraceRaster::blend (marks[t], colours[t], pixels);
                    reference::Reference::blend (wantedMarks[t], colours[t], wantedPixels);
                }
            }
            EXPECT_TRUE (sameBytes (image, wantedImage)) << c.what << (format == juce::Image::RGB ? ", RGB" : ", ARGB");
        }
    }
}

TEST (MossdenTraceRaster, ALevelBlendsAsTheRendererBlendsTheColourScaledByIt)
{
    // Every level of a few colours over every kind of pixel below, against the pixel types' own blend.
    juce::Random random (5);
    for (const auto colour : { juce::Colour (0xbfb9a6ff), juce::Colour (0xffff8a3d), juce::Colour (0x01ffffff), juce::Colour (0xff000000) })
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            // 256 columns give each level from 1 to 255 its own x, and four rows give it four
            // different pixels underneath. Column 0 gets no mark and must come out unchanged.
            auto image = noiseImage (format, 256, 4, random);
            auto wanted = image.createCopy();
            std::vector<TraceRaster::Mark> marks;
            for (int y = 0; y < 4; ++y)
                for (int level = 1; level <= 255; ++level)
                    marks.push_back ({ level, y, level });
            {
                juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite), into (wanted, juce::Image::BitmapData::readWrite);
                TraceRaster::blend (marks, colour, pixels);
                const auto source = colour.getPixelARGB();
                // The expected result is worked out pixel by pixel with the unscaled blend at 255
                // and the scaled one below it.
                for (const auto& m : marks)
                {
                    auto* p = into.getPixelPointer (m.x, m.y);
                    if (format == juce::Image::RGB)
                        m.level == 255 ? reinterpret_cast<juce::PixelRGB*> (p)->blend (source)
                                       : reinterpret_cast<juce::PixelRGB*> (p)->blend (source, (juce::uint32) m.level);
                    else
                        m.level == 255 ? reinterpret_cast<juce::PixelARGB*> (p)->blend (source)
                                       : reinterpret_cast<juce::PixelARGB*> (p)->blend (source, (juce::uint32) m.level);
                }
            }
            EXPECT_TRUE (sameBytes (image, wanted)) << colour.toString() << (format == juce::Image::RGB ? " over RGB" : " over ARGB");
        }
}

TEST (MossdenTraceRaster, AStrokeWithAPointThatIsNotANumberIsLeftUndrawn)
{
    TraceRaster raster;
    raster.setSize (300, 80);
    const float bad[] = { std::nanf (""), INFINITY, -INFINITY };
    for (const float value : bad)
        for (const bool inX : { false, true })
        {
            // The bad value sits at point 20 of 50, with good segments on both sides, so the empty
            // result below shows that the whole stroke is dropped and not just the segments that
            // touch it.
            auto points = walk (50, 0.0f, [] (int) { return 6.0f; }, [] (int i) { return 40.0f + (float) (i % 5) * 4.0f; });
            (inX ? points[20].x : points[20].y) = value;
            std::vector<TraceRaster::Mark> marks;
            std::vector<TraceRaster::Span> covered (300);
            raster.draw (points, 1.6f, marks, covered);
            EXPECT_TRUE (marks.empty()) << value << (inX ? " in x" : " in y");
            EXPECT_TRUE (std::all_of (covered.begin(), covered.end(), [] (const auto& s) { return s.isEmpty(); }));
            // The raster is still sound for the next stroke.
            points[20] = { 120.0f, 40.0f };
            // Point 20 is back where walk had put it, 20 steps of 6 across at height 40, so the
            // same raster now gets a fully finite stroke.
            raster.draw (points, 1.6f, marks, covered);
            EXPECT_FALSE (marks.empty());
        }
}
} // namespace tonewell::mossden::test
