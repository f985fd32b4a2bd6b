/*
 * Checks the room model from its geometry up to the rendered response. cabIn assembles a cabinet
 * from short preset text, which is then either rendered and compared by energy over time windows,
 * or turned into a prepared context whose room tail and image sums are read directly. Expected
 * values are worked out from the room sizes given here, at 48000 samples per second.
 */
#include "CabinetProbe.h"

#include "cabinet/BinContext.h"
#include "cabinet/CabRender.h"
#include "cabinet/ComplexFft.h"
#include "cabinet/RoomModel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cabir::synth;
using namespace cabinet_probe;

namespace
{
const std::string box = "[b cap]\ndriver_xy = 0/0\nbaffle = 0.5, 0.5, 0.3\nlength_ms = 100\ntail_fade_ms = 15\n"
                        "floor_reflection = 0.9\nmic_distance_m = 0.05\n";
const std::string room = "[room-studio]\nroom_width_m = 4\nroom_length_m = 5\nroom_height_m = 3\nroom_back_m = 1\n"
                         "room_absorption = 0.3\nroom_absorption_high = 0.5\n";

// The extra text goes between the two sections, so its keys fall under [b cap]. A key given again
// there replaces the earlier one, as length_ms = 400 does in a test below. An empty room name
// selects no room.
Cab cabIn (const std::string& extra, const std::string& roomName)
{
    Shot shot;
    shot.micX = 0.0;
    shot.micDistanceM = 0.05;
    shot.room = roomName;
    return assembleCab (parseTable (box + extra + room), "b", shot);
}

// Sums squares over from up to but not including to, cut at the end of x; a start past the end
// gives 0.
double energy (const std::vector<double>& x, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        e += x[i] * x[i];
    return e;
}
} // namespace

TEST (RoomModel, ImagesAreTheSingleAndDoubleReflections)
{
    // The room is 4 m wide, 3 m high and 5 m long around a source at (0.5, 0, 0). The back wall at
    // -1.5 mirrors z to -3, the front wall at 3.5 to 7; bouncing off both gives 10 or -10.
    RoomWalls walls { -2.0, 2.0, -1.0, 2.0, -1.5, 3.5 };
    const auto images = imageSources (0.5, 0.0, 0.0, 1, walls);
    // Six single reflections, six double ones between opposite walls and twelve between
    // neighbouring walls make 24; the floor alone is left out.
    ASSERT_EQ (images.size(), 23u);
    bool floorAndCeiling = false, leftWall = false;
    for (const auto& image : images)
    {
        const int total = image.wallCount + image.floorCount;
        EXPECT_GE (total, 1);
        EXPECT_LE (total, 2);
        EXPECT_FALSE (image.wallCount == 0 && image.floorCount == 1) << "the floor alone is the model's own image";
        // With x and z unmoved, the one bounce besides the floor must be off the ceiling, which
        // counts as a wall.
        floorAndCeiling = floorAndCeiling || (image.floorCount == 1 && image.wallCount == 1 && image.x == 0.5 && image.z == 0.0);
        // The left wall at -2 mirrors x = 0.5 to 2 * -2 - 0.5 = -4.5.
        leftWall = leftWall || (image.x == -4.5 && image.y == 0.0 && image.z == 0.0 && total == 1);
        // One reflection off the back (z -3) or the front wall (z 7) turns the cone round; two do not.
        EXPECT_EQ (image.facing, image.z == -3.0 || image.z == 7.0 ? -1 : 1) << image.z;
    }
    EXPECT_TRUE (floorAndCeiling);
    EXPECT_TRUE (leftWall);
}

TEST (RoomModel, BesselJ1)
{
    EXPECT_NEAR (besselJ1 (1.0), 0.44005058574, 1.0e-8);
    EXPECT_NEAR (besselJ1 (10.0), 0.04347274617, 1.0e-7);
    EXPECT_NEAR (besselJ1 (-3.0), -besselJ1 (3.0), 1.0e-15);
    EXPECT_EQ (besselJ1 (0.0), 0.0);
}

TEST (RoomModel, NoRoomWithoutAWidth)
{
    const Cab plain = cabIn ("", "");
    // Length and height alone make no room: with width 0 the output must equal the plain one
    // exactly.
    const Cab zeroWidth = cabIn ("room_width_m = 0\nroom_length_m = 5\nroom_height_m = 3\n", "");
    EXPECT_EQ (render (plain, 4096), render (zeroWidth, 4096));
    EXPECT_EQ (render (plain, 4096), render (cabIn ("", "lobby"), 4096)) << "a room the text does not define";
}

TEST (RoomModel, ARoomAddsReflectionsAndADecayingTail)
{
    const Cab dry = cabIn ("", "");
    const Cab wet = cabIn ("", "studio");
    ASSERT_GT (wet.roomWidthM, 0.0);
    const auto a = render (dry, 8192);
    const auto b = render (wet, 8192);
    ASSERT_EQ (a.size(), b.size());
    for (const double v : b)
        ASSERT_TRUE (std::isfinite (v));
    // Between 20 and 80 ms the dry box has died away; the room still sounds.
    EXPECT_GT (10.0 * std::log10 (energy (b, 960, 3840) / energy (a, 960, 3840)), 6.0);

    // A long room response makes the final transform grow; a live one never does.
    const Cab longer = cabIn ("length_ms = 400\n", "studio");
    // 400 ms is 19200 samples, more than the 16384 asked for, so the result grows; at 8192 the
    // size asked for is kept.
    EXPECT_EQ (render (longer, 16384).size(), 19200u);
    EXPECT_EQ (render (longer, 8192).size(), 8192u);
}

TEST (RoomModel, TheTailFallsSixtyDecibelsPerReverberationTime)
{
    // 600 ms is 28800 samples, which fits in the 32768 of the transform.
    const Cab cab = cabIn ("length_ms = 600\n", "studio");
    const size_t n = 32768;
    auto context = prepareContext (cab, n);
    ASSERT_TRUE (context.room.on);
    // A copy, because the transform works in place; dividing by n below undoes the scale of the
    // inverse.
    auto tail = context.room.tailLow;
    fft (tail, true);
    std::vector<double> y (n);
    for (size_t i = 0; i < n; ++i)
        y[i] = tail[i].real() / static_cast<double> (n);

    // Sabine's formula: volume 60 cubic metres, surface 94 square metres and absorption 0.3 give
    // about 0.34 s.
    const double rt = 0.161 * 60.0 / (94.0 * 0.3);
    const double t1 = 2.0 * 5.0 / 343.0;
    const auto at = [] (double seconds) { return static_cast<size_t> (seconds * 48000.0); };
    // Both windows last 50 ms and start 100 ms apart, so their ratio is the decay over 0.1 s:
    // about -17.5 dB. t1, about 29 ms, is the time sound takes for twice the 5 m length.
    const double early = energy (y, at (t1 + 0.05), at (t1 + 0.10));
    const double late = energy (y, at (t1 + 0.15), at (t1 + 0.20));
    EXPECT_NEAR (10.0 * std::log10 (late / early), -60.0 * 0.1 / rt, 1.0);

    // Absorption is held within 0.01..0.99 for the tail.
    const Cab none = cabIn ("length_ms = 600\nroom_absorption = 0\n", "studio");
    const Cab tiny = cabIn ("length_ms = 600\nroom_absorption = 0.005\n", "studio");
    const auto c0 = prepareContext (none, 4096);
    const auto c1 = prepareContext (tiny, 4096);
    EXPECT_EQ (c0.room.tailLow, c1.room.tailLow);
}

TEST (RoomModel, WallReflectionsNeverVanish)
{
    const Cab full = cabIn ("room_absorption = 1\nroom_absorption_high = 1\n", "studio");
    const Cab most = cabIn ("room_absorption = 0.99\nroom_absorption_high = 0.99\n", "studio");
    const auto a = prepareContext (full, 1024);
    const auto b = prepareContext (most, 1024);
    const auto bin = micBinAt (full, 2000.0);
    const auto sumA = imageSum (a, a.room.frontImages[0], 0.5, bin);
    const auto sumB = imageSum (b, b.room.frontImages[0], 0.5, bin);
    EXPECT_NEAR (std::abs (sumA - sumB), 0.0, 1.0e-15);
    // Without this check two sums of zero would pass as equal.
    EXPECT_GT (std::abs (sumA), 0.0);
}
