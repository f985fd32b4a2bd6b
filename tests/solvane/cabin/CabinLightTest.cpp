// The cabin lights: decoding a layer (only its opaque part, never enlarged, damaged art
// empty), blending, the drum strips, the stand-in sky, and the light sets' pool and cache.
#include "solvane/cabin/Cabin.h"
#include "solvane/cabin/LightSets.h"

#include "CabinArtFolder.h"
#include "HandMadeArt.h"
#include "face/ArtFolders.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace tonewell::solvane::test
{
namespace
{
juce::MemoryBlock webpOf (const juce::Image& image, float quality = 100.0f, int effort = 6)
{
    juce::TemporaryFile file (".webp");
    face::writeWebp (file.getFile(), image, quality, effort);
    juce::MemoryBlock bytes;
    file.getFile().loadFileAsData (bytes);
    return bytes;
}

juce::Image filled (int w, int h, juce::Colour c, juce::Rectangle<int> where)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (c);
    g.fillRect (where);
    return image;
}

// Runs the message loop until `done` or about five seconds have passed.
template <typename F>
bool waitFor (F done)
{
    for (int i = 0; i < 500 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}
} // namespace

TEST (CabinLight, ALayerKeepsOnlyItsOpaquePartAndIsNeverEnlarged)
{
    // 200 x 100 art for a 100 x 50 stage rectangle: 2 pixels a unit; a block at (40, 20).
    const auto bytes = webpOf (filled (200, 100, juce::Colours::red, { 40, 20, 60, 30 }));
    const auto one = loadLayer (bytes, { 10, 10, 100, 50 }, 1.0f);
    ASSERT_TRUE (one.image.isValid());
    EXPECT_EQ (one.image.getWidth(), 30);
    EXPECT_EQ (one.image.getHeight(), 15);
    EXPECT_NEAR (one.area.getX(), 30.0f, 0.01f);
    EXPECT_NEAR (one.area.getY(), 20.0f, 0.01f);
    EXPECT_NEAR (one.area.getWidth(), 30.0f, 0.01f);
    // At scale 2 the art has its full pixels; at 4 it is not enlarged.
    for (float scale : { 2.0f, 4.0f })
    {
        const auto layer = loadLayer (bytes, { 10, 10, 100, 50 }, scale);
        EXPECT_EQ (layer.image.getWidth(), 60) << scale;
        EXPECT_EQ (layer.image.getHeight(), 30) << scale;
    }
    EXPECT_FALSE (loadLayer (webpOf (filled (64, 64, juce::Colours::red, {})), { 0, 0, 64, 64 }, 1.0f).image.isValid());
    EXPECT_TRUE (loadLayer (webpOf (filled (8, 8, juce::Colours::red, { 3, 3, 1, 1 })), { 0, 0, 8, 8 }, 1.0f).image.isValid());
    EXPECT_FALSE (loadLayer (juce::File ("/nonexistent/solvane.webp"), { 0, 0, 8, 8 }, 1.0f).image.isValid());

    // A link to a device, a pipe and a header claiming 16383 x 16383 pixels are no layer,
    // and none keeps the light's build waiting.
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto zero = folder.getFile().getChildFile ("zero.webp"), pipe = folder.getFile().getChildFile ("pipe.webp"),
               huge = folder.getFile().getChildFile ("huge.webp");
    ASSERT_TRUE (handmade::linkToZero (zero) && handmade::makePipe (pipe) && handmade::writeClaimedWebp (huge, 16383, 16383));
    for (const auto& file : { zero, pipe, huge })
        EXPECT_FALSE (loadLayer (file, { 0, 0, 1672, 941 }, 2.0f).image.isValid()) << file.getFileName();
    folder.getFile().deleteRecursively();
}

// Only a window round the ink is decoded at full size: what it keeps is the very pixels a
// decode of the whole picture gives there, wherever the ink lies (far from the edges, on
// them, a single line) and however the art was compressed.
TEST (CabinLight, TheDecodedWindowHoldsWhatTheWholePictureHoldsThere)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> ink;
        float quality;
    };
    const Case cases[] = {
        { "a block in the middle", { 181, 97, 63, 41 }, 100.0f },
        { "a block on the right and bottom edges", { 350, 200, 50, 40 }, 100.0f },
        { "a block on the left and top edges", { 0, 0, 33, 21 }, 70.0f },
        { "one line of pixels", { 120, 151, 157, 1 }, 100.0f },
        { "a lossy block in the middle", { 181, 97, 63, 41 }, 70.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A gradient that fades out across the block, so partial alpha is there too.
        juce::Image art (juce::Image::ARGB, 400, 240, true);
        {
            juce::Graphics g (art);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe08040), (float) c.ink.getX(), 0.0f, juce::Colour (0x402060c0),
                                                     (float) c.ink.getRight(), 0.0f, false));
            g.fillRect (c.ink);
        }
        const auto bytes = webpOf (art, c.quality, 0);
        const auto whole = face::decodeArtWebp (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (whole.isValid());
        // 2 art pixels a stage unit, at scale 2: the layer keeps its full pixels.
        const auto layer = loadLayer (bytes, { 0, 0, 200, 120 }, 2.0f);
        ASSERT_TRUE (layer.image.isValid());
        const int x0 = juce::roundToInt (layer.area.getX() * 2), y0 = juce::roundToInt (layer.area.getY() * 2);
        const juce::Image::BitmapData all (whole, juce::Image::BitmapData::readOnly), kept (layer.image, juce::Image::BitmapData::readOnly);
        const auto raw = [] (const juce::Image::BitmapData& d, int x, int y) { return *reinterpret_cast<const juce::uint32*> (d.getPixelPointer (x, y)); };
        int differing = 0;
        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x)
            {
                const bool inside = x >= x0 && y >= y0 && x < x0 + kept.width && y < y0 + kept.height;
                if (! inside)
                    differing += (raw (all, x, y) >> 24) != 0 ? 1 : 0; // nothing with ink is left out
                else
                    differing += raw (kept, x - x0, y - y0) != raw (all, x, y) ? 1 : 0;
            }
        EXPECT_EQ (differing, 0);
    }
}

// Damaged art never takes the editor down: every mutation of a good file decodes to a layer
// or to nothing, within the art's bounds.
TEST (CabinLight, DamagedArtGivesAnEmptyLayerOrAGoodOne)
{
    const auto good = webpOf (filled (64, 48, juce::Colours::orange, { 8, 8, 40, 30 }));
    std::mt19937 random (38);
    for (int round = 0; round < 300; ++round)
    {
        juce::MemoryBlock bytes (good);
        auto* data = static_cast<uint8_t*> (bytes.getData());
        const int kind = round % 3;
        if (kind == 0)
            for (int k = 0; k < 4; ++k)
                data[random() % bytes.getSize()] ^= (uint8_t) (1 + random() % 255);
        else if (kind == 1)
            bytes.setSize (random() % bytes.getSize());
        else
            data[random() % std::min<size_t> (30, bytes.getSize())] = (uint8_t) random();
        const auto layer = loadLayer (bytes, { 0, 0, 64, 48 }, 1.0f);
        if (layer.image.isValid())
        {
            EXPECT_LE (layer.image.getWidth(), 64);
            EXPECT_LE (layer.image.getHeight(), 48);
            EXPECT_TRUE (juce::Rectangle<float> (0, 0, 64, 48).contains (layer.area));
        }
    }
}

TEST (CabinLight, HalfABlendIsTheRoundedAverageOfEveryByte)
{
    juce::Image a (juce::Image::ARGB, 4, 4, false), b (juce::Image::ARGB, 4, 4, false);
    a.clear (a.getBounds(), juce::Colour (0xff102030));
    b.clear (b.getBounds(), juce::Colour (0xff213243));
    const CabinLayer la { a, { 0, 0, 4, 4 } }, lb { b, { 0, 0, 4, 4 } };
    const auto mixed = mixLayer (la, lb, 0.5f, 1.0f);
    const auto c = mixed.image.getPixelAt (1, 1);
    EXPECT_EQ (c.getRed(), (128 * 0x10 + 128 * 0x21 + 128) >> 8);
    EXPECT_EQ (c.getGreen(), (128 * 0x20 + 128 * 0x32 + 128) >> 8);
    EXPECT_EQ (c.getBlue(), (128 * 0x30 + 128 * 0x43 + 128) >> 8);
    EXPECT_EQ (mixLayer (la, lb, 0.0f, 1.0f).image, a);
    EXPECT_EQ (mixLayer (la, lb, 1.0f, 1.0f).image, b);
    EXPECT_EQ (mixLayer ({}, lb, 0.5f, 1.0f).image, b);
    // Layers over different areas blend over their union.
    const CabinLayer shifted { b, { 10, 0, 4, 4 } };
    const auto joined = mixLayer (la, shifted, 0.5f, 2.0f);
    EXPECT_EQ (joined.area, juce::Rectangle<float> (0, 0, 14, 4));
    EXPECT_EQ (joined.image.getWidth(), 28);
}

TEST (CabinLight, DrumStripsWrapTheArtRoundACylinder)
{
    struct Case
    {
        int height, rows;
    };
    for (const auto& c : { Case { 256, 34 }, Case { 512, 68 }, Case { 3, 1 } })
    {
        juce::Image art (juce::Image::ARGB, 8, c.height, true);
        EXPECT_EQ (drumStrip (art, 0.0f).getHeight(), c.rows) << c.height;
        // Transparent art gives black, opaque pixels.
        EXPECT_EQ (drumStrip (art, 0.0f).getPixelAt (2, 0).getARGB(), 0xff000000u);
    }
    // Face k of a 256-row art is rows 32k..32k+31: position 3 centres face 3 in the window.
    juce::Image art (juce::Image::ARGB, 4, 256, true);
    art.clear ({ 0, 96, 4, 32 }, juce::Colours::white);
    const auto strip = drumStrip (art, 3.0f);
    EXPECT_GT (strip.getPixelAt (1, 17).getBrightness(), 0.9f);
    EXPECT_LT (drumStrip (art, 0.0f).getPixelAt (1, 17).getBrightness(), 0.01f);
}

TEST (CabinLight, TheStandInSkyAtHalfLightIsHalfwayBetweenItsPairs)
{
    juce::Image sky (juce::Image::ARGB, 1672, 941, true);
    {
        juce::Graphics g (sky);
        paintStandInSky (g, 0.5f);
    }
    const auto top = juce::Colour (0xff3a1d10).interpolatedWith (juce::Colour (0xff1c0f0b), 0.5f);
    const auto bottom = juce::Colour (0xff8a4a22).interpolatedWith (juce::Colour (0xff4a2618), 0.5f);
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2;
    };
    EXPECT_TRUE (near (sky.getPixelAt (10, 0), top)) << sky.getPixelAt (10, 0).toDisplayString (true);
    EXPECT_TRUE (near (sky.getPixelAt (10, 900), bottom));
}

TEST (LightSets, ScalesAreQuantisedAndLimited)
{
    LightSets sets;
    sets.setScale (3.0f);
    EXPECT_EQ (sets.scale, 2.0f);
    sets.setScale (0.1f);
    EXPECT_EQ (sets.scale, 0.25f);
    EXPECT_EQ (quantisedScale (400.0f / 1672.0f), 0.25f);
    EXPECT_EQ (quantisedScale (1.01f), 1.125f);
    EXPECT_EQ (quantisedScale (1.0f), 1.0f);
    EXPECT_TRUE (sameScale (1.0f, 1.0f + 1e-8f));
    EXPECT_FALSE (sameScale (NAN, NAN));
}

TEST (LightSets, TwoAsksMakeOneJobAndASecondHolderFindsTheCache)
{
    ScopedEnv art ("SOLVANE_ART_DIR", cabinArtFolder().getFullPathName().toStdString());
    std::atomic<int> builds { 0 };
    int arrivals = 0;
    auto first = std::make_unique<LightSets>();
    first->builder = [&builds] (Light set, float scale) {
        ++builds;
        return buildLight (set, scale);
    };
    first->ready = [&arrivals] { ++arrivals; };
    first->scale = 0.375f;
    first->ask (2);
    first->ask (2);
    EXPECT_EQ (first->jobsStarted, 1);
    ASSERT_TRUE (waitFor ([&] { return arrivals > 0; }));
    EXPECT_EQ (builds.load(), 1);
    ASSERT_NE (first->slots[2], nullptr);
    EXPECT_TRUE (first->slots[2]->operator[] (CabinLight::dashboard).image.isValid());

    LightSets second;
    second.scale = 0.375f;
    EXPECT_EQ (second.obtain (2, false), first->slots[2].get());
    EXPECT_EQ (second.jobsStarted, 0);

    // The cache holds no light of its own: once no holder keeps it, it is built again.
    second.keepOnly ({});
    first->keepOnly ({});
    EXPECT_EQ (LightSets::cached (2, 0.375f), nullptr);
    first.reset();
}

TEST (LightSets, APreparedLightWaitsAsideUntilItIsAskedFor)
{
    // A stand-in builder that holds each build until the test lets it go.
    std::atomic<bool> go { false };
    LightSets sets;
    sets.builder = [&go] (Light, float scale) {
        for (int i = 0; i < 5000 && ! go.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        auto light = std::make_shared<CabinLight>();
        light->scale = scale;
        return std::shared_ptr<const CabinLight> (std::move (light));
    };
    int arrivals = 0;
    sets.ready = [&arrivals] { ++arrivals; };
    sets.scale = 0.875f;

    // Made on the pool, kept out of the slot, and nothing repainted for it.
    sets.prepare (1);
    sets.prepare (1);
    EXPECT_EQ (sets.jobsStarted, 1);
    go = true;
    ASSERT_TRUE (waitFor ([&] { return sets.aside[1] != nullptr; }));
    EXPECT_EQ (sets.slots[1], nullptr);
    EXPECT_FALSE (sets.holdsAny());
    EXPECT_EQ (arrivals, 0);
    // Asked for later, it is taken made, with no build of its own.
    const auto* prepared = sets.aside[1].get();
    EXPECT_EQ (sets.obtain (1, true), prepared);
    EXPECT_EQ (sets.jobsStarted, 1);
    EXPECT_EQ (sets.aside[1], nullptr);

    // Asked for while it is made, it goes to its slot when it comes, still from one build.
    go = false;
    sets.prepare (0);
    EXPECT_EQ (sets.obtain (0, false), nullptr);
    EXPECT_EQ (sets.jobsStarted, 2);
    go = true;
    ASSERT_TRUE (waitFor ([&] { return sets.slots[0] != nullptr; }));
    EXPECT_EQ (sets.aside[0], nullptr);
    EXPECT_EQ (arrivals, 1);
    EXPECT_EQ (sets.jobsStarted, 2);

    // Dropping a set drops what waits aside too.
    go = false;
    sets.keepOnly ({});
    sets.prepare (2);
    go = true;
    ASSERT_TRUE (waitFor ([&] { return sets.aside[2] != nullptr; }));
    sets.keepOnly ({ 0 });
    EXPECT_EQ (sets.aside[2], nullptr);
}

TEST (LightSets, ALightForAnOutdatedScaleIsCachedButAskedAgain)
{
    ScopedEnv art ("SOLVANE_ART_DIR", cabinArtFolder().getFullPathName().toStdString());
    LightSets sets;
    int arrivals = 0;
    sets.ready = [&arrivals] { ++arrivals; };
    sets.scale = 0.5f;
    sets.obtain (0, true);
    sets.setScale (0.75f); // asks for set 0 at the new scale
    sets.setScale (0.625f); // changes while that build runs
    ASSERT_TRUE (waitFor ([&] { return sets.slots[0] != nullptr && sameScale (sets.slots[0]->scale, 0.625f); }));
    EXPECT_GE (sets.jobsStarted, 2);
    sets.keepOnly ({ 1 });
    EXPECT_EQ (sets.slots[0], nullptr);
}
} // namespace tonewell::solvane::test
