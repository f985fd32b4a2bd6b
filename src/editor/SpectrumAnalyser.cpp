#include "editor/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int maxOrder = 14;
constexpr int maxSize = 1 << maxOrder;
constexpr float floorDb = -200.0f;
// The lowest level a picture shows above its floor: -90 dB at the bottom edge plus the tilt
// at 20 kHz (4.5 dB an octave above 1 kHz, 19.5 dB). Anything lower is drawn on the floor.
constexpr float lowestShownDb = -110.0f;
} // namespace

SpectrumAnalyser::SpectrumAnalyser()
    : samples (maxSize, 0.0f), spectrum (maxSize / 2 + 1, floorDb), peak (maxSize / 2 + 1, floorDb), window (maxSize), windowed (maxSize),
      bins (maxSize)
{
    order = 0; // makes the first update build its window
    update (11);
    std::fill (spectrum.begin(), spectrum.end(), floorDb);
    std::fill (peak.begin(), peak.end(), floorDb);
}

SpectrumAnalyser::~SpectrumAnalyser() = default;

void SpectrumAnalyser::update (int newOrder)
{
    newOrder = juce::jlimit (10, maxOrder, newOrder);
    if (newOrder != order)
    {
        order = newOrder;
        fftSize = 1 << order;
        binCount = fftSize / 2 + 1;
        for (int i = 0; i < fftSize; ++i)
            window[static_cast<size_t> (i)] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * static_cast<float> (i) / static_cast<float> (fftSize));
        fft.setup (fftSize);
    }
    const float* newest = samples.data() + (maxSize - fftSize);
    for (int i = 0; i < fftSize; ++i)
        windowed[static_cast<size_t> (i)] = newest[i] * window[static_cast<size_t> (i)];
    fft.forward (windowed.data(), bins.data());
    const float scale = static_cast<float> (fftSize) / 4.0f;
    const int half = fftSize / 2;
    for (int k = 0; k < binCount; ++k)
    {
        const float re = bins[static_cast<size_t> (k)];
        const float im = k == 0 || k == half ? 0.0f : bins[static_cast<size_t> (half + k)];
        const float magnitude = std::sqrt (re * re + im * im) / scale;
        const float db = magnitude > 0.0f ? std::max (20.0f * std::log10 (magnitude), floorDb) : floorDb;
        auto& s = spectrum[static_cast<size_t> (k)];
        s += (db - s) * smoothing;
        peak[static_cast<size_t> (k)] = std::max (s, peak[static_cast<size_t> (k)] - fall);
    }
    idleTicks = 0;
}

bool SpectrumAnalyser::anyLevelShown() const noexcept
{
    for (int i = 0; i < binCount; ++i)
        if (spectrum[static_cast<size_t> (i)] > lowestShownDb || peak[static_cast<size_t> (i)] > lowestShownDb)
            return true;
    return false;
}

bool SpectrumAnalyser::tick (Tap& tap)
{
    static_assert (maxSize == Tap::capacity, "the analyser holds a whole snapshot");
    Tap::SnapshotInfo info {};
    if (tap.takeSnapshot (windowed.data(), maxSize, info))
    {
        const int count = juce::jlimit (0, maxSize, info.size);
        std::copy (windowed.begin(), windowed.begin() + count, samples.end() - count);
        if (info.order == 11)
        {
            // Silence analysed while nothing shows leaves the picture as it is: no repaint.
            const bool shownBefore = anyLevelShown();
            update (11);
            return shownBefore || anyLevelShown();
        }
    }
    // Levels only fall on an idle tick: once none shows, the picture stays as it is.
    const bool shownBefore = anyLevelShown();
    const int before = idleTicks;
    if (idleTicks < 16)
        ++idleTicks;
    for (int i = 0; i < binCount; ++i)
    {
        auto& p = peak[static_cast<size_t> (i)];
        p = std::max (p - fall, floorDb);
        if (before >= 15)
        {
            auto& s = spectrum[static_cast<size_t> (i)];
            s += (floorDb - s) * 0.05f;
        }
    }
    return shownBefore;
}

void paintSpectrum (juce::Graphics& g, const SpectrumAnalyser& a, juce::Rectangle<float> area, juce::Colour colour, float fillAlpha,
                    float lineAlpha, double rate, bool hideFloorPeaks, float topDb)
{
    const float ax = area.getX(), ay = area.getY(), aw = area.getWidth(), ah = area.getHeight();
    const double binsPerHz = a.fftSize / rate;
    const double nyquist = rate / 2.0;
    const int n = juce::jlimit (256, 900, static_cast<int> (std::floor (aw)));
    const double lo = std::log10 (20.0), hi = std::log10 (20000.0);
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
        float level = floorDb, peakLevel = floorDb;
        bool beyond = false;
        if (f > nyquist && previous >= a.binCount - 1)
        {
            beyond = true;
        }
        else
        {
            const auto tilt = static_cast<float> (4.5 * std::log2 (f / 1000.0));
            const int b = juce::jlimit (0, a.binCount - 1, static_cast<int> (std::floor (binsPerHz * f)));
            if (previous >= 0 && previous < b)
            {
                level = *std::max_element (a.spectrum.begin() + previous + 1, a.spectrum.begin() + b + 1);
                peakLevel = *std::max_element (a.peak.begin() + previous + 1, a.peak.begin() + b + 1);
            }
            else
            {
                const double c = juce::jlimit (0.0, static_cast<double> (a.binCount - 2), binsPerHz * f);
                const int i0 = static_cast<int> (std::floor (c));
                const auto t = static_cast<float> (c - i0);
                level = a.spectrum[static_cast<size_t> (i0)] * (1.0f - t) + a.spectrum[static_cast<size_t> (i0 + 1)] * t;
                peakLevel = a.peak[static_cast<size_t> (i0)] * (1.0f - t) + a.peak[static_cast<size_t> (i0 + 1)] * t;
            }
            previous = b;
            level += tilt;
            peakLevel += tilt;
        }
        const float px = ax + x;
        fill.lineTo (px, yOf (level));
        float py = yOf (peakLevel);
        if (hideFloorPeaks && (beyond || py >= ay + ah - 1.5f))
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
