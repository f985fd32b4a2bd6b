// The scene's generated textures: the glory table from Mie scattering, and the noise images'
// renormalised channels.
#include "solvane/world/GeneratedTextures.h"
#include "solvane/world/Noise.h"
#include "solvane/world/NoiseImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using namespace tonewell::solvane;

namespace
{
// Checks the bytes of the generated textures through statistics and neighbour differences instead
// of stored pictures. The two channel helpers walk interleaved RGBA data four bytes at a time and
// give a channel's mean and spread. Simple periodic waves first test the renormalising by itself,
// then the world's own noises go through the same image makers and are also checked for seams. The
// last test covers NoiseImages, which keeps finished images per set of noise functions, so the
// order of its begin, get and ready calls matters.
double channelMean (const std::vector<std::uint8_t>& rgba, int channel)
{
    double sum = 0;
    for (std::size_t i = (std::size_t) channel; i < rgba.size(); i += 4)
        sum += rgba[i];
    return sum / (double) (rgba.size() / 4);
}

double channelDeviation (const std::vector<std::uint8_t>& rgba, int channel)
{
    const double m = channelMean (rgba, channel);
    double sum = 0;
    for (std::size_t i = (std::size_t) channel; i < rgba.size(); i += 4)
        sum += (rgba[i] - m) * (rgba[i] - m);
    return std::sqrt (sum / (double) (rgba.size() / 4));
}

// Stand-in periodic noises of the right shape (the world's own are tested with it).
double waves2 (double x, double y, int octaves, int period, std::uint32_t seed)
{
    // Whole multiples of this frequency repeat after one period, which keeps every octave seamless
    // at the image's edge.
    const double k = 2.0 * 3.14159265358979323846 / period;
    double v = 0;
    for (int o = 0; o < octaves; ++o)
        v += std::sin (k * (x + 0.37 * (double) (seed % 5)) * (o + 1)) * std::cos (k * y * (o + 2)) / (o + 1);
    // The summed octaves can pass 1, so the result is clamped to the range -1 to 1.
    return std::clamp (0.6 * v, -1.0, 1.0);
}

double waves3 (double x, double y, double z, int period, std::uint32_t)
{
    const double k = 2.0 * 3.14159265358979323846 / period;
    return std::sin (k * x) * std::cos (k * y) * std::sin (k * z + 1.0);
}

double cells3 (double x, double y, double z, int period, std::uint32_t)
{
    // The product lies between -1 and 1, so the result stays within 0 to 1, unlike the two signed
    // waves.
    const double k = 2.0 * 3.14159265358979323846 / period;
    return 0.5 + 0.5 * std::cos (k * x + k * y) * std::sin (k * z);
}
} // namespace

TEST (GeneratedTextures, TheGloryTableRingsFadeToNothingAtItsEdge)
{
    const auto table = gloryTable();
    ASSERT_EQ (table.size(), 256u);
    for (int c = 0; c < 3; ++c)
    {
        // Texel 63 is the last of 64, and its colour must reach zero.
        EXPECT_EQ (table[63 * 4 + (std::size_t) c], 0) << "channel " << c;
        int top = 0;
        for (int i = 0; i < 64; ++i)
            top = std::max (top, (int) table[(std::size_t) i * 4 + (std::size_t) c]);
        // Each colour channel has its own full-scale peak, so none is dimmed by a brighter one.
        EXPECT_EQ (top, 255) << "channel " << c;
    }
    for (int i = 0; i < 64; ++i)
    {
        const auto* t = &table[(std::size_t) i * 4];
        const double mean = (t[0] + t[1] + t[2]) / 3.0 / 255.0;
        // Alpha holds the mean of the three colours. The mean here is taken from bytes already
        // rounded, so it may differ by one.
        EXPECT_NEAR (t[3], textureByte (mean), 1) << i;
    }
    // A bright centre, a dark gap, then a coloured ring: blue peaks nearer the centre than red.
    const auto ringPeak = [&table] (int c)
    {
        const auto v = [&table, c] (int i) { return (int) table[(std::size_t) i * 4 + (std::size_t) c]; };
        int lowest = 1;
        // Walks outwards to the first local minimum, the dark gap. Starting at 1 and stopping at
        // 62 keeps both neighbours inside the table.
        while (lowest < 62 && ! (v (lowest) < v (lowest - 1) && v (lowest) <= v (lowest + 1)))
            ++lowest;
        int peak = lowest;
        // Searching from the gap onwards keeps the bright centre from being taken for the ring; of
        // equal values the innermost wins.
        for (int i = lowest; i < 64; ++i)
            if (v (i) > v (peak))
                peak = i;
        EXPECT_GT (lowest, 2) << c;
        EXPECT_LT (table[(std::size_t) lowest * 4 + (std::size_t) c], table[(std::size_t) c]) << c;
        return peak;
    };
    EXPECT_LT (ringPeak (2), ringPeak (0));
}

TEST (GeneratedTextures, RenormalisedChannelsHaveTheirMeanAndSpread)
{
    std::vector<std::uint8_t> constant (64 * 4, 77);
    // A flat channel has no spread to divide by, so it must come out at the middle value.
    renormaliseChannel (constant, 1);
    EXPECT_EQ (constant[1], 128) << "a flat channel becomes 127.5, rounded up";
    EXPECT_EQ (constant[0], 77) << "other channels are left alone";

    const NoiseFunctions noise { waves2, waves3, cells3 };
    const auto slab = noiseSlab (noise);
    ASSERT_EQ (slab.size(), 256u * 256u * 4u);
    for (int c : { 0, 1, 3 })
    {
        EXPECT_NEAR (channelMean (slab, c), 127.5, 0.5) << c;
        // The targets are fractions of 255: the mean is 0.5 and the deviation 0.2, which is 51.
        EXPECT_NEAR (channelDeviation (slab, c), 51.0, 2.0) << c;
    }
    const auto volume = noiseVolume (noise);
    ASSERT_EQ (volume.size(), 40u * 40u * 40u * 4u);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR (channelMean (volume, c), 127.5, 0.5) << c;

    // Without noise functions the makers return an empty image and call nothing.
    EXPECT_TRUE (noiseSlab ({}).empty());
    EXPECT_TRUE (noiseVolume ({}).empty());
}

TEST (GeneratedTextures, BytesRoundHalvesUpAndClamp)
{
    EXPECT_EQ (textureByte (0.5), 128);
    EXPECT_EQ (textureByte (-1.0), 0);
    // 2.0 would scale to 510, which wraps to 254 in a byte if it is not clamped first.
    EXPECT_EQ (textureByte (2.0), 255);
    EXPECT_EQ (textureByte (1.0 / 255.0 * 3.5), 4);
}

TEST (GeneratedTextures, TheWorldsNoiseImagesAreCentredAndTileSeamlessly)
{
    const NoiseFunctions noise { fractalNoise2, gradientNoise3, cellNoise3 };
    const auto slab = noiseSlab (noise);
    ASSERT_EQ (slab.size(), 256u * 256u * 4u);
    for (int c : { 0, 1, 3 })
    {
        EXPECT_NEAR (channelMean (slab, c), 127.5, 0.5) << c;
        EXPECT_NEAR (channelDeviation (slab, c), 51.0, 1.5) << c;
    }
    // Across the wrap a texel differs from its neighbour no more than inside the image.
    const auto at = [&slab] (int x, int y, int c) { return (int) slab[((std::size_t) y * 256 + (std::size_t) x) * 4 + (std::size_t) c]; };
    for (int c = 0; c < 4; ++c)
    {
        double inside = 0, wrap = 0, insideRows = 0, wrapRows = 0;
        for (int y = 0; y < 256; ++y)
        {
            // Column 127 to 128 is an ordinary inner step, and column 255 to 0 is the step across
            // the wrap. The row sums below use y as the x coordinate.
            inside += std::abs (at (128, y, c) - at (127, y, c));
            wrap += std::abs (at (0, y, c) - at (255, y, c));
            insideRows += std::abs (at (y, 128, c) - at (y, 127, c));
            wrapRows += std::abs (at (y, 0, c) - at (y, 255, c));
        }
        // The added 256 allows one grey level for each of the 256 pairs, so a very smooth channel
        // does not fail on rounding.
        EXPECT_LT (wrap, 2.0 * inside + 256) << "columns, channel " << c;
        EXPECT_LT (wrapRows, 2.0 * insideRows + 256) << "rows, channel " << c;
    }

    const auto volume = noiseVolume (noise);
    ASSERT_EQ (volume.size(), 40u * 40u * 40u * 4u);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR (channelMean (volume, c), 127.5, 0.5) << c;
    // x runs fastest, then y, then z.
    const auto v = [&volume] (int x, int y, int z, int c)
    { return (int) volume[(((std::size_t) z * 40 + (std::size_t) y) * 40 + (std::size_t) x) * 4 + (std::size_t) c]; };
    for (int c = 0; c < 4; ++c)
    {
        double inside = 0, wrap = 0;
        for (int a = 0; a < 40; ++a)
            for (int b = 0; b < 40; ++b)
            {
                inside += std::abs (v (20, a, b, c) - v (19, a, b, c)) + std::abs (v (a, 20, b, c) - v (a, 19, b, c))
                          + std::abs (v (a, b, 20, c) - v (a, b, 19, c));
                wrap += std::abs (v (0, a, b, c) - v (39, a, b, c)) + std::abs (v (a, 0, b, c) - v (a, 39, b, c))
                        + std::abs (v (a, b, 0, c) - v (a, b, 39, c));
            }
        // The sums run over all three axes, 4800 pairs in all; 1600 allows a third of a grey level
        // per pair.
        EXPECT_LT (wrap, 2.0 * inside + 1600) << "channel " << c;
    }
}

namespace
{
// Noises that tell on which thread they ran.
std::atomic<std::thread::id> fractalThread;
double tellingFractal (double x, double y, int octaves, int period, std::uint32_t seed)
{
    // Written on every call, so it holds the thread of the latest one. It is atomic because that
    // may be another thread than the one reading it.
    fractalThread = std::this_thread::get_id();
    return fractalNoise2 (x, y, octaves, period, seed);
}
double tellingGradient (double x, double y, double z, int period, std::uint32_t seed)
{
    return gradientNoise3 (x, y, z, period, seed);
}
double tellingCell (double x, double y, double z, int period, std::uint32_t seed)
{
    return cellNoise3 (x, y, z, period, seed);
}
// Gives the same values as tellingCell but is a different function, so a set holding it is a
// different key.
double otherCell (double x, double y, double z, int period, std::uint32_t seed)
{
    return cellNoise3 (x, y, z, period, seed);
}
} // namespace

TEST (NoiseImages, AreMadeOnceOnTheirOwnThreadAndEqualTheDirectOnes)
{
    const NoiseFunctions noise { tellingFractal, tellingGradient, tellingCell };
    NoiseImages::begin (noise);
    NoiseImages::begin (noise); // under way already: no second thread
    const auto images = NoiseImages::get (noise); // waits for the thread
    ASSERT_NE (images, nullptr);
    EXPECT_TRUE (NoiseImages::ready (noise));
    // This must come before the direct noiseSlab call below, which runs tellingFractal on the
    // test's own thread and overwrites the recorded id.
    EXPECT_NE (fractalThread.load(), std::this_thread::get_id()) << "made on a thread of their own";
    EXPECT_EQ (images->slab, noiseSlab (noise));
    EXPECT_EQ (images->volume, noiseVolume (noise));
    // Compares pointers, not contents: a second get must hand out the same object.
    EXPECT_EQ (NoiseImages::get (noise), images) << "made once";

    // Noises no thread was begun for are made by the asking thread.
    const NoiseFunctions other { fractalNoise2, gradientNoise3, otherCell };
    // Images made for one set of functions do not count as ready for another, even if the values
    // would be equal.
    EXPECT_FALSE (NoiseImages::ready (other));
    const auto made = NoiseImages::get (other);
    EXPECT_TRUE (NoiseImages::ready (other));
    // Both sets forward to the same underlying noises, so the volumes agree although they were
    // made separately.
    EXPECT_EQ (made->volume, images->volume);
}
