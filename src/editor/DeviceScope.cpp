/*
 * Draws what goes into and comes out of the monitored stage in one of four pictures, repainted by
 * a timer. Shape, envelope and transfer share one path: paint copies the monitor's rings, scales
 * the output to the input's level and hands both traces to the drawing method. Wave instead reads
 * min/max buckets straight from the monitor, and asks for a new bucket count when the width
 * changes. The buffers for traces, columns, edges and the outline are members reused from paint to
 * paint, so the drawing methods are not independent of each other's order.
 */
#include "editor/DeviceScope.h"

#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour background (0xff050509), accent (0xff9778ff), grid (0x1f9778ff), frameColour (0x3d9778ff),
    labelColour (0xff6f6b86), inputTrace (0xbfb9a6ff), scopeOrange (0xffff8a3d);

// A level on the -80..0 dB scale of the curves and waves, 0..1.
float dbFraction (float v) noexcept
{
    // Written as a negated test so that NaN leaves here too, along with zero and negative values.
    // A level of 0.1 is -20 dB and gives (80 - 20) / 80 = 0.75; anything at or below -80 dB gives
    // 0.
    if (! (v > 0.0f))
        return 0.0f;
    return std::clamp ((std::max (20.0f * std::log10 (v), -80.0f) + 80.0f) / 80.0f, 0.0f, 1.0f);
}

// WAVE's signed height: the magnitude on the dB scale, with the sample's sign.
float signedFraction (float v) noexcept
{
    if (v == 0.0f)
        return 0.0f;
    // For example -0.01 is -40 dB in magnitude and becomes -0.5.
    const float f = dbFraction (std::abs (v));
    return v < 0.0f ? -f : f;
}
} // namespace

DeviceScope::DeviceScope (dsp::AmpMonitor& m) : monitor (m)
{
    // Clicks pass through to whatever lies beneath, and the component is not opaque because the
    // rounded corners leave the parent visible.
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    startTimer (33);
}

DeviceScope::~DeviceScope()
{
    stopTimer();
}

void DeviceScope::timerCallback()
{
    repaint();
}

//==============================================================================
double DeviceScope::levelMatch (const float* in, const float* out, int n) noexcept
{
    // The factor that gives the output the input's RMS: energies of 1 and 4 yield 0.5. If either
    // side is practically silent the factor is 1, which avoids dividing by zero or blowing up
    // noise.
    double ein = 0.0, eout = 0.0;
    for (int i = 0; i < n; ++i)
    {
        ein += static_cast<double> (in[i]) * in[i];
        eout += static_cast<double> (out[i]) * out[i];
    }
    return ein > 1e-12 && eout > 1e-12 ? std::sqrt (ein / eout) : 1.0;
}

DeviceScope::Stretch DeviceScope::shapeStretch (const float* in, int n) noexcept
{
    // Searches backwards through the second half for the latest rising zero crossing and ends the
    // stretch there, so a steady tone stands still from paint to paint. Each pass tests two
    // neighbouring pairs, the later one first, hence the step of 2. Without a crossing the stretch
    // ends at n - 1.
    int end = n - 1;
    for (int k = n - 3; k > n / 2; k -= 2)
    {
        if (in[k + 1] <= 0.0f && 0.0f < in[k + 2])
        {
            end = k + 1;
            break;
        }
        if (in[k] <= 0.0f && 0.0f < in[k + 1])
        {
            end = k;
            break;
        }
    }
    // At most 600 samples, fewer when the crossing comes earlier than that, so the start never
    // falls below 0. A crossing at 1800 gives 1200 to 1800, the end itself excluded by the caller.
    const int count = std::min (end, 600);
    return { end - count, end };
}

int DeviceScope::waveColumnsFor (float plotWidth) noexcept
{
    // One column per whole pixel: a width of 500.7 asks for 500, and a plot narrower than 64 still
    // gets 64.
    return std::clamp (static_cast<int> (plotWidth), 64, dsp::AmpMonitor::maxBuckets);
}

bool DeviceScope::takeTraces() noexcept
{
    // The copy goes to separate buffers, so a failed one leaves the traces of an earlier paint
    // intact for drawing.
    if (! monitor.hasRings() || ! monitor.copyRings (takeIn.data(), takeOut.data()))
        return false;
    const double match = levelMatch (takeIn.data(), takeOut.data(), traceLength);
    for (int i = 0; i < traceLength; ++i)
    {
        traceIn[(size_t) i] = takeIn[(size_t) i];
        traceOut[(size_t) i] = static_cast<float> (takeOut[(size_t) i] * match);
    }
    tracesHeld = true;
    return true;
}

//==============================================================================
void DeviceScope::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 9.0f);
    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (0.0f, 0.0f, w, h, 9.0f);
        g.reduceClipRegion (clip);
        const Plot p { 6.0f, 6.0f, std::max (w - 12.0f, 0.0f), std::max (h - 12.0f, 0.0f) };
        if (mode == shape || mode == envelope || mode == transfer)
        {
            // The result is ignored on purpose: when no new copy is available, the last held
            // traces are drawn again, and nothing is drawn until the first copy has succeeded.
            takeTraces();
            if (tracesHeld)
            {
                const juce::Rectangle<float> area (p.x, p.y, p.w, p.h);
                if (mode == shape)
                    drawShape (g, area, traceIn.data(), traceOut.data(), traceLength);
                else if (mode == envelope)
                    drawEnvelope (g, area, traceIn.data(), traceOut.data(), traceLength);
                else
                    drawTransfer (g, area, traceIn.data(), traceOut.data(), traceLength);
            }
        }
        else if (mode == wave)
        {
            paintWave (g, p);
        }
    }
    // Drawn after the clip is restored, and inset by half a pixel so the one-pixel line stays
    // inside the component.
    g.setColour (frameColour);
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 9.0f, 1.0f);
}

void DeviceScope::drawShape (juce::Graphics& g, juce::Rectangle<float> area, const float* in, const float* out, int n)
{
    if (in == nullptr || out == nullptr || n <= 1)
        return;
    const Plot p { area.getX(), area.getY(), area.getWidth(), area.getHeight() };
    const auto s = shapeStretch (in, n);
    // One gain serves both traces so their heights stay comparable. The floor of 0.02 limits it to
    // 0.92 / 0.02 = 46, which keeps near silence from filling the plot.
    float peak = 0.02f;
    for (int i = s.start; i < s.end; ++i)
        peak = std::max ({ peak, std::abs (in[i]), std::abs (out[i]) });
    const float gain = 0.92f / peak;
    drawTrace (g, p, in + s.start, s.end - s.start, inputTrace, gain, 1.0f);
    drawTrace (g, p, out + s.start, s.end - s.start, scopeOrange, gain, 1.6f);
}

void DeviceScope::drawEnvelope (juce::Graphics& g, juce::Rectangle<float> area, const float* in, const float* out, int n)
{
    if (in == nullptr || out == nullptr || n <= 0)
        return;
    const Plot p { area.getX(), area.getY(), area.getWidth(), area.getHeight() };
    // These heights are -20, -40 and -60 dB on the scale of dbFraction, in the order
    // drawLevelLabels expects.
    const float y[3] = { p.y + 0.25f * p.h, p.y + 0.5f * p.h, p.y + 0.75f * p.h };
    g.setColour (grid);
    for (float yy : y)
        g.fillRect (p.x, yy, p.w, 1.0f);
    drawLevelLabels (g, p, y);

    constexpr int blocks = 128;
    // Each point is the peak of its block: 2048 samples give 16 per block. The division rounds
    // down, and with fewer than 128 samples the blocks past the end stay at 0.
    const int per = std::max (1, n / blocks);
    float a[blocks], b[blocks];
    for (int i = 0; i < blocks; ++i)
    {
        a[i] = b[i] = 0.0f;
        for (int k = i * per; k < std::min ((i + 1) * per, n); ++k)
        {
            a[i] = std::max (a[i], std::abs (in[k]));
            b[i] = std::max (b[i], std::abs (out[k]));
        }
    }
    drawCurve (g, p, a, blocks, accent, 0.15f);
    drawCurve (g, p, b, blocks, scopeOrange, 0.22f);
}

void DeviceScope::drawTransfer (juce::Graphics& g, juce::Rectangle<float> area, const float* in, const float* out, int n)
{
    if (in == nullptr || out == nullptr || n <= 1)
        return;
    const Plot p { area.getX(), area.getY(), area.getWidth(), area.getHeight() };
    const float side = std::min (p.w, p.h);
    const juce::Rectangle<float> square (p.x + (p.w - side) / 2.0f, p.y + (p.h - side) / 2.0f, side, side);
    g.setColour (grid);
    // The diagonal is where output equals input; departures from it show how the stage bends the
    // signal.
    g.drawLine (square.getX(), square.getBottom(), square.getRight(), square.getY(), 1.0f);

    const int half = n / 2;
    float peak = 0.02f;
    for (int i = half; i < n; ++i)
        peak = std::max ({ peak, std::abs (in[i]), std::abs (out[i]) });
    const float gain = 0.92f / peak;
    const auto centre = square.getCentre();
    juce::Path path;
    for (int i = half; i < n; ++i)
    {
        // With a peak of 0.5 the gain is 1.84, so an input of 0.25 lands 0.46 of the half side
        // right of centre. The output is subtracted because y grows downwards.
        const float x = centre.x + std::clamp (in[i] * gain, -1.0f, 1.0f) * side / 2.0f;
        const float y = centre.y - std::clamp (out[i] * gain, -1.0f, 1.0f) * side / 2.0f;
        if (i == half)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    g.setColour (juce::Colour (0xd9ff8a3d));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

void DeviceScope::drawWave (juce::Graphics& g, juce::Rectangle<float> area)
{
    paintWave (g, { area.getX(), area.getY(), area.getWidth(), area.getHeight() });
}

void DeviceScope::paintWave (juce::Graphics& g, Plot p)
{
    const int nc = waveColumnsFor (p.w);
    const int steps = std::min (std::max (2, static_cast<int> (p.w)), dsp::AmpMonitor::maxBuckets);
    // Another width: the audio side lays the history out again between two blocks, and the
    // picture starts empty.
    if (monitor.bucketCount() != nc)
    {
        if (monitor.requestedBucketCount() != nc)
            monitor.requestBucketCount (nc);
        return;
    }
    // Read before the buckets are copied and compared afterwards, so columns from two different
    // layouts are never drawn together.
    const unsigned configuration = monitor.configuration();
    if (monitor.bucketsDone() == 0)
        return;
    const int current = monitor.bucketIndex();
    const float frac = (float) monitor.bucketFill() / (float) std::max (monitor.bucketLength(), 1);
    for (int i = 0; i < nc - 1; ++i)
    {
        // Starts just after the current bucket, which is still filling, and wraps round to the one
        // before it. With 500 buckets and current at 10, the columns run from 11 through 499 and 0
        // to 9.
        const auto b = monitor.bucket ((current + 1 + i) % nc);
        columns[(size_t) i] = { b.preMin, b.preMax, b.postMin, b.postMax };
    }
    // Stands in for the unfinished bucket by repeating the newest finished one.
    columns[(size_t) nc - 1] = columns[(size_t) nc - 2];
    // A history that restarted during the copy is not drawn.
    if (monitor.configuration() != configuration)
        return;

    // Half view measures up from the bottom edge over the full height; otherwise zero is the
    // middle line and each sign has half the height.
    const float lane = halfView ? p.h : p.h / 2.0f;
    const float zero = p.y + lane;
    const float y[3] = { zero - 0.75f * lane, zero - 0.5f * lane, zero - 0.25f * lane };
    g.setColour (grid);
    for (float yy : y)
    {
        g.fillRect (p.x, yy, p.w, 1.0f);
        if (! halfView)
            g.fillRect (p.x, 2.0f * zero - yy, p.w, 1.0f);
    }
    drawLevelLabels (g, p, y);

    // Heights of both edges of both shapes at every pixel step.
    for (int j = 0; j <= steps; ++j)
    {
        // j runs to steps inclusive, so the index is capped at the last column, and edges needs
        // steps + 1 entries.
        const auto& c = columns[(size_t) std::min (j * nc / steps, nc - 1)];
        auto& e = edges[(size_t) j];
        if (halfView)
        {
            // The larger magnitude of the two extremes counts: -0.5 and 0.2 give 0.5.
            e.inTop = zero - signedFraction (std::max (-c.inMin, c.inMax)) * lane;
            e.outTop = zero - signedFraction (std::max (-c.outMin, c.outMax)) * lane;
            e.inBottom = e.outBottom = zero;
        }
        else
        {
            e.inTop = zero - signedFraction (c.inMax) * lane;
            e.inBottom = zero - signedFraction (c.inMin) * lane;
            e.outTop = zero - signedFraction (c.outMax) * lane;
            e.outBottom = zero - signedFraction (c.outMin) * lane;
        }
    }
    // Shifts the picture left by the filled share of the current bucket, 0.25 pixel at 64 of 256
    // samples, so it glides between bucket changes instead of jumping a whole pixel.
    const float x0 = p.x - frac;

    // Runs along the top edge to the right and back along the bottom, making one closed area to
    // fill.
    juce::Path in;
    in.startNewSubPath (x0, edges[0].inTop);
    for (int j = 1; j <= steps; ++j)
        in.lineTo (x0 + (float) j, edges[(size_t) j].inTop);
    for (int j = steps; j >= 0; --j)
        in.lineTo (x0 + (float) j, edges[(size_t) j].inBottom);
    in.closeSubPath();
    const juce::Colour inColour (0x80ff8a3d);
    g.setColour (inColour);
    g.fillPath (in);
    strokeOutline (g, steps, x0, 1.0f, true);
    g.setColour (accent);
    strokeOutline (g, steps, x0, 1.4f, false);
}

// The outline of one WAVE shape, one pixel step at a time: each step covers the run between
// its two ends, so the line reads like a stroke of the path at a fraction of the cost.
void DeviceScope::strokeOutline (juce::Graphics& g, int steps, float x0, float thickness, bool input)
{
    // Needs edges filled up to index steps and the colour already set by the caller.
    outline.clear();
    const float half = thickness / 2.0f;
    auto run = [&] (float x, float a, float b) {
        const float lo = std::min (a, b), hi = std::max (a, b);
        // Extends the run by half the thickness at both ends: heights 10 and 14 at thickness 1
        // give a bar from 9.5 to 14.5. Flat stretches therefore keep the full line thickness.
        outline.addWithoutMerging ({ x, lo - half, 1.0f, hi - lo + thickness });
    };
    for (int j = 0; j < steps; ++j)
    {
        const auto& e = edges[(size_t) j];
        const auto& n = edges[(size_t) j + 1];
        run (x0 + (float) j, input ? e.inTop : e.outTop, input ? n.inTop : n.outTop);
        run (x0 + (float) j, input ? e.inBottom : e.outBottom, input ? n.inBottom : n.outBottom);
    }
    // The two ends close the shape.
    for (int j : { 0, steps })
    {
        const auto& e = edges[(size_t) j];
        const float top = input ? e.inTop : e.outTop, bottom = input ? e.inBottom : e.outBottom;
        outline.addWithoutMerging ({ x0 + (float) j - half, std::min (top, bottom) - half, thickness, std::abs (bottom - top) + thickness });
    }
    g.fillRectList (outline);
}

void DeviceScope::drawLevelLabels (juce::Graphics& g, Plot p, const float (&y)[3])
{
    // Small plots go without labels.
    if (p.w < 360.0f || p.h < 120.0f)
        return;
    static const char* const texts[3] = { "-20", "-40", "-60" };
    const auto font = ui::font (10.0f);
    g.setColour (labelColour);
    for (int i = 0; i < 3; ++i)
        ui::drawText (g, texts[i], font, juce::Justification::centredLeft, { p.x + 4.0f, y[i] - 12.0f, 34.0f, 11.0f }, 0.06f);
}

void DeviceScope::drawTrace (juce::Graphics& g, Plot p, const float* data, int count, juce::Colour colour, float gain,
                             float thickness)
{
    // Two points are the minimum, since x divides by count - 1 to put the first and last samples
    // on the plot's edges.
    if (count < 2)
        return;
    juce::Path path;
    const float mid = p.y + p.h / 2.0f;
    for (int i = 0; i < count; ++i)
    {
        const float x = p.x + (float) i / (float) (count - 1) * p.w;
        const float y = mid - std::clamp (data[i] * gain, -1.0f, 1.0f) * p.h / 2.0f;
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void DeviceScope::drawCurve (juce::Graphics& g, Plot p, const float* values, int count, juce::Colour colour, float fillOpacity)
{
    juce::Path path;
    // Starts and ends on the baseline so the area under the curve can be filled; the stroke
    // follows the same closed outline. The count must be at least 2.
    path.startNewSubPath (p.x, p.y + p.h);
    for (int i = 0; i < count; ++i)
        path.lineTo (p.x + (float) i / (float) (count - 1) * p.w, p.y + p.h - dbFraction (values[i]) * p.h);
    path.lineTo (p.x + p.w, p.y + p.h);
    path.closeSubPath();
    const int alpha = fillOpacity <= 0.0f ? 0 : fillOpacity >= 1.0f ? 255 : juce::roundToInt (fillOpacity * 255.0f);
    // The cast selects the 0 to 255 overload of withAlpha rather than the 0 to 1 one; an opacity
    // of 0.22 becomes 56.
    g.setColour (colour.withAlpha ((juce::uint8) alpha));
    g.fillPath (path);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.2f));
}
} // namespace tonewell
