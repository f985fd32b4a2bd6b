/*
 * Turns snapshots of sound into smoothed levels and slowly falling peaks per frequency bin, and
 * draws them as a filled curve with a peak line. pull() hands a fresh snapshot to update(), which
 * windows, transforms and blends it in; without one, idleDecay() lets the old picture sink.
 * paintSpectrum() walks the width and reads the bins through column(), passing along the last bin
 * it used. Order, size, bins and window belong together and change together in update().
 */
#include "editor/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
// The lowest level a picture shows above its floor: -90 dB at the bottom edge plus the tilt
// at 20 kHz (4.5 dB an octave above 1 kHz, 19.5 dB). Anything lower is drawn on the floor.
constexpr float lowestShownDb = -110.0f;
} // namespace

// Buffers are made for the largest size and a transform is set up for each order, so update() can
// switch order without resizing anything.
SpectrumAnalyser::SpectrumAnalyser()
    : samples (maxSize, 0.0f), levelDb (maxSize / 2 + 1, floorDb), peakDb (maxSize / 2 + 1, floorDb), window (maxSize, 0.0f),
      transformed (maxSize, 0.0f)
{
    for (int o = minOrder; o <= maxOrder; ++o)
        transforms[static_cast<size_t> (o - minOrder)].setup (1 << o);
    buildWindow();
}

SpectrumAnalyser::~SpectrumAnalyser() = default;

void SpectrumAnalyser::buildWindow()
{
    // Symmetric Hann over `size` points.
    const float denominator = static_cast<float> (size - 1);
    for (int n = 0; n < size; ++n)
        window[static_cast<size_t> (n)] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * static_cast<float> (n) / denominator);
}

void SpectrumAnalyser::update (int newOrder)
{
    pending = false;
    idleTicks = 0;
    newOrder = juce::jlimit (minOrder, maxOrder, newOrder);
    const bool restart = newOrder != order;
    // After a change of order the same index means another frequency, so old levels cannot be
    // blended with new ones; they are replaced below.
    if (restart)
    {
        order = newOrder;
        size = 1 << order;
        bins = size / 2 + 1;
        buildWindow();
    }
    // The window is applied in place, so the samples are used up and another update needs a new
    // snapshot.
    for (int n = 0; n < size; ++n)
        samples[static_cast<size_t> (n)] *= window[static_cast<size_t> (n)];
    transforms[static_cast<size_t> (order - minOrder)].forward (samples.data(), transformed.data());

    // A full-scale sine reads 0 dB through the Hann window (its coherent gain is 1/2).
    const double scale = static_cast<double> (size) * 0.25;
    const int half = size / 2;
    for (int k = 0; k < bins; ++k)
    {
        const double re = transformed[static_cast<size_t> (k)];
        // Real parts come first and imaginary parts start at `half`. The first and last bins have
        // none; reading one for k = half would land on index `size`, past the end of the buffer at
        // the largest order.
        const double im = k == 0 || k == half ? 0.0 : transformed[static_cast<size_t> (half + k)];
        const double magnitude = std::sqrt (re * re + im * im) / scale;
        const auto db = magnitude > 0.0 ? static_cast<float> (std::max (20.0 * std::log10 (magnitude), static_cast<double> (floorDb))) : floorDb;
        auto& level = levelDb[static_cast<size_t> (k)];
        auto& peak = peakDb[static_cast<size_t> (k)];
        if (restart)
        {
            level = peak = db;
            continue;
        }
        // The level moves a fixed share of the way to the new value, while the peak jumps up with
        // it at once and falls by a constant step.
        level += (db - level) * smoothing;
        peak = std::max (level, peak - peakFall);
    }
}

bool SpectrumAnalyser::anyLevelShown() const noexcept
{
    for (int i = 0; i < bins; ++i)
        if (levelDb[static_cast<size_t> (i)] > lowestShownDb || peakDb[static_cast<size_t> (i)] > lowestShownDb)
            return true;
    return false;
}

// Returns whether the picture needs a repaint. A snapshot of another order than the wanted one is
// not analysed and counts as an idle tick.
bool SpectrumAnalyser::pull (Tap& tap, int wantedOrder)
{
    static_assert (maxSize == Tap::capacity, "the analyser holds a whole snapshot");
    Tap::SnapshotInfo info {};
    if (tap.takeSnapshot (samples.data(), maxSize, info) && info.order == wantedOrder)
    {
        // Silence analysed while nothing shows leaves the picture as it is: no repaint.
        const bool shownBefore = anyLevelShown();
        update (wantedOrder);
        return shownBefore || anyLevelShown();
    }
    // Levels only fall on an idle tick: once none shows, the picture stays as it is.
    const bool shownBefore = anyLevelShown();
    idleDecay();
    return shownBefore;
}

// Peaks fall from the first idle tick, but levels hold for 15 ticks, which bridges short gaps
// between snapshots, and start to sink on the 16th. The counter stops at 16, so it cannot
// overflow.
void SpectrumAnalyser::idleDecay()
{
    const bool levelsFall = idleTicks >= 15;
    if (idleTicks < 16)
        ++idleTicks;
    for (int k = 0; k < bins; ++k)
    {
        auto& peak = peakDb[static_cast<size_t> (k)];
        peak = std::max (peak - peakFall, floorDb);
        if (levelsFall)
        {
            auto& level = levelDb[static_cast<size_t> (k)];
            level += (floorDb - level) * 0.05f;
        }
    }
}

int SpectrumAnalyser::binOf (double hz, double rate) const noexcept
{
    return juce::jlimit (0, bins - 1, static_cast<int> (std::floor (hz * size / rate)));
}

// Several bins skipped since the previous column give their maximum, so a narrow peak is not lost:
// after bin 100, bin 103 covers 101 to 103. Otherwise neighbouring bins are interpolated, which
// smooths the low end where many columns share one bin. Above half the rate, once the last bin is
// used, the column is marked as beyond.
SpectrumAnalyser::Column SpectrumAnalyser::column (double hz, double rate, int previousBin) const noexcept
{
    Column c;
    if (hz > rate / 2.0 && previousBin >= bins - 1)
    {
        c.bin = previousBin;
        c.beyond = true;
        return c;
    }
    c.bin = binOf (hz, rate);
    if (previousBin >= 0 && previousBin < c.bin)
    {
        c.level = *std::max_element (levelDb.begin() + previousBin + 1, levelDb.begin() + c.bin + 1);
        c.peak = *std::max_element (peakDb.begin() + previousBin + 1, peakDb.begin() + c.bin + 1);
        return c;
    }
    // Stopping at bins - 2 keeps i0 + 1 inside the arrays. A position of 85.25 takes three
    // quarters of bin 85 and one quarter of bin 86.
    const double q = juce::jlimit (0.0, static_cast<double> (bins - 2), hz * size / rate);
    const int i0 = static_cast<int> (std::floor (q));
    const auto t = static_cast<float> (q - i0);
    c.level = levelDb[static_cast<size_t> (i0)] * (1.0f - t) + levelDb[static_cast<size_t> (i0 + 1)] * t;
    c.peak = peakDb[static_cast<size_t> (i0)] * (1.0f - t) + peakDb[static_cast<size_t> (i0 + 1)] * t;
    return c;
}

float SpectrumAnalyser::dbAt (double hz, double rate) const noexcept
{
    // Passing `bins` as the previous bin rules out the maximum branch, so a frequency within range
    // is interpolated.
    return column (hz, rate, bins).level;
}

void paintSpectrum (juce::Graphics& g, const SpectrumAnalyser& a, juce::Rectangle<float> area, juce::Colour colour, float fillAlpha,
                    float lineAlpha, double rate, bool hideFloorPeaks, float topDb)
{
    const float ax = area.getX(), ay = area.getY(), aw = area.getWidth(), ah = area.getHeight();
    const int n = juce::jlimit (256, 900, static_cast<int> (std::floor (aw)));
    const double lo = std::log10 (20.0), hi = std::log10 (20000.0);
    // topDb lies on the top edge and -90 dB on the bottom one; levels outside are held at the
    // edges.
    auto yOf = [&] (float level) { return ay + ah * juce::jlimit (0.0f, 1.0f, (topDb - level) / (topDb + 90.0f)); };

    // Painting runs on the message thread only: the paths keep their storage from frame to frame.
    static juce::Path fill, line;
    fill.clear();
    line.clear();
    fill.startNewSubPath (ax, ay + ah);
    int previous = -1;
    for (int i = 0; i <= n; ++i)
    {
        const float x = static_cast<float> (i) / static_cast<float> (n) * aw;
        const double f = std::pow (10.0, lo + (hi - lo) * juce::jlimit (0.0, 1.0, x / std::max (static_cast<double> (aw), 1.0)));
        auto c = a.column (f, rate, previous);
        if (! c.beyond)
        {
            // Tilts the display around 1 kHz: 2 kHz gains 4.5 dB and 500 Hz loses as much.
            const auto tilt = static_cast<float> (4.5 * std::log2 (f / 1000.0));
            c.level += tilt;
            c.peak += tilt;
        }
        previous = c.bin;
        const float px = ax + x;
        fill.lineTo (px, yOf (c.level));
        float py = yOf (c.peak);
        // Peaks resting on the floor are moved 4 pixels below the area, so no flat line runs along
        // the bottom edge.
        if (hideFloorPeaks && (c.beyond || py >= ay + ah - 1.5f))
            py = ay + ah + 4.0f;
        if (i == 0)
            line.startNewSubPath (px, py);
        else
            line.lineTo (px, py);
    }
    fill.lineTo (ax + aw, ay + ah);
    fill.closeSubPath();

    g.setGradientFill (juce::ColourGradient (colour.withAlpha (fillAlpha), 0.0f, ay + 0.3f * ah, colour.withAlpha ((juce::uint8) 5), 0.0f, ay + ah, false));
    g.fillPath (fill);
    g.setColour (colour.withAlpha (lineAlpha));
    g.strokePath (line, juce::PathStrokeType (1.0f));
}
} // namespace tonewell
