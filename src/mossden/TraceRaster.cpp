#include "mossden/TraceRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace tonewell::mossden
{
namespace
{
using Section = TraceRaster::Section;

Section sectionOf (float x1, float y1, float x2, float y2, float halfWidth)
{
    Section s { x1, y1, x2, y2, x1, y1, x1, y1, x1, y1, x1, y1 };
    float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt (dx * dx + dy * dy);
    if (length == 0.0f)
        return s;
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
bool meet (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, juce::Point<float>& at, float& beyond)
{
    if (x2 == x3 && y2 == y3)
    {
        at = { x2, y2 };
        beyond = 0.0f;
        return true;
    }
    const float dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
    const float divisor = dx1 * dy2 - dx2 * dy1;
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
    beyond = (along1 - 1.0f) * (along1 - 1.0f) * (dx1 * dx1 + dy1 * dy1);
    if (along1 < 1.0f)
        beyond = -beyond;
    return false;
}

// The corner between one offset edge ending at (x2, y2) and the next starting at (x3, y3):
// their crossing, a miter point within the limit, or both ends.
void addJoint (std::vector<juce::Point<float>>& out, float limitSquared, float x1, float y1, float x2, float y2, float x3, float y3,
               float x4, float y4)
{
    if ((x3 == x4 && y3 == y4) || (x1 == x2 && y1 == y2))
    {
        out.push_back ({ x2, y2 });
        out.push_back ({ x3, y3 });
        return;
    }
    juce::Point<float> at;
    float beyond = 0.0f;
    if (meet (x1, y1, x2, y2, x3, y3, x4, y4, at, beyond) || (beyond < limitSquared && beyond > 0.0f))
    {
        out.push_back (at);
        return;
    }
    out.push_back ({ x2, y2 });
    out.push_back ({ x3, y3 });
}
} // namespace

void TraceRaster::Span::add (const Span& other) noexcept
{
    if (other.isEmpty())
        return;
    top = std::min (top, other.top);
    bottom = std::max (bottom, other.bottom);
}

void TraceRaster::setSize (int w, int h)
{
    width = std::max (0, w);
    height = std::max (0, h);
    stride = height + 2 * margin + 2;
    slots = 0;
    cells.clear();
    firstCell.clear();
    endCell.clear();
}

void TraceRaster::makeOutline (const std::vector<juce::Point<float>>& points, float thickness)
{
    ring.clear();
    const float halfWidth = 0.5f * thickness, limitSquared = 9.0f * thickness * thickness;
    sections.clear();
    // As the stroker does: a segment too short to have a direction joins the next one.
    auto start = points.front();
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto end = points[i];
        const float dx = end.x - start.x, dy = end.y - start.y;
        if (dx * dx + dy * dy > 0.0001f || i + 1 == points.size())
        {
            sections.push_back (sectionOf (start.x, start.y, end.x, end.y, halfWidth));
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
        addJoint (ring, limitSquared, a.lx1, a.ly1, a.lx2, a.ly2, b.lx1, b.ly1, b.lx2, b.ly2);
    }
    const auto& last = sections.back();
    ring.push_back ({ last.lx2, last.ly2 });
    ring.push_back ({ last.rx1, last.ry1 });
    for (size_t i = sections.size() - 1; i-- > 0;)
    {
        const auto& a = sections[i + 1];
        const auto& b = sections[i];
        addJoint (ring, limitSquared, a.rx1, a.ry1, a.rx2, a.ry2, b.rx1, b.ry1, b.rx2, b.ry2);
    }
    ring.push_back ({ first.rx2, first.ry2 });
}

void TraceRaster::addEdge (juce::Point<float> a, juce::Point<float> b)
{
    if (a.x == b.x)
        return;
    const float sign = a.x < b.x ? 1.0f : -1.0f;
    if (b.x < a.x)
        std::swap (a, b);
    const float slope = (b.y - a.y) / (b.x - a.x);
    const int firstColumn = std::max ((int) std::floor (a.x), -margin);
    const int lastColumn = std::min ((int) std::ceil (b.x) - 1, width + margin - 1);
    if (firstColumn > lastColumn)
        return;
    // Cells hold the steps of the coverage down the column: a cell beyond the edge gains
    // `extent`, the cells the edge crosses the part of it that lies beyond the edge. The edge
    // leaves one column where it enters the next, so each crossing row is worked out once.
    const float low = (float) -margin, high = (float) (height + margin - 1);
    const auto rowOf = [low, high] (float along) {
        // Not std::clamp: a NaN lands on the top row instead of indexing far outside.
        return std::min (high, std::max (low, along)) + (float) margin;
    };
    float* const base = cells.data();
    const int mask = slots - 1;
    float x0 = std::max (a.x, (float) firstColumn);
    float along0 = rowOf (a.y + (x0 - a.x) * slope);
    for (int c = firstColumn; c <= lastColumn; ++c)
    {
        const float x1 = std::min (b.x, (float) (c + 1));
        if (x1 <= x0)
        {
            x0 = std::max (a.x, (float) (c + 1));
            along0 = rowOf (a.y + (x0 - a.x) * slope);
            continue;
        }
        const float along1 = rowOf (a.y + (x1 - a.x) * slope);
        const float extent = (x1 - x0) * sign;
        const auto slot = (size_t) ((c + margin) & mask);
        float* const cell = base + slot * (size_t) stride;
        const float u0 = std::min (along0, along1), u1 = std::max (along0, along1);
        // Both are at or past zero: truncation is the floor, and one step more the ceiling.
        const int i0 = (int) u0;
        int up = (int) u1;
        up += (float) up < u1 ? 1 : 0;
        const int i1 = std::max (up, i0);
        auto& from = firstCell[slot];
        auto& to = endCell[slot];
        from = std::min (from, i0);
        to = std::max (to, i1 + 2);
        if (i1 <= i0 + 1)
        {
            const float mid = 0.5f * (along0 + along1) - (float) i0;
            cell[i0] += extent * (1.0f - mid);
            cell[i0 + 1] += extent * mid;
        }
        else
        {
            const float s = 1.0f / (u1 - u0);
            const float f0 = u0 - (float) i0;
            const float a0 = 0.5f * s * (1.0f - f0) * (1.0f - f0);
            const float f1 = u1 - (float) (i1 - 1);
            const float am = 0.5f * s * f1 * f1;
            cell[i0] += extent * a0;
            if (i1 == i0 + 2)
            {
                cell[i0 + 1] += extent * (1.0f - a0 - am);
            }
            else
            {
                const float a1 = s * (1.5f - f0);
                cell[i0 + 1] += extent * (a1 - a0);
                const float step = extent * s;
                for (int k = i0 + 2; k < i1 - 1; ++k)
                    cell[k] += step;
                const float a2 = a1 + (float) (i1 - i0 - 3) * s;
                cell[i1 - 1] += extent * (1.0f - a2 - am);
            }
            cell[i1] += extent * am;
        }
        // The next column starts where this one ended.
        x0 = x1;
        along0 = along1;
    }
}

void TraceRaster::resolveColumn (int column, std::vector<Span>& covered)
{
    const auto slot = (size_t) ((column + margin) & (slots - 1));
    const int from = firstCell[slot], to = std::min (endCell[slot], stride);
    firstCell[slot] = INT_MAX;
    endCell[slot] = INT_MIN;
    if (from >= to)
        return;
    float* cell = cells.data() + slot * (size_t) stride;
    if (column >= 0 && column < width)
    {
        // Cells above the area only carry the sum down; those below it show nothing.
        const int shownFrom = std::max (from, margin), shownTo = std::min (to, margin + height);
        float sum = 0.0f;
        for (int k = from, end = std::min (shownFrom, to); k < end; ++k)
            sum += cell[k];
        if (shownFrom < shownTo)
        {
            // Every row is written and only those with a level kept: no branch on the level.
            if (drawn.size() < drawnCount + (size_t) height)
                drawn.resize (std::max (2 * drawn.size(), drawnCount + (size_t) height));
            Mark* const out = drawn.data() + drawnCount;
            size_t kept = 0;
            for (int k = shownFrom; k < shownTo; ++k)
            {
                sum += cell[k];
                const int level = (int) (std::min (1.0f, std::abs (sum)) * 255.0f + 0.5f);
                out[kept] = { column, k - margin, std::min (level, 255) };
                kept += level > 0 ? 1 : 0;
            }
            drawnCount += kept;
            if (kept > 0)
                covered[(size_t) column].add ({ out[0].y, out[kept - 1].y + 1 });
        }
    }
    std::fill (cell + from, cell + to, 0.0f);
}

void TraceRaster::draw (const std::vector<juce::Point<float>>& points, float thickness, std::vector<Mark>& marks, std::vector<Span>& covered)
{
    if (points.size() < 2 || width <= 0 || height <= 0 || ! (thickness > 0.0f))
        return;
    for (const auto& p : points)
        if (! std::isfinite (p.x) || ! std::isfinite (p.y))
            return;
    makeOutline (points, thickness);
    if (ring.size() < 3)
        return;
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
    float reach = -1.0e30f;
    for (size_t e = 0; e <= turn; ++e)
    {
        lag = std::max (lag, reach - leftOf (e));
        reach = std::max (reach, leftOf (e));
    }
    reach = -1.0e30f;
    for (size_t e = edges; e-- > turn + 1;)
    {
        lag = std::max (lag, reach - leftOf (e));
        reach = std::max (reach, leftOf (e));
    }
    const int behind = (int) std::ceil (lag) + 2;
    const int needed = (int) std::ceil (widest) + 2 * behind + 4;
    if (needed > slots)
    {
        slots = 1;
        while (slots < needed)
            slots *= 2; // a mask finds a column's slot
        cells.assign ((size_t) slots * (size_t) stride, 0.0f);
        firstCell.assign ((size_t) slots, INT_MAX);
        endCell.assign ((size_t) slots, INT_MIN);
    }

    drawnCount = 0;
    int done = -margin; // columns below this are resolved
    const int lastColumn = width + margin - 1;
    size_t forward = 0, backward = edges;
    while (forward <= turn || backward > turn + 1)
    {
        const bool takeForward = backward <= turn + 1 || (forward <= turn && leftOf (forward) <= leftOf (backward - 1));
        const size_t e = takeForward ? forward++ : --backward;
        // Every later edge starts at or right of this one's start less the lag: the columns
        // before that are complete.
        const int complete = std::min ((int) std::floor (leftOf (e)) - behind, lastColumn + 1);
        for (; done < complete; ++done)
            resolveColumn (done, covered);
        addEdge (ring[e], ring[e + 1]);
    }
    for (; done <= lastColumn; ++done)
        resolveColumn (done, covered);
    marks.insert (marks.end(), drawn.begin(), drawn.begin() + (std::ptrdiff_t) drawnCount);
}

void TraceRaster::blend (const std::vector<Mark>& marks, juce::Colour colour, juce::Image::BitmapData& pixels)
{
    // The colour scaled by every level once, as blending with a level scales it: each mark
    // then blends its entry whole, which comes to the same bytes.
    const auto source = colour.getPixelARGB();
    std::array<juce::PixelARGB, 256> scaled;
    for (juce::uint32 level = 0; level < 255; ++level)
    {
        const auto rb = juce::maskPixelComponents (level * source.getEvenBytes());
        const auto ag = juce::maskPixelComponents (level * source.getOddBytes());
        scaled[level] = juce::PixelARGB ((juce::uint8) (ag >> 16), (juce::uint8) (rb >> 16), (juce::uint8) ag, (juce::uint8) rb);
    }
    scaled[255] = source;
    auto* const data = pixels.data;
    const auto line = (std::ptrdiff_t) pixels.lineStride, step = (std::ptrdiff_t) pixels.pixelStride;
    const auto into = [&] (auto* kind) {
        using Pixel = std::remove_pointer_t<decltype (kind)>;
        for (const auto& m : marks)
        {
            auto* pixel = reinterpret_cast<Pixel*> (data + (std::ptrdiff_t) m.y * line + (std::ptrdiff_t) m.x * step);
            pixel->blend (scaled[(size_t) std::clamp (m.level, 0, 255)]);
        }
    };
    if (pixels.pixelFormat == juce::Image::ARGB)
        into ((juce::PixelARGB*) nullptr);
    else if (pixels.pixelFormat == juce::Image::RGB)
        into ((juce::PixelRGB*) nullptr);
}
} // namespace tonewell::mossden
