// The device scope's pictures from an amp monitor fed as the audio thread feeds it: the
// level match, the SHAPE stretch, the labels of ENVELOPE and WAVE, WAVE following its
// width, and copies the writer overlapped kept off the screen.
#include "editor/DeviceScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
using tw::DeviceScope;
using tw::dsp::AmpMonitor;

std::vector<float> sine (double hz, int n, float amplitude, double phase = 0.0)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (phase + 2.0 * juce::MathConstants<double>::pi * hz * i / 48000.0);
    return x;
}

void feed (AmpMonitor& m, const std::vector<float>& in, const std::vector<float>& out, int block = 256)
{
    for (size_t at = 0; at < in.size(); at += (size_t) block)
        m.feed (in.data() + at, out.data() + at, (int) std::min ((size_t) block, in.size() - at));
}

juce::Image render (DeviceScope& scope)
{
    juce::Image image (juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true);
    juce::Graphics g (image);
    scope.paint (g);
    return image;
}

// Pixels inside the rectangle that stand out of the dark background.
int litPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int lit = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getRed() + c.getGreen() + c.getBlue() > 150)
                ++lit;
        }
    return lit;
}

struct Fed
{
    Fed() { monitor->prepare (48000.0); }
    std::unique_ptr<AmpMonitor> monitor = std::make_unique<AmpMonitor>();
};
} // namespace

// The output trace is drawn at the input's loudness; silence on either side is not blown up.
TEST (DeviceScope, LevelMatchBringsTheOutputToTheInputsEnergy)
{
    const auto in = sine (220.0, 2048, 0.5f), quieter = sine (220.0, 2048, 0.1f);
    const std::vector<float> silent (2048, 0.0f);
    EXPECT_NEAR (DeviceScope::levelMatch (in.data(), quieter.data(), 2048), 5.0, 1e-6);
    EXPECT_EQ (DeviceScope::levelMatch (in.data(), silent.data(), 2048), 1.0);
    EXPECT_EQ (DeviceScope::levelMatch (silent.data(), in.data(), 2048), 1.0);

    Fed fed;
    feed (*fed.monitor, sine (220.0, 4096, 0.5f), sine (220.0, 4096, 0.1f));
    DeviceScope scope (*fed.monitor);
    ASSERT_TRUE (scope.takeTraces());
    float in0 = 0.0f, out0 = 0.0f;
    for (int i = 0; i < DeviceScope::traceLength; ++i)
    {
        in0 = std::max (in0, std::abs (scope.traceInput()[i]));
        out0 = std::max (out0, std::abs (scope.traceOutput()[i]));
    }
    EXPECT_NEAR (in0, 0.5f, 0.002f);
    EXPECT_NEAR (out0, 0.5f, 0.002f);
}

// SHAPE ends on the input's last rising zero crossing in the second half; without one it
// shows the 600 samples before the last.
TEST (DeviceScope, ShapeStretchEndsOnARisingCrossing)
{
    constexpr int n = DeviceScope::traceLength;
    std::vector<float> positive (n, 0.3f), negative (n, -0.3f), falling (n, 0.3f), rising (n, -0.3f), early (n, 0.3f);
    for (int i = 1800; i < n; ++i)
        falling[(size_t) i] = -0.3f; // only a falling crossing
    for (int i = 1901; i < n; ++i)
        rising[(size_t) i] = 0.3f; // rising between 1900 and 1901
    for (int i = 0; i < 900; ++i)
        early[(size_t) i] = -0.3f; // a rising crossing only in the first half
    struct Case
    {
        const std::vector<float>* in;
        int start, end;
    };
    for (const auto& c : { Case { &positive, 1447, 2047 }, Case { &negative, 1447, 2047 }, Case { &falling, 1447, 2047 },
                           Case { &rising, 1300, 1900 }, Case { &early, 1447, 2047 } })
    {
        const auto s = DeviceScope::shapeStretch (c.in->data(), n);
        EXPECT_EQ (s.start, c.start);
        EXPECT_EQ (s.end, c.end);
    }
    // A crossing found on the odd index of a step.
    std::vector<float> odd (n, -0.3f);
    for (int i = 1902; i < n; ++i)
        odd[(size_t) i] = 0.3f;
    EXPECT_EQ (DeviceScope::shapeStretch (odd.data(), n).end, 1901);
}

// ENVELOPE and WAVE label their levels only when the plot (the scope less 6 px each side)
// is at least 360 x 120.
TEST (DeviceScope, LevelLabelsOnlyFromAPlotOf360By120)
{
    Fed fed;
    const std::vector<float> quiet (48000, 0.0f);
    feed (*fed.monitor, quiet, quiet);
    for (int mode : { (int) DeviceScope::envelope, (int) DeviceScope::wave })
        for (const auto& [w, h, labelled] : { std::tuple { 372, 132, true }, std::tuple { 371, 132, false }, std::tuple { 372, 131, false },
                                                std::tuple { 600, 300, true } })
        {
            DeviceScope scope (*fed.monitor);
            scope.mode = mode;
            scope.setSize (w, h);
            if (mode == DeviceScope::wave)
            {
                render (scope); // asks for its width; the next block takes it over
                feed (*fed.monitor, quiet, quiet);
            }
            const auto image = render (scope);
            const float plotH = (float) h - 12.0f;
            const float top = mode == DeviceScope::envelope ? 6.0f + 0.25f * plotH : 6.0f + plotH / 2.0f - 0.75f * plotH / 2.0f;
            const auto box = juce::Rectangle<float> (10.0f, top - 12.0f, 34.0f, 11.0f).getSmallestIntegerContainer();
            EXPECT_EQ (litPixels (image, box) > 0, labelled) << mode << " " << w << "x" << h;
        }
}

// WAVE asks the monitor for one bucket per pixel of its plot; the audio side takes that
// over at its next block and the picture starts again from an empty history.
TEST (DeviceScope, WaveFollowsItsWidthAndStartsAgain)
{
    Fed fed;
    DeviceScope scope (*fed.monitor);
    scope.mode = DeviceScope::wave;
    const auto loud = sine (110.0, 48000, 0.5f);
    struct Case
    {
        int width, columns, perColumn;
    };
    for (const auto& c : { Case { 512, 500, 288 }, Case { 712, 700, 205 }, Case { 40, 64, 2250 }, Case { 5000, 4096, 35 } })
    {
        scope.setSize (c.width, 200);
        feed (*fed.monitor, loud, loud);
        const auto plot = juce::Rectangle<int> (8, 8, c.width - 16, 200 - 16);
        render (scope);
        EXPECT_EQ (fed.monitor->requestedBucketCount(), c.columns);
        const std::vector<float> block (16, 0.0f);
        fed.monitor->feed (block.data(), block.data(), 16);
        EXPECT_EQ (fed.monitor->bucketCount(), c.columns);
        EXPECT_EQ (fed.monitor->bucketLength(), c.perColumn);
        EXPECT_EQ (fed.monitor->bucketsDone(), 0);
        EXPECT_EQ (litPixels (render (scope), plot), 0) << c.width; // the history restarted

        feed (*fed.monitor, loud, loud);
        EXPECT_GT (litPixels (render (scope), plot), 0) << c.width;
    }
}

// With nothing ever written, and for the pictures drawn elsewhere, a scope shows only its
// dark panel and frame.
TEST (DeviceScope, WithoutDataOnlyThePanelAndFrame)
{
    Fed fed;
    for (int mode : { 0, 1, 2, 3, 4, 5, 6, 9 })
        for (int size : { 8, 200 })
        {
            DeviceScope scope (*fed.monitor);
            scope.mode = mode;
            scope.setSize (size * 2, size);
            const auto image = render (scope);
            EXPECT_EQ (litPixels (image, image.getBounds().reduced (3)), 0) << mode << " " << size;
            EXPECT_EQ (image.getPixelAt (size, size / 2), juce::Colour (0xff050509)) << mode;
        }
}

// A copy of the rings that the audio thread wrote into meanwhile is dropped: the scope
// keeps the last whole copy, so every trace it holds comes from one block.
TEST (DeviceScope, ACopyTheWriterOverlappedIsNotDrawn)
{
    Fed fed;
    DeviceScope scope (*fed.monitor);
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        std::vector<float> block (AmpMonitor::ringLength);
        for (int k = 1; ! stop; ++k)
        {
            std::fill (block.begin(), block.end(), (float) (k % 1000 + 1) * 1e-3f);
            fed.monitor->feed (block.data(), block.data(), (int) block.size());
            std::this_thread::sleep_for (std::chrono::microseconds (20)); // the next block is due later
        }
    });
    int kept = 0, mixed = 0;
    // A few hundred milliseconds of frames meet many blocks being written.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (400);
    while (std::chrono::steady_clock::now() < end)
    {
        if (scope.takeTraces())
            ++kept;
        if (! scope.hasTraces())
            continue;
        const float first = scope.traceInput()[0];
        for (int s = 1; s < DeviceScope::traceLength; ++s)
            if (scope.traceInput()[s] != first)
            {
                ++mixed;
                break;
            }
    }
    stop = true;
    audio.join();
    EXPECT_GT (kept, 0);
    EXPECT_EQ (mixed, 0);
}

namespace
{
bool isOrangeTrace (juce::Colour c)
{
    return c.getRed() > 150 && c.getRed() > c.getBlue() + 60;
}

// The first and last rows of column x whose pixels pass `lit`, {-1, -1} when none does.
template <typename Lit>
std::pair<int, int> litRows (const juce::Image& image, int x, Lit lit)
{
    std::pair<int, int> rows { -1, -1 };
    for (int y = 0; y < image.getHeight(); ++y)
        if (lit (image.getPixelAt (x, y)))
        {
            if (rows.first < 0)
                rows.first = y;
            rows.second = y;
        }
    return rows;
}
} // namespace

// What a player reads off the trace pictures of a steady tone: TRANSFER lies on the rising
// diagonal for a clean device and on the falling one for an inverting device; ENVELOPE
// stands at the tone's level on its -80..0 dB scale; WAVE's two-sided picture spreads
// the level both ways from the middle, its half view rises that far from the bottom edge.
TEST (DeviceScope, TracePicturesOfASteadyToneStandWhereTheirScalesSay)
{
    constexpr int w = 412, h = 212;
    constexpr float plotW = w - 12.0f, plotH = h - 12.0f;
    // A 3 kHz tone: every 16-sample block holds a whole cycle and its crest.
    const auto tone = [] (float amplitude, float sign) {
        auto x = sine (3000.0, 48000 * 4, amplitude);
        for (auto& v : x)
            v *= sign;
        return x;
    };

    // TRANSFER: the curve spans 0.92 of the square's half side either way from its centre.
    for (const float sign : { 1.0f, -1.0f })
    {
        Fed fed;
        feed (*fed.monitor, tone (0.3f, 1.0f), tone (0.1f, sign));
        DeviceScope scope (*fed.monitor);
        scope.mode = DeviceScope::transfer;
        scope.setSize (w, h);
        const auto image = render (scope);
        const float side = std::min (plotW, plotH), cx = 6.0f + plotW / 2.0f, cy = 6.0f + plotH / 2.0f;
        for (const float t : { -0.6f, 0.6f })
        {
            const int x = juce::roundToInt (cx + t * side / 2.0f);
            const auto rows = litRows (image, x, isOrangeTrace);
            ASSERT_GE (rows.first, 0) << sign << " " << t;
            const float expected = cy - sign * t * side / 2.0f;
            EXPECT_NEAR (0.5f * (float) (rows.first + rows.second), expected, 2.0f) << "sign " << sign << " at " << t;
            EXPECT_LE (rows.second - rows.first, 4) << "one thin curve";
        }
    }

    // ENVELOPE: -20 dB a quarter down the plot, -40 dB half way.
    for (const auto& [amplitude, fraction] : { std::pair { 0.1f, 0.75f }, std::pair { 0.01f, 0.5f } })
    {
        Fed fed;
        feed (*fed.monitor, tone (amplitude, 1.0f), tone (amplitude, 1.0f));
        DeviceScope scope (*fed.monitor);
        scope.mode = DeviceScope::envelope;
        scope.setSize (w, h);
        const auto rows = litRows (render (scope), w / 2, isOrangeTrace);
        EXPECT_NEAR ((float) rows.first, 6.0f + plotH - fraction * plotH, 2.0f) << amplitude;
    }

    // WAVE at -20 dB: three quarters of the lane up (and down) from its zero line.
    for (const bool half : { false, true })
    {
        Fed fed;
        DeviceScope scope (*fed.monitor);
        scope.mode = DeviceScope::wave;
        scope.halfView = half;
        scope.setSize (w, h);
        render (scope); // asks for its width; the next block takes it over
        feed (*fed.monitor, tone (0.1f, 1.0f), tone (0.1f, 1.0f));
        const auto rows = litRows (render (scope), w / 2, [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue() > 150; });
        const float lane = half ? plotH : plotH / 2.0f, zero = 6.0f + lane;
        EXPECT_NEAR ((float) rows.first, zero - 0.75f * lane, 2.0f) << "half " << half;
        EXPECT_NEAR ((float) rows.second, half ? zero : zero + 0.75f * lane, 2.0f) << "half " << half;
    }
}
