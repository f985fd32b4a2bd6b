// The TONE picture as a player sees it: a tone through the tap peaks at its frequency and
// level, the orange EQ curve sits where its level says (clamped to +-20 dB), the quick
// spectrum of the device's own output stands in while spectra are switched off, and the
// labels show only on a large enough plot.
#include "editor/UiText.h"
#include "panels/TonePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tonewell
{
namespace
{
constexpr double toneRate = 48000.0;
constexpr double toneTwoPi = 6.283185307179586476925286766559;

juce::Image render (TonePicture& picture)
{
    juce::Image image (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    picture.paintEntireComponent (g, true);
    return image;
}

std::unique_ptr<TonePicture> picture (int w, int h, double responseDb = 0.0)
{
    auto p = std::make_unique<TonePicture> ([responseDb] (double) { return responseDb; });
    p->setSize (w, h);
    return p;
}

// Plays `ticks` timer ticks of a sine through the tap, each followed by a pull.
void play (TonePicture& p, SpectrumAnalyser::Tap& tap, double hz, int order, int ticks)
{
    std::vector<float> block (1600);
    long n = 0;
    for (int t = 0; t < ticks; ++t)
    {
        for (int rounds = 0; rounds < (t == 0 ? 11 : 1); ++rounds) // the first tick fills the ring
        {
            for (auto& x : block)
                x = static_cast<float> (std::sin (toneTwoPi * hz * static_cast<double> (n++) / toneRate));
            tap.write (block.data(), static_cast<int> (block.size()), order, toneRate);
        }
        p.pullSpectra();
    }
}

// The topmost row of column x where the two images differ; -1 when they do not.
int topDifference (const juce::Image& a, const juce::Image& b, int x)
{
    for (int y = 0; y < a.getHeight(); ++y)
        if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            return y;
    return -1;
}

// The highest drawn spectrum point between two columns: {x, row}.
std::pair<int, int> highest (const juce::Image& drawn, const juce::Image& empty, int x0, int x1)
{
    std::pair<int, int> best { -1, drawn.getHeight() };
    for (int x = x0; x <= x1; ++x)
    {
        const int y = topDifference (drawn, empty, x);
        if (y >= 0 && y < best.second)
            best = { x, y };
    }
    return best;
}

bool isOrange (juce::Colour c)
{
    return c.getRed() > 180 && c.getGreen() > 90 && c.getGreen() < 170 && c.getBlue() < 110;
}
} // namespace

TEST (TonePicture, AToneThroughTheTapPeaksAtItsFrequencyAndLevel)
{
    struct Case
    {
        double hz;
        double peakDb; // the strongest bin's level: 0 dBFS less the window's loss off the bin centre
    };
    const double offset = 1000.0 / (toneRate / 2048.0) - 43.0;
    const double x = juce::MathConstants<double>::pi * offset;
    const Case cases[] = { { 1007.8125, 0.0 }, { 1000.0, 20.0 * std::log10 (std::sin (x) / x / (1.0 - offset * offset)) } };
    for (const auto& c : cases)
    {
        auto tap = std::make_unique<SpectrumAnalyser::Tap>();
        auto p = picture (600, 600, -30.0); // the EQ curve out of the way, on the bottom edge
        p->tap = tap.get();
        const auto empty = render (*p);
        play (*p, *tap, c.hz, 11, 60);
        const auto plot = TonePicture::plotArea (600, 600);
        const int at = juce::roundToInt (TonePicture::xOfHz (c.hz, plot));
        const auto [peakX, peakY] = highest (render (*p), empty, 8, 592);
        EXPECT_NEAR (peakX, at, 2) << c.hz << " Hz peaks at its own x";
        // The bin's level, with the picture's tilt of 4.5 dB an octave about 1 kHz, 0 dB on
        // the top edge and -90 dB on the bottom.
        const double shown = c.peakDb + 4.5 * std::log2 (43.0 * toneRate / 2048.0 / 1000.0);
        const float expectedY = TonePicture::yOfSpectrumDb (shown, plot);
        // At the spike the stroke's mitred joint reaches up to about 3 px above the point.
        EXPECT_LE (peakY, expectedY + 0.5f) << c.hz;
        EXPECT_GE (peakY, expectedY - 3.5f) << c.hz;
        EXPECT_NEAR (p->analyser.levelDb[43], c.peakDb, 0.01) << c.hz;

        // Two octaves away there is nothing to speak of: the spectrum rests on the floor.
        const int low = juce::roundToInt (TonePicture::xOfHz (c.hz / 4.0, plot));
        const int rest = topDifference (render (*p), empty, low);
        EXPECT_TRUE (rest < 0 || rest > plot.getY() + 0.8f * plot.getHeight()) << c.hz << ": " << rest;
    }
}

TEST (TonePicture, TheEnlargedPictureDrawsTheFineAnalysis)
{
    auto tap = std::make_unique<SpectrumAnalyser::Tap>();
    auto p = picture (900, 400, -30.0);
    p->tap = tap.get();
    p->setOrder (14);
    const auto empty = render (*p);
    play (*p, *tap, 440.0, 14, 12);
    ASSERT_TRUE (p->fine.band (0).started);
    const auto plot = TonePicture::plotArea (900, 400);
    const auto [peakX, peakY] = highest (render (*p), empty, 8, 892);
    EXPECT_NEAR (peakX, TonePicture::xOfHz (440.0, plot), 3.0);
    // A full-scale sine reads about 0 dB before the tilt (-5.3 dB at 440 Hz).
    EXPECT_NEAR (peakY, TonePicture::yOfSpectrumDb (-5.3, plot), 0.02 * plot.getHeight());
}

TEST (TonePicture, TheEqCurveSitsAtItsLevelClampedToTwentyDb)
{
    const auto plot = TonePicture::plotArea (500, 200);
    const float c = plot.getCentreY();
    struct Row
    {
        double db;
        float y;
    };
    const Row table[] = { { 30.0, plot.getY() }, { 20.0, plot.getY() }, { 10.0, c - plot.getHeight() / 4.0f }, { 0.0, c },
                          { -6.0, c + 0.15f * plot.getHeight() }, { -30.0, plot.getBottom() } };
    for (const auto& row : table)
    {
        auto p = picture (500, 200, row.db);
        const auto image = render (*p);
        const int x = 250;
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            if (isOrange (image.getPixelAt (x, y)))
            {
                sum += y;
                ++count;
            }
        ASSERT_GT (count, 0) << row.db;
        EXPECT_NEAR (sum / count + 0.5, row.y, 1.0) << row.db << " dB";
    }
}

TEST (TonePicture, WithSpectraSwitchedOffTheDevicesOwnOutputIsShown)
{
    // The tap carries 2 kHz after the EQ; the device's own output is 200 Hz.
    auto tap = std::make_unique<SpectrumAnalyser::Tap>();
    const auto plot = TonePicture::plotArea (600, 300);
    const int at200 = juce::roundToInt (TonePicture::xOfHz (200.0, plot));
    const int at2k = juce::roundToInt (TonePicture::xOfHz (2000.0, plot));
    auto device = [] (float* samples) {
        for (int n = 0; n < TonePicture::traceLength; ++n)
            samples[n] = 0.8f * static_cast<float> (std::sin (toneTwoPi * 200.0 * n / toneRate));
        return true;
    };
    struct Row
    {
        const char* name;
        int flag; // -1 no flag pointer, 0 off, 1 on
        bool tapped;
        bool quick;
    };
    const Row table[] = { { "spectra on", 1, true, false }, { "no flag", -1, true, false }, { "spectra off", 0, true, true }, { "no tap", 1, false, true } };
    for (const auto& row : table)
    {
        auto p = picture (600, 300, -30.0);
        bool flag = row.flag == 1;
        p->showSpectra = row.flag < 0 ? nullptr : &flag;
        p->tap = row.tapped ? tap.get() : nullptr;
        const auto empty = render (*p);
        p->outputTrace = device;
        if (row.tapped)
            play (*p, *tap, 2000.0, 11, 50);
        juce::Image drawn;
        for (int i = 0; i < 20; ++i) // the quick spectrum rises at once and settles over paints
            drawn = render (*p);
        const int y200 = topDifference (drawn, empty, at200), y2k = topDifference (drawn, empty, at2k);
        const float high = plot.getY() + 0.3f * plot.getHeight();
        if (row.quick)
        {
            EXPECT_LT (y200, high) << row.name << ": the device's 200 Hz stands up";
            EXPECT_TRUE (y2k < 0 || y2k > y200 + 40) << row.name << ": the tap's 2 kHz is not drawn";
        }
        else
        {
            EXPECT_LT (y2k, high) << row.name << ": the tap's 2 kHz stands up";
            EXPECT_TRUE (y200 < 0 || y200 > y2k + 40) << row.name << ": the device's 200 Hz is not drawn";
        }
    }
}

TEST (TonePicture, LabelsShowOnlyFromAPlotOf360By120)
{
    struct Row
    {
        int w, h;
        bool labels;
    };
    // The plot area is the picture less 6 px on every side.
    const Row table[] = { { 372, 132, true }, { 371, 132, false }, { 372, 131, false }, { 700, 300, true } };
    for (const auto& row : table)
    {
        auto p = picture (row.w, row.h, 0.0);
        const auto image = render (*p);
        const auto plot = TonePicture::plotArea (row.w, row.h);
        // "1K" centred under its grid line, in the label colour.
        const float width = ui::textWidth ("1K", ui::font (12.0f), 0.08f);
        const float centre = TonePicture::xOfHz (1000.0, plot);
        int lettered = 0;
        for (int y = juce::roundToInt (plot.getHeight()) - 12; y < juce::roundToInt (plot.getHeight()) + 1; ++y)
            for (int x = juce::roundToInt (centre - width / 2.0f); x <= juce::roundToInt (centre + width / 2.0f); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                lettered += c.getGreen() > 70 && c.getRed() > 70 ? 1 : 0;
            }
        EXPECT_EQ (lettered > 0, row.labels) << row.w << " x " << row.h;

        // The grid is always there: the 100 Hz line stands out from the ground beside it.
        const int gx = static_cast<int> (std::floor (TonePicture::xOfHz (100.0, plot)));
        const int gy = juce::roundToInt (plot.getY() + 0.4f * plot.getHeight());
        const int line = std::max (image.getPixelAt (gx, gy).getBlue(), image.getPixelAt (gx + 1, gy).getBlue());
        EXPECT_GT (line, image.getPixelAt (gx + 4, gy).getBlue() + 8) << row.w << " x " << row.h;
    }
}

TEST (TonePicture, AResizedPictureDrawsItsGroundAndGridAnew)
{
    // The ground and grid are kept between frames; a new size must not show the old ones.
    auto resized = picture (400, 150, 0.0);
    render (*resized);
    for (const auto& [w, h] : { std::pair { 640, 260 }, std::pair { 300, 120 } })
    {
        resized->setSize (w, h);
        const auto fresh = picture (w, h, 0.0);
        const auto a = render (*resized), b = render (*fresh);
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << w << " x " << h;
    }
}

TEST (TonePicture, WithoutAResponseOnlyTheGroundIsDrawn)
{
    auto tap = std::make_unique<SpectrumAnalyser::Tap>();
    TonePicture p { std::function<double (double)>() };
    p.setSize (500, 200);
    p.tap = tap.get();
    play (p, *tap, 1000.0, 11, 20);
    const auto image = render (p);
    const auto plot = TonePicture::plotArea (500, 200);
    const int gx = static_cast<int> (std::floor (TonePicture::xOfHz (100.0, plot)));
    for (int x : { gx, gx + 1 })
        EXPECT_LE (std::abs (image.getPixelAt (x, 80).getBlue() - image.getPixelAt (gx + 4, 80).getBlue()), 1) << "no grid";
    for (int y = 8; y < 192; ++y)
        ASSERT_FALSE (isOrange (image.getPixelAt (250, y))) << "no response curve";
    const int at1k = juce::roundToInt (TonePicture::xOfHz (1000.0, plot));
    for (int y = 8; y < 100; ++y)
        ASSERT_LT (image.getPixelAt (at1k, y).getBlue(), 80) << "no spectrum";
}
} // namespace tonewell
