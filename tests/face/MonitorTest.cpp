// The monitor over a real amp monitor fed with fixed signals: curve points, level match,
// the silence fades, the web description and the five pictures.
#include "FaceProbe.h"
#include "RepaintCounter.h"
#include "SamePixels.h"

#include "face/Monitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tonewell::face
{
namespace
{
constexpr double rate = 48000.0;

// Feeds `blocks` blocks of 256 samples: dry a sine of amplitude a, wet the same times g.
void feedSine (dsp::AmpMonitor& taps, float a, float g, int blocks = 16, double hz = 220.0)
{
    std::vector<float> dry (256), wet (256);
    static int phase = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < 256; ++i, ++phase)
        {
            dry[(size_t) i] = a * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * phase / rate);
            wet[(size_t) i] = g * std::tanh (3.0f * dry[(size_t) i]) / 3.0f;
        }
        taps.feed (dry.data(), wet.data(), 256);
    }
}

double energy (const std::array<float, Monitor::tapLength>& x)
{
    double e = 0.0;
    for (float v : x)
        e += (double) v * v;
    return e;
}

int pointsOf (const juce::Path& path)
{
    int n = 0;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            ++n;
    return n;
}

struct Fixture : ::testing::Test
{
    Fixture()
    {
        taps.prepare (rate);
        monitor.setSize (300, 160);
        monitor.setVisible (true);
        monitor.clock = [this] { return now; };
    }
    dsp::AmpMonitor taps;
    Monitor monitor { taps };
    double now = 1000.0;

    void tickAt (double t)
    {
        now = t;
        monitor.timerCallback();
    }
};
} // namespace

TEST (MonitorSpectrum, CurvePointsFollowTheBandWidth)
{
    SpectrumAnalyser analyser;
    const std::pair<float, int> cases[] = { { 100.0f, 257 }, { 200.0f, 257 }, { 600.5f, 601 }, { 2000.0f, 901 } };
    for (auto [width, points] : cases)
        EXPECT_EQ (pointsOf (Monitor::spectrumPath (analyser, { { 0.0f, 0.0f, width, 80.0f } }, rate)), points) << width;
}

TEST_F (Fixture, SpectraRiseWithSoundAndFallInSilence)
{
    monitor.mode = Monitor::spectrum;
    for (int tick = 0; tick < 40; ++tick)
    {
        feedSine (taps, 0.5f, 1.0f, 4);
        monitor.timerCallback();
    }
    const int bin = monitor.drySpectrum.binOf (220.0, rate);
    const float loud = monitor.drySpectrum.peakDb[(size_t) bin];
    EXPECT_GT (loud, -20.0f);
    // Nothing new arrives: the displayed spectrum falls 0.8 dB a tick.
    monitor.timerCallback();
    EXPECT_NEAR (monitor.drySpectrum.peakDb[(size_t) bin], loud - 0.8f, 1e-4f);
    // The curve of a loud bin sits high in the box, the wet one too.
    const auto path = Monitor::spectrumPath (monitor.wetSpectrum, { { 0.0f, 0.0f, 300.0f, 160.0f } }, rate);
    EXPECT_LT (path.getBounds().getY(), 80.0f);
}

TEST_F (Fixture, WetIsMatchedToTheDryLevelUnlessSilent)
{
    feedSine (taps, 0.1f, 10.0f); // wet 20 dB louder
    auto tap = monitor.takeTap();
    ASSERT_EQ (tap.count, Monitor::tapLength);
    EXPECT_NEAR (energy (monitor.wetTap) / energy (monitor.dryTap), 1.0, 1e-3);
    EXPECT_NEAR (monitor.dryPeak, 0.1f, 0.002f);

    // A wet side of energy at most 1e-12 stays as it is.
    std::vector<float> dry (256, 0.0f), wet (256, 0.0f);
    for (int b = 0; b < 8; ++b)
    {
        for (int i = 0; i < 256; ++i)
        {
            dry[(size_t) i] = 0.2f * (float) ((i % 16) - 8) / 8.0f;
            wet[(size_t) i] = i == 0 && b == 7 ? 1e-7f : 0.0f;
        }
        taps.feed (dry.data(), wet.data(), 256);
    }
    tap = monitor.takeTap();
    float largest = 0.0f;
    for (float v : monitor.wetTap)
        largest = std::max (largest, std::abs (v));
    EXPECT_FLOAT_EQ (largest, 1e-7f);
}

TEST_F (Fixture, NoTapDrawsNothing)
{
    EXPECT_EQ (monitor.takeTap().count, 0);
    EXPECT_EQ (monitor.dryPeak, 0.0f);
    for (int mode : { Monitor::shape, Monitor::envelope, Monitor::transfer })
    {
        monitor.mode = mode;
        EXPECT_TRUE (test::inkBounds (test::paintOf (monitor), 0).isEmpty()) << mode;
    }
}

TEST_F (Fixture, ShapeFadesOutInSilenceAndBackWithSound)
{
    monitor.mode = Monitor::shape;
    monitor.fades = true;
    // Silence (no tap at all): the picture stays 100 ms, then fades over 200 ms.
    for (double t = 1000.0; t <= 1090.0; t += 10.0)
        tickAt (t);
    EXPECT_FLOAT_EQ (monitor.silenceAlpha, 1.0f);
    for (double t = 1100.0; t <= 1200.0; t += 10.0)
        tickAt (t);
    EXPECT_NEAR (monitor.silenceAlpha, 0.45f, 1e-4f);
    for (double t = 1210.0; t <= 1300.0; t += 10.0)
        tickAt (t);
    EXPECT_EQ (monitor.silenceAlpha, 0.0f);
    EXPECT_TRUE (test::inkBounds (test::paintOf (monitor), 0).isEmpty());

    // Sound brings it back over 30 ms.
    feedSine (taps, 0.3f, 1.0f);
    test::paintOf (monitor); // takes the tap: dryPeak 0.3
    tickAt (1310.0);
    tickAt (1320.0);
    EXPECT_NEAR (monitor.silenceAlpha, 2.0f / 3.0f, 1e-4f);
    tickAt (1330.0);
    EXPECT_FLOAT_EQ (monitor.silenceAlpha, 1.0f);
    EXPECT_FALSE (test::inkBounds (test::paintOf (monitor), 0).isEmpty());

    // A late tick advances the fade by 100 ms only.
    monitor.dryPeak = 0.0f;
    tickAt (1400.0);
    tickAt (1520.0); // quiet for 120 ms: fading
    const float before = monitor.silenceAlpha;
    tickAt (3520.0);
    EXPECT_NEAR (before - monitor.silenceAlpha, 0.5f, 1e-4f);
}

TEST_F (Fixture, QuietSoundCountsAsSilence)
{
    monitor.mode = Monitor::shape;
    monitor.fades = true;
    const std::pair<float, bool> cases[] = { { 0.0031f, false }, { 0.0032f, true }, { 1e-7f, false } }; // -50 dB is 0.00316
    for (auto [peak, sound] : cases)
    {
        monitor.silenceAlpha = 1.0f;
        monitor.quietSince = -1.0;
        monitor.lastTick = 0.0;
        monitor.dryPeak = peak;
        for (double t = 1000.0; t <= 1400.0; t += 10.0)
            tickAt (t);
        EXPECT_EQ (monitor.silenceAlpha > 0.5f, sound) << peak;
    }
}

TEST_F (Fixture, WebDescriptionOfTheShapePicture)
{
    juce::Component parent;
    parent.setSize (800, 600);
    parent.addChildComponent (monitor);
    monitor.setBounds (30, 40, 200, 100);
    const auto d = monitor.describeForWeb();
    auto* object = d.getDynamicObject();
    ASSERT_NE (object, nullptr);
    juce::StringArray keys;
    for (const auto& p : object->getProperties())
        keys.add (p.name.toString());
    EXPECT_EQ (keys.joinIntoString (","), "dry,wet,tapSamples,window,samples,fill,peakFloor,fps,noFrame,band,silence");
    EXPECT_EQ (d["dry"]["colour"].toString(), "#b9a6ffbf");
    EXPECT_EQ (d["wet"]["colour"].toString(), "#ff8a3dff");
    EXPECT_EQ ((double) d["wet"]["width"], 1.600000023841858);
    EXPECT_EQ ((double) d["fill"], 0.9200000166893005);
    EXPECT_EQ ((int) d["tapSamples"], 2048);
    const auto band = d["band"];
    EXPECT_EQ (juce::Rectangle<double> ((double) band["x"], (double) band["y"], (double) band["w"], (double) band["h"]),
               juce::Rectangle<double> (30, 40, 200, 100));
    monitor.band = { 10.0f, 5.0f, 50.0f, 20.0f };
    EXPECT_EQ ((double) monitor.describeForWeb()["band"]["x"], 40.0);
    EXPECT_EQ ((double) d["silence"]["quietDb"], -50.0);
    EXPECT_EQ ((bool) d["silence"]["fades"], false);
    parent.removeChildComponent (&monitor);
}

TEST_F (Fixture, EveryPictureDrawsInsideItsBand)
{
    feedSine (taps, 0.4f, 1.0f, 200);
    monitor.band = { 20.0f, 10.0f, 200.0f, 120.0f };
    for (int mode : { Monitor::spectrum, Monitor::wave, Monitor::shape, Monitor::envelope, Monitor::transfer })
    {
        monitor.mode = mode;
        // The spectra rise a quarter of the way a tick from the floor: play for a second.
        for (int tick = 0; tick < (mode == Monitor::spectrum ? 30 : 1); ++tick)
        {
            feedSine (taps, 0.4f, 1.0f, 4);
            monitor.timerCallback();
        }
        auto ink = test::inkBounds (test::paintOf (monitor), 0);
        if (mode == Monitor::wave && ink.isEmpty())
        {
            // The history is laid out again for the band's width first: play on and look again.
            feedSine (taps, 0.4f, 1.0f, 200);
            ink = test::inkBounds (test::paintOf (monitor), 0);
        }
        EXPECT_FALSE (ink.isEmpty()) << mode;
        EXPECT_TRUE (juce::Rectangle<int> (20, 10, 200, 120).contains (ink)) << mode << " " << ink.toString();
    }
}
} // namespace tonewell::face

namespace tonewell::face
{
namespace
{
using testsupport::samePixels;

struct Watched : Fixture
{
    juce::Component parent;
    testsupport::RepaintCounter* counter = nullptr; // counts what reaches the monitor's parent

    Watched()
    {
        parent.setSize (300, 160);
        parent.addAndMakeVisible (monitor);
        counter = &testsupport::RepaintCounter::attachTo (parent);
    }

    // Whether a tick at t asked for a frame.
    bool framed (double t)
    {
        const int before = counter->asked;
        tickAt (t);
        return counter->asked != before;
    }
};
} // namespace

// A tick whose tap is the one of the last frame asks for none; the picture on screen is then
// the one a whole paint would draw.
TEST_F (Watched, AnUnchangedTapAsksForNoFrame)
{
    for (const int mode : { (int) Monitor::shape, (int) Monitor::envelope, (int) Monitor::transfer })
    {
        monitor.mode = mode;
        feedSine (taps, 0.3f, 1.0f);
        EXPECT_TRUE (framed (now + 16.0)) << mode;
        const auto shown = test::paintOf (monitor);
        EXPECT_FALSE (framed (now + 16.0)) << mode << ": the same tap";
        EXPECT_TRUE (samePixels (test::paintOf (monitor), shown)) << mode << ": the skipped frame paints as the shown one";
        feedSine (taps, 0.3f, 1.0f, 1);
        EXPECT_TRUE (framed (now + 16.0)) << mode << ": a fresh block";
    }

    // Wave and spectra move by themselves: every tick asks.
    for (const int mode : { (int) Monitor::wave, (int) Monitor::spectrum })
    {
        monitor.mode = mode;
        EXPECT_TRUE (framed (now + 16.0)) << mode;
        EXPECT_TRUE (framed (now + 16.0)) << mode;
    }
}

TEST_F (Watched, AFadingShapeAsksForFramesUntilItIsGone)
{
    monitor.mode = Monitor::shape;
    monitor.fades = true;
    feedSine (taps, 0.0001f, 1.0f); // below the quiet level: silence
    test::paintOf (monitor);
    int frames = 0;
    for (double t = 1000.0; t <= 1400.0; t += 10.0)
        frames += framed (t) ? 1 : 0;
    EXPECT_EQ (monitor.silenceAlpha, 0.0f);
    EXPECT_GE (frames, 20) << "each step of the fade is shown";
    EXPECT_FALSE (framed (1410.0)) << "gone: nothing moves";

    // Without the fade the shape is back, once.
    monitor.fades = false;
    EXPECT_TRUE (framed (1420.0));
    EXPECT_FALSE (framed (1430.0));
}
} // namespace tonewell::face
