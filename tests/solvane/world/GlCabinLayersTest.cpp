// The cabin layers on the GPU: window rows and placements, sets that complete with a
// missing layer, superseded requests, and mipmaps only for layers loaded above the drawn scale.
#include "solvane/world/GlCabinLayers.h"

#include "CabinArtTestPictures.h"
#include "GlHarness.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

using namespace tonewell;
using namespace tonewell::solvane;

// Drives the cabin layers with painted pictures and checks the outcome through counts, texture
// names and byte totals. Window rows and layer placement are plain calculations and are checked
// without a GL context. The tests that load art start a loader, request a set at a scale and call
// take for one layer at a time; layers gather in the pending record, which becomes the shown one
// when the last has arrived. The final test goes through the whole scene, where the base layer's
// window replaces the scene's starting one. The harness is declared first in each GL test, so its
// context outlives the layers' textures.
TEST (GlCabinLayers, WindowRowsComeFromTheBasePicturesBoxWithAMargin)
{
    struct Case
    {
        int boxTop, boxBottom, top, bottom;
    };
    for (const auto& c : { Case { 10, 1800, 1, 905 }, Case { 0, 1881, 0, 941 }, Case { 8, 1000, 0, 505 },
                           Case { 108, 1292, 50, 651 } })
    {
        // Box rows count in the 1882-row picture, results in a canvas of 941 rows: half the top
        // row less 4 and half the bottom row plus 5, held within 0 and 941. So 10 gives 5 - 4 = 1
        // and 1800 gives 900 + 5 = 905, while 0 and 1881 stop at the canvas edges.
        const auto rows = GlCabinLayers::windowRows (c.boxTop, c.boxBottom);
        EXPECT_EQ (rows.top, c.top) << c.boxTop;
        EXPECT_EQ (rows.bottom, c.bottom) << c.boxBottom;
    }
}

TEST (GlCabinLayers, TurningLayersAndDrumsSitAtTheirOwnCentres)
{
    const auto wheel = GlCabinLayers::placementFor (1, 100, 100, 300, 500);
    EXPECT_EQ (wheel.centreX, 836);
    EXPECT_EQ (wheel.centreY, 577);
    EXPECT_EQ (wheel.turn, 1);
    // Box ends are inclusive and in double-size pixels, so the half width is (300 - 100 + 1) / 4 =
    // 50.25. The centre does not follow the box, whose own middle would be 100.25 across.
    EXPECT_EQ (wheel.halfWidth, 50.25);

    const auto tuner = GlCabinLayers::placementFor (9, 0, 0, 99, 99);
    EXPECT_EQ (tuner.centreX, 267);
    EXPECT_EQ (tuner.centreY, 770);
    EXPECT_EQ (tuner.turn, 8);

    // This box alone would give a centre of (480 + 541) / 4 = 255.25 and a half width of 61 / 4 =
    // 15.25, so the expected 253 and 16 show that layer 11 takes neither from it.
    const auto note = GlCabinLayers::placementFor (11, 480, 1380, 540, 1450);
    EXPECT_EQ (note.centreX, 253);
    EXPECT_EQ (note.centreY, 709);
    EXPECT_EQ (note.halfWidth, 16);
    EXPECT_EQ (note.halfHeight, 17);

    // A layer that stays put is placed from its box: (0 + 3344) / 4 = 836 across and (1000 + 1882)
    // / 4 = 720.5 down.
    const auto front = GlCabinLayers::placementFor (2, 0, 1000, 3343, 1881);
    EXPECT_EQ (front.centreX, 836);
    EXPECT_EQ (front.centreY, 720.5);
    EXPECT_EQ (front.halfHeight, 220.5);
}

namespace
{
// The name is captured by copy because the returned function outlives the argument. Returning
// false is how a picture is reported as missing.
PictureLoader cabinPictures (const std::string& missing)
{
    return [missing] (const std::string& name, int, CabinPicture& out)
    {
        if (name == missing)
            return false;
        if (name == "dashboard")
        {
            // Opaque with a window hole from row 10 to row 1800 of a 3344 x 1882 canvas, shrunk
            // 8 times across to keep the test quick (the rows are what matter).
            solvane::test::paintPicture (out, 418, 1882, 0, 0, 417, 1881);
            for (int y = 10; y <= 1800; ++y)
                for (int x = 50; x < 368; ++x)
                    out.pixels.data()[((std::size_t) y * 418 + (std::size_t) x) * 4 + 3] = 0;
            return true;
        }
        solvane::test::paintPicture (out, 64, 40, 4, 4, 59, 35);
        return true;
    };
}

// GL never hands out 0 as a texture name, so 0 marks a slot without a texture.
int texturesIn (const GlCabinLayers::Record& r)
{
    int n = 0;
    for (auto t : r.textures)
        n += t != 0 ? 1 : 0;
    return n;
}
} // namespace

TEST (GlCabinLayers, ASetWithAMissingLayerCompletesAndSaysArtIsMissing)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    CabinArtLoader loader;
    GlCabinLayers layers (loader);
    int windowCalls = 0;
    GlCabinLayers::Rows rows;
    layers.onWindow = [&] (GlCabinLayers::Rows r)
    {
        rows = r;
        ++windowCalls;
    };
    ASSERT_TRUE (loader.start (cabinPictures ("glass")));
    layers.request (0, 1.0f);
    // The missing layer takes its turn like the others: take returns true for it and it counts
    // towards the set, which could not complete otherwise.
    for (int i = 0; i < cabinLayerCount; ++i)
        ASSERT_TRUE (layers.take (true)) << i;

    const auto& set = layers.set (0);
    EXPECT_FALSE (set.requested);
    EXPECT_EQ (set.shown.count, cabinLayerCount);
    EXPECT_EQ (texturesIn (set.shown), 12);
    EXPECT_EQ (set.shown.textures[10], 0u);
    EXPECT_EQ (set.pending.count, 0);
    EXPECT_TRUE (layers.missingArt());
    EXPECT_EQ (windowCalls, 1);
    EXPECT_EQ (rows.top, 1);
    EXPECT_EQ (rows.bottom, 905);

    loader.stop();
    layers.releaseAll();
    EXPECT_EQ (texturesIn (layers.set (0).shown), 0);
}

TEST (GlCabinLayers, ASupersededRequestIsDroppedAndOnlyTheNewSetIsShown)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    CabinArtLoader loader;
    GlCabinLayers layers (loader);
    ASSERT_TRUE (loader.start (cabinPictures ("")));
    layers.request (1, 1.0f);
    ASSERT_TRUE (layers.take (true));
    ASSERT_TRUE (layers.take (true));
    EXPECT_EQ (layers.set (1).pending.count, 2);
    layers.request (1, 2.0f);
    EXPECT_EQ (layers.set (1).pending.count, 0) << "the new request starts over";
    // One take more than the layer count is allowed, because a layer of the first request may
    // already be on its way and has to be consumed without joining the new set.
    for (int i = 0; i < cabinLayerCount + 1 && layers.set (1).requested; ++i)
        ASSERT_TRUE (layers.take (true));
    EXPECT_EQ (layers.set (1).shown.count, cabinLayerCount);
    EXPECT_EQ (layers.set (1).shown.scale, 2.0f);
    EXPECT_FALSE (layers.missingArt());

    // A drop while a layer waits: the layer is discarded, nothing is collected.
    layers.request (2, 1.0f);
    ASSERT_TRUE (layers.take (true));
    layers.drop (2);
    // The result is left unchecked, as either answer is acceptable here; what matters is that both
    // counts stay 0.
    layers.take (true);
    EXPECT_EQ (layers.set (2).pending.count, 0);
    EXPECT_EQ (layers.set (2).shown.count, 0);
    loader.stop();
    layers.releaseAll();
}

TEST (GlCabinLayers, LayersLoadedWellAboveTheDrawnScaleAreMipmapped)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    for (auto [scale, mipmapped] : { std::pair { 2.0f, true }, std::pair { 1.2f, false } })
    {
        CabinArtLoader loader;
        GlCabinLayers layers (loader);
        layers.setRenderScale (1.0f);
        ASSERT_TRUE (loader.start ([] (const std::string&, int, CabinPicture& out)
        {
            solvane::test::paintPicture (out, 64, 40, 4, 4, 59, 35); // 56 x 32 opaque
            return true;
        }));
        layers.request (0, scale);
        for (int i = 0; i < cabinLayerCount; ++i)
            ASSERT_TRUE (layers.take (true));
        const auto& shown = layers.set (0).shown;
        ASSERT_EQ (shown.count, cabinLayerCount);
        // The turning layers keep their centred crops (same size here): every layer is alike.
        const int s = (int) std::lround (56 * resampleFactor (scale)), t = (int) std::lround (32 * resampleFactor (scale));
        // A full mipmap chain adds a third to the bytes, hence 4 / 3 against 3 / 3. At scale 2 a
        // layer stays 56 x 32 and takes 1792 * 4 * 4 / 3 = 9557 bytes, rounded down per layer; at
        // 1.2 the factor is 0.6, giving 34 x 19 and 2584 bytes.
        const std::int64_t each = (std::int64_t) (resampleFactor (scale) >= 0.999f ? 56 * 32 : s * t) * (mipmapped ? 4 : 3) * 4 / 3;
        EXPECT_EQ (shown.bytes, each * cabinLayerCount) << scale;
        loader.stop();
        layers.releaseAll();
    }
}

TEST (GlCabinLayers, TheBaseLayersWindowMovesTheScenesWindow)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    SolvaneGl gl;
    gl.setPictureLoader (cabinPictures (""));
    ASSERT_TRUE (gl.buildScene()) << gl.errorText();
    EXPECT_NEAR (gl.window()[1], 54.0 / 941.0, 1e-6);
    gl.cabin().request (0, 1.0f);
    // One take is enough, since the base layer comes first and reports its window before the set
    // is complete. Rows 1 to 905 become a top of 1 and a height of 904, both over 941.
    ASSERT_TRUE (gl.cabin().take (true));
    EXPECT_DOUBLE_EQ (gl.window()[1], 1.0 / 941.0);
    EXPECT_DOUBLE_EQ (gl.window()[3], 904.0 / 941.0);
    gl.releaseScene();
}
