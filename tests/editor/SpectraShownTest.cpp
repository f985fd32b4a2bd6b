// The live spectra of the EQ and reverb pictures: drawn only while the product's
// "show_spectra" setting is on, repainted only when they moved, and a frame behind a live
// picture painting the same pixels when only the picture's area is repainted.
#include "editor/BlockFrame.h"
#include "editor/CachedFlag.h"
#include "editor/EqSection.h"
#include "editor/ReverbBlock.h"
#include "processor/Product.h"

#include "TreeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tonewell
{
namespace
{
constexpr double rate = 48000.0;

// Feeds one 30 Hz tick (1600 samples) of a loud 440 Hz tone into a tap.
void feedTone (SpectrumAnalyser::Tap& tap, long& n)
{
    std::vector<float> block (1600);
    for (auto& x : block)
        x = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * static_cast<double> (n++) / rate));
    tap.write (block.data(), static_cast<int> (block.size()), 11, rate);
}

// Sound coming back rises from the floor into sight within three snapshots: whether one
// of them reported a change.
bool playingMovesItWithinThreeSnapshots (SpectrumAnalyser::Tap& tap, SpectrumAnalyser& analyser, long& n)
{
    for (int i = 0; i < 3; ++i)
    {
        feedTone (tap, n);
        if (analyser.tick (tap))
            return true;
    }
    return false;
}

juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

juce::Image renderSpectrum (const SpectrumAnalyser& analyser, float topDb = 12.0f)
{
    juce::Image image (juce::Image::ARGB, 300, 120, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paintSpectrum (g, analyser, { 0.0f, 0.0f, 300.0f, 120.0f }, juce::Colours::orange, 0.2f, 0.5f, rate, false, topDb);
    return image;
}

// The first row from the top with any painted pixel.
int topmostPaintedRow (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 40)
                return y;
    return image.getHeight();
}

// Pixels of `area` whose channels differ by more than `tolerance`.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 0)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            if (d > tolerance)
                ++n;
        }
    return n;
}

Product productNamed (const std::string& name)
{
    static std::deque<std::string> names;
    names.push_back (name);
    Product p = rigProduct();
    p.name = names.back().c_str();
    return p;
}
} // namespace

TEST (SpectrumAnalyser, AnIdleTickReportsAChangeOnlyWhileSomeLevelStillShows)
{
    auto tap = std::make_unique<SpectrumAnalyser::Tap>();
    auto analyser = std::make_unique<SpectrumAnalyser>();
    EXPECT_FALSE (analyser->tick (*tap)) << "a fresh analyser with no snapshot shows nothing and stays so";
    long n = 0;
    int moved = 0;
    for (int i = 0; i < 10; ++i)
    {
        feedTone (*tap, n);
        moved += analyser->tick (*tap) ? 1 : 0;
    }
    EXPECT_GE (moved, 7) << "every analysed snapshot moves the picture once the rise from the floor shows (the third)";
    // The tap stops: the spectrum falls away; every tick that moves it is reported.
    int ticks = 0;
    while (analyser->tick (*tap) && ticks < 1000)
        ++ticks;
    ASSERT_LT (ticks, 1000) << "the levels must fall under the picture's floor";
    EXPECT_GT (ticks, 15) << "the levels hold for 15 ticks before they glide down";
    EXPECT_FALSE (analyser->anyLevelShown());

    // A tick reported as no change leaves the drawn picture exactly as it was.
    const auto before = renderSpectrum (*analyser);
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE (analyser->tick (*tap));
    EXPECT_EQ (differingPixels (before, renderSpectrum (*analyser), { 0, 0, 300, 120 }), 0);

    EXPECT_TRUE (playingMovesItWithinThreeSnapshots (*tap, *analyser, n)) << "new sound moves it again";
}

// The audio runs but nobody plays: snapshots of silence keep coming, and once the levels
// have fallen out of sight they move nothing (no repaint 30 times a second for nothing).
TEST (SpectrumAnalyser, SnapshotsOfSilenceMoveNothingOnceTheLevelsAreGone)
{
    auto tap = std::make_unique<SpectrumAnalyser::Tap>();
    auto analyser = std::make_unique<SpectrumAnalyser>();
    long n = 0;
    for (int i = 0; i < 5; ++i)
    {
        feedTone (*tap, n);
        analyser->tick (*tap);
    }
    std::vector<float> silence (1600, 0.0f);
    int moving = 0;
    while (moving < 1000)
    {
        tap->write (silence.data(), static_cast<int> (silence.size()), 11, rate);
        if (! analyser->tick (*tap))
            break;
        ++moving;
    }
    ASSERT_LT (moving, 1000) << "silence must stop moving the picture";
    EXPECT_FALSE (analyser->anyLevelShown());
    const auto before = renderSpectrum (*analyser);
    for (int i = 0; i < 30; ++i)
    {
        tap->write (silence.data(), static_cast<int> (silence.size()), 11, rate);
        EXPECT_FALSE (analyser->tick (*tap));
    }
    EXPECT_EQ (differingPixels (before, renderSpectrum (*analyser), { 0, 0, 300, 120 }), 0);
    EXPECT_TRUE (playingMovesItWithinThreeSnapshots (*tap, *analyser, n)) << "playing again moves it";
}

// The same spectrum read on the two scales the pictures use (+12 dB or 0 dB at the top,
// -90 dB at the bottom) gives the same level at its peak.
TEST (SpectrumAnalyser, ThePeakReadsTheSameLevelOnEitherScale)
{
    auto tap = std::make_unique<SpectrumAnalyser::Tap>();
    auto analyser = std::make_unique<SpectrumAnalyser>();
    long n = 0;
    for (int i = 0; i < 10; ++i)
    {
        feedTone (*tap, n);
        analyser->tick (*tap);
    }
    const int high = topmostPaintedRow (renderSpectrum (*analyser, 12.0f));
    const int level = topmostPaintedRow (renderSpectrum (*analyser, 0.0f));
    ASSERT_GT (level, 2) << "the peak must sit below 0 dB for this reading";
    const double onHigh = 12.0 - high * 102.0 / 120.0;
    const double onLevel = -level * 90.0 / 120.0;
    EXPECT_NEAR (onHigh, onLevel, 1.5) << "rows " << high << " and " << level;
}

TEST (CachedFlag, OneFlagPerProductReadOnceOnByDefault)
{
    const auto a = productNamed ("Spectra Flag A");
    const auto sameName = productNamed ("Spectra Flag A");
    bool* flag = prefs::cachedFlag (a);
    ASSERT_NE (flag, nullptr);
    EXPECT_EQ (flag, prefs::cachedFlag (sameName)) << "one flag per product name";
    EXPECT_NE (flag, prefs::cachedFlag (productNamed ("Spectra Flag B")));

    // What the setup page writes is what every later reader sees, store or not.
    const bool was = *flag;
    *flag = ! was;
    EXPECT_EQ (*prefs::cachedFlag (a), ! was);
    *flag = was;
}

// An EQ section in a plain block, fed by two taps of its own.
struct EqWithTaps
{
    struct Host : BlockFrame
    {
        explicit Host (juce::AudioProcessorValueTreeState& tree) : BlockFrame ("Amp", 0), section (tree) { section.setStandard (EqSection::guitar, *this); }
        void layoutBody (juce::Rectangle<int> body) override
        {
            section.curve.setBounds (body.removeFromTop (body.getHeight() - 96));
            section.placeKnobs (body);
        }
        EqSection section;
    };

    explicit EqWithTaps (bool withTaps)
    {
        host.setSize (560, 330);
        if (withTaps)
            host.section.setTaps (*post, *pre, [] { return rate; });
    }

    void play()
    {
        for (int i = 0; i < 20; ++i)
        {
            feedTone (*post, n);
            feedTone (*pre, n);
            host.section.pullSpectra();
        }
    }

    test::TreeHost processor { std::initializer_list<std::pair<const char*, bool>> {} };
    std::unique_ptr<SpectrumAnalyser::Tap> post = std::make_unique<SpectrumAnalyser::Tap>();
    std::unique_ptr<SpectrumAnalyser::Tap> pre = std::make_unique<SpectrumAnalyser::Tap>();
    Host host { processor.tree };
    long n = 0;
};

TEST (SpectraSetting, TheEqPictureDrawsItsSpectraOnlyWhileTheSettingIsOn)
{
    EqWithTaps rig (true), noTaps (false);
    const auto silent = render (noTaps.host.section.curve);
    rig.play();
    const auto shown = render (rig.host.section.curve);
    const auto area = rig.host.section.curve.getLocalBounds();
    EXPECT_GT (differingPixels (silent, shown, area), 500) << "a loud tone shows in the picture";

    bool setting = true;
    rig.host.section.showSpectra = &setting;
    EXPECT_EQ (differingPixels (shown, render (rig.host.section.curve), area), 0) << "on: drawn as without the setting";
    setting = false;
    EXPECT_EQ (differingPixels (silent, render (rig.host.section.curve), area), 0) << "off: grid, curve and handles only";
}

TEST (SpectraSetting, TheReverbPictureKeepsGridDecayAndLowCutWithoutSpectra)
{
    test::TreeHost processor ({ { "reverb_on", true } });
    auto input = std::make_unique<SpectrumAnalyser::Tap>();
    auto output = std::make_unique<SpectrumAnalyser::Tap>();
    ReverbBlock withTaps (processor.tree), withoutTaps (processor.tree);
    withTaps.setTaps (*input, *output, [] { return rate; });
    for (auto* b : { &withTaps, &withoutTaps })
    {
        b->setSize (420, 200);
        b->isPictureShowing = [] { return true; };
    }
    long n = 0;
    for (int i = 0; i < 20; ++i)
    {
        feedTone (*input, n);
        feedTone (*output, n);
        withTaps.timerCallback();
    }
    const auto area = withTaps.picture.getLocalBounds();
    const auto plain = render (withoutTaps.picture);
    EXPECT_GT (differingPixels (plain, render (withTaps.picture), area), 500) << "the spectra show";
    bool setting = false;
    withTaps.showSpectra = &setting;
    EXPECT_EQ (differingPixels (plain, render (withTaps.picture), area), 0) << "off: the picture of a block without spectra";
}

TEST (SpectraSetting, TheReverbsSpectraFreezeWhileTheBlockIsOff)
{
    test::TreeHost processor ({ { "reverb_on", true } });
    auto input = std::make_unique<SpectrumAnalyser::Tap>();
    auto output = std::make_unique<SpectrumAnalyser::Tap>();
    ReverbBlock block (processor.tree);
    block.setTaps (*input, *output, [] { return rate; });
    block.setSize (420, 200);
    block.isPictureShowing = [] { return true; };
    long n = 0;
    for (int i = 0; i < 20; ++i)
    {
        feedTone (*input, n);
        feedTone (*output, n);
        block.timerCallback();
    }
    const auto area = block.picture.getLocalBounds();
    processor["reverb_on"].setValueNotifyingHost (0.0f);
    const auto frozen = render (block.picture);
    for (int i = 0; i < 40; ++i)
        block.timerCallback(); // no snapshots: an on block's levels would fall
    EXPECT_EQ (differingPixels (frozen, render (block.picture), area), 0) << "off: the spectra stand still";

    processor["reverb_on"].setValueNotifyingHost (1.0f);
    block.timerCallback();
    EXPECT_GT (differingPixels (frozen, render (block.picture), area), 0) << "on again: the peak lines fall from the first tick";
}

TEST (BlockFrame, RepaintingOnlyALivePicturesAreaPaintsTheSamePixels)
{
    struct Frame : BlockFrame
    {
        Frame() : BlockFrame ("Reverb", 1) {}
    };
    {
        Frame frame;
        frame.setSize (420, 200);
        const auto whole = render (frame);
        // Areas of the body: in the middle, along the left and right edges clear of the
        // corners, and along the bottom between the corners.
        const juce::Rectangle<int> areas[] = { { 60, 90, 300, 80 }, { 4, 40, 100, 130 }, { 300, 40, 112, 130 }, { 20, 150, 380, 37 } };
        for (const auto& area : areas)
        {
            juce::Image part (juce::Image::ARGB, frame.getWidth(), frame.getHeight(), true, juce::SoftwareImageType());
            {
                juce::Graphics g (part);
                g.reduceClipRegion (area);
                frame.paintEntireComponent (g, true);
            }
            EXPECT_EQ (differingPixels (whole, part, area), 0) << area.toString();
        }
    }
}
} // namespace tonewell
