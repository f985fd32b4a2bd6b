// Cropping and resampling a cabin layer: the output scale, the centred crop of turning
// layers, the window box of the base layer, premultiplied area averaging, and buffers that
// cannot be mapped.
#include "solvane/world/LayerCrop.h"

#include "CabinArtTestPictures.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tonewell::solvane;

// Runs cropLayer on small painted pictures whose opaque box is known, then compares the crop,
// output size, window box and pixels with values worked out by hand. The crop is reported in
// source pixels, while the width and height are those after resampling. Results land in a
// LayerResult, with the pixels held in a MappedBytes buffer that the caller supplies and may
// reuse. The area weights and the buffer also have tests of their own, as the resampling rests on
// the first and the failure path on the second.
TEST (LayerCrop, TheOutputScaleFollowsTheRequestUpToTheSourceSize)
{
    struct Case
    {
        float scale;
        float factor;
        int width, height; // of a 100 x 60 opaque box
    };
    for (const auto& c : { Case { 2.0f, 1.0f, 100, 60 }, Case { 4.0f, 1.0f, 100, 60 }, Case { 1.0f, 0.5f, 50, 30 },
                           Case { 0.5f, 0.25f, 25, 15 }, Case { 0.01f, 0.005f, 1, 1 } })
    {
        // The factor is half the scale and stops at 1, so pictures are never enlarged. At 0.01 the
        // box would shrink to 0.5 x 0.3 pixels, and each side is held at 1 instead.
        EXPECT_FLOAT_EQ (resampleFactor (c.scale), c.factor) << c.scale;
        CabinPicture picture;
        test::paintPicture (picture, 300, 200, 50, 40, 149, 99);
        MappedBytes out;
        LayerResult r;
        ASSERT_TRUE (cropLayer (picture, 2, c.scale, out, r));
        EXPECT_TRUE (r.loaded);
        EXPECT_EQ (r.width, c.width) << c.scale;
        EXPECT_EQ (r.height, c.height) << c.scale;
        EXPECT_EQ (r.cropX0, 50);
        EXPECT_EQ (r.cropY1, 99);
        EXPECT_EQ (out.size(), (std::size_t) c.width * (std::size_t) c.height * 4);
    }
}

TEST (LayerCrop, AreaWeightsCoverEachOutputOnce)
{
    for (auto [m, n] : { std::pair { 7, 3 }, std::pair { 100, 25 }, std::pair { 5, 5 }, std::pair { 3344, 418 } })
    {
        // With 7 inputs and 3 outputs, each output spans 7 / 3 inputs. Input 2 straddles a border:
        // it gives 1 / 7 to output 0 and 2 / 7 to output 1, which together make the 3 / 7 that
        // each input must spend.
        const auto weights = areaWeights (m, n);
        ASSERT_EQ ((int) weights.size(), n);
        std::vector<double> perInput ((std::size_t) m, 0.0);
        for (const auto& taps : weights)
        {
            double sum = 0;
            for (const auto& t : taps)
            {
                sum += t.weight;
                perInput[(std::size_t) t.index] += t.weight;
            }
            EXPECT_NEAR (sum, 1.0, 1e-9);
        }
        // Every input is spent in full, spread over the outputs it falls in.
        for (double w : perInput)
            EXPECT_NEAR (w, (double) n / m, 1e-9);
    }
}

TEST (LayerCrop, TurningLayersKeepACropCentredOnThePicture)
{
    // An off-centre needle: opaque from (30, 5) to (33, 8) of a 40 x 20 picture.
    for (int layer : { 1, 3, 9 })
    {
        CabinPicture picture;
        test::paintPicture (picture, 40, 20, 30, 5, 33, 8);
        MappedBytes out;
        LayerResult r;
        ASSERT_TRUE (cropLayer (picture, layer, 2.0f, out, r));
        // The box is widened to its mirror image about the picture's middle: columns 30 to 33 of
        // 40 mirror to 6 to 9, so the crop runs from 6 to 33, and rows 5 to 8 of 20 grow to 5 to
        // 14. Cropping to the needle alone would move the point it turns about.
        EXPECT_EQ (r.cropX0, 6);
        EXPECT_EQ (r.cropX1, 33);
        EXPECT_EQ (r.cropY0, 5);
        EXPECT_EQ (r.cropY1, 14);
        EXPECT_EQ ((r.cropX0 + r.cropX1 + 1) / 2, 20) << "turning centre";
    }
    // The front panel keeps its opaque box.
    CabinPicture picture;
    test::paintPicture (picture, 40, 20, 30, 5, 33, 8);
    MappedBytes out;
    LayerResult r;
    ASSERT_TRUE (cropLayer (picture, 2, 2.0f, out, r));
    EXPECT_EQ (r.cropX0, 30);
    EXPECT_EQ (r.cropY1, 8);
}

TEST (LayerCrop, OnlyTheBaseLayerHasAWindowAndTheLampWellsAreNotWindow)
{
    // At 1672 wide the wells are (233..273, 688..730) and (271..301, 688..730).
    CabinPicture base;
    test::paintPicture (base, 1672, 941, 0, 0, 1671, 940);
    // Only the alpha byte changes, so the colour under a hole stays as painted.
    auto hole = [&base] (int x0, int y0, int x1, int y1, int a)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                base.pixels.data()[((std::size_t) y * 1672 + (std::size_t) x) * 4 + 3] = (std::uint8_t) a;
    };
    hole (240, 690, 300, 720, 100); // translucent glass over the wells
    MappedBytes out;
    LayerResult r;
    ASSERT_TRUE (cropLayer (base, 0, 1.0f, out, r));
    // The hole is translucent but lies wholly inside the two wells, which together span columns
    // 233 to 301 and rows 688 to 730, so no window pixel is left.
    EXPECT_FALSE (r.hasWindow);

    hole (100, 10, 1500, 400, 0);
    ASSERT_TRUE (cropLayer (base, 0, 1.0f, out, r));
    ASSERT_TRUE (r.hasWindow);
    EXPECT_EQ (r.windowX0, 100);
    EXPECT_EQ (r.windowY0, 10);
    EXPECT_EQ (r.windowX1, 1500);
    // The wells are still translucent at this point; had they counted, the box would reach down to
    // row 720.
    EXPECT_EQ (r.windowY1, 400);

    // The result still says there is a window from the call before, so the flag has to be cleared
    // on each call, not just set when a window is found.
    ASSERT_TRUE (cropLayer (base, 10, 1.0f, out, r));
    EXPECT_FALSE (r.hasWindow) << "translucent pixels of other layers never set a window";
}

TEST (LayerCrop, PixelsArePremultipliedThenAveragedOverTheirArea)
{
    CabinPicture picture;
    test::paintPicture (picture, 4, 2, 0, 0, 3, 1, 0xff8000, 128);
    // Make the right half fully transparent: it averages in as nothing.
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            std::fill_n (picture.pixels.data() + (y * 4 + x) * 4, 4, 0);

    MappedBytes out;
    LayerResult r;
    // At scale 2 the factor is 1 and each output pixel comes from one source pixel, so the values
    // below show the premultiplication by itself.
    ASSERT_TRUE (cropLayer (picture, 2, 2.0f, out, r));
    ASSERT_EQ (r.width, 2); // the opaque box only
    // Adding 127 before dividing by 255 rounds to the nearest value: red stays at 128, and green
    // is 16511 / 255, which gives 64. Alpha is stored unchanged.
    EXPECT_EQ (r.pixels[0], (255 * 128 + 127) / 255);
    EXPECT_EQ (r.pixels[1], (128 * 128 + 127) / 255);
    EXPECT_EQ (r.pixels[2], 0);
    EXPECT_EQ (r.pixels[3], 128);
}

TEST (LayerCrop, EmptyPicturesLoadAsNothingAndRefusedMappingsDoNotLoad)
{
    CabinPicture clear;
    // An end before the start paints nothing, which leaves the picture without an opaque box.
    test::paintPicture (clear, 30, 20, 0, 0, -1, -1);
    MappedBytes out;
    LayerResult r;
    ASSERT_TRUE (cropLayer (clear, 4, 1.0f, out, r));
    EXPECT_TRUE (r.loaded);
    EXPECT_EQ (r.width, 0);
    EXPECT_EQ (r.pixels, nullptr);

    CabinPicture picture;
    test::paintPicture (picture, 30, 20, 2, 2, 20, 10);
    // Set after painting, so that the refusal falls on the crop. The result still reads as loaded
    // from the empty picture, and a failed crop must overwrite that.
    MappedBytes::refuseNextMappings (1);
    EXPECT_FALSE (cropLayer (picture, 2, 1.0f, out, r));
    EXPECT_FALSE (r.loaded);
    EXPECT_EQ (r.pixels, nullptr);
}

TEST (MappedBytes, GrowsKeepingItsBytesAndKeepsThemWhenRefused)
{
    MappedBytes bytes;
    ASSERT_TRUE (bytes.resize (10));
    std::iota (bytes.data(), bytes.data() + 10, (std::uint8_t) 1);
    ASSERT_TRUE (bytes.resize (5000));
    EXPECT_EQ (bytes.data()[9], 10);
    EXPECT_EQ (bytes.data()[4999], 0);
    EXPECT_GE (bytes.capacity(), 5000u);

    ASSERT_TRUE (bytes.resize (4));
    // Byte 5 held 6 before the buffer shrank to 4, so growing again has to clear old contents
    // within the capacity as well as new memory.
    ASSERT_TRUE (bytes.resize (8));
    EXPECT_EQ (bytes.data()[3], 4);
    EXPECT_EQ (bytes.data()[5], 0) << "bytes added at the end are zero";

    const auto capacity = bytes.capacity();
    MappedBytes::refuseNextMappings (1);
    // Four times the capacity cannot fit the present mapping, so a new one is asked for and
    // refused; the size and bytes must then stay as they were.
    EXPECT_FALSE (bytes.resize (capacity * 4));
    EXPECT_EQ (bytes.size(), 8u);
    EXPECT_EQ (bytes.data()[0], 1);

    bytes.release();
    EXPECT_EQ (bytes.capacity(), 0u);
    EXPECT_EQ (bytes.data(), nullptr);
}
