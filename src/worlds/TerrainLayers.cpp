/*
 * Turns four seeded fractal fields into one interleaved rgba field, then derives from it a mip
 * chain, one gradient scale per channel and two byte textures of scaled gradients. build() keeps
 * that order because the mips and gradients read the finished field and the encoding needs the
 * scales; the detail texture comes from a field of its own. sample() reads the float field, not
 * the bytes. Lookups past an edge wrap by masking, so sides must be powers of two.
 */
#include "worlds/TerrainLayers.h"

#include "worlds/FractalField.h"

#include <algorithm>
#include <cmath>

namespace tonewell::worlds
{
namespace layers
{
void mix (std::vector<float>& layer, unsigned n)
{
    // The mask stands for a modulo only while n is a power of two: with n = 1024, row 3 - 8 wraps
    // below zero as unsigned and masks to 1019.
    const unsigned m = n - 1;
    // A texel reads rows on both sides of its own, so writing in place would feed mixed values
    // into later rows.
    std::vector<float> out (layer.size());
    for (unsigned i = 0; i < n; ++i)
    {
        const float* row = &layer[(size_t) i * n];
        const float* above = &layer[(size_t) ((i - 8) & m) * n];
        const float* below = &layer[(size_t) ((i + 16) & m) * n];
        float* o = &out[(size_t) i * n];
        for (unsigned j = 0; j < n; ++j)
            o[j] = 0.5f * row[j] + 0.25f * above[(j + 12) & m] + 0.25f * below[(j - 8) & m];
    }
    layer.swap (out);
}

void normalise (std::vector<float>& layer)
{
    if (layer.empty())
        return;
    const auto [lo, hi] = std::minmax_element (layer.begin(), layer.end());
    const float low = *lo, range = *hi - *lo;
    for (auto& v : layer)
        v = range > 0.0f ? (v - low) / range : 0.0f;
}

// Values at 0.5 become crests of 1 while 0 and 1 both fall to 0; 0.25 and 0.75 both give 0.5.
void foldRidges (std::vector<float>& layer)
{
    for (auto& v : layer)
        v = 1.0f - std::fabs (2.0f * v - 1.0f);
}

namespace
{
// Central differences on one channel of an interleaved field, wrapping at the edges. It keeps a
// reference, so the field must outlive it.
struct Derivatives
{
    const std::vector<float>& field;
    unsigned n;
    int channel;

    float h (unsigned row, unsigned col) const
    {
        return field[((size_t) (row & (n - 1)) * n + (col & (n - 1))) * 4 + (size_t) channel];
    }
    float du (unsigned row, unsigned col) const
    {
        // The two neighbours lie 2 / n apart in texture coordinates, so half their difference
        // times n is the slope per unit of u, not per texel.
        return (h (row, col + 1) - h (row, col - 1)) * 0.5f * (float) n;
    }
    float dv (unsigned row, unsigned col) const
    {
        return (h (row + 1, col) - h (row - 1, col)) * 0.5f * (float) n;
    }
};
} // namespace

float gradientScale (const std::vector<float>& field, unsigned n, int channel)
{
    const Derivatives d { field, n, channel };
    const size_t count = (size_t) n * n * 2;
    std::vector<float> picked;
    picked.reserve (count / 97 + 1);
    // Even k picks du and odd k picks dv of texel k / 2. The odd stride changes parity at each
    // step, so both are sampled alternately: 21621 values for n = 1024.
    for (size_t k = 0; k < count; k += 97)
    {
        const auto texel = k / 2;
        const auto row = (unsigned) (texel / n), col = (unsigned) (texel % n);
        picked.push_back (std::fabs (k % 2 == 0 ? d.du (row, col) : d.dv (row, col)));
    }
    std::sort (picked.begin(), picked.end());
    // For 21621 values this is index 21599. The 21 larger ones get clamped by the encoding, so a
    // few steep spots do not cost the rest their precision.
    const float scale = picked[(size_t) std::floor (0.999 * (double) picked.size())];
    return scale > 0.0f ? scale : 1.0f;
}

uint8_t encodeGradient (float derivative, float scale)
{
    const float v = derivative / scale;
    if (v < -1.0f)
        return 0;
    // lround takes the 127.5 of a zero slope up to 128; a slope of half the scale gives 191.25,
    // stored as 191.
    return (uint8_t) std::lround (std::min (v, 1.0f) * 127.5f + 127.5f);
}

uint8_t slopeByte (float slope)
{
    if (slope < -127.0f)
        return 1;
    return (uint8_t) (int) (std::min (slope, 127.0f) + 128.0f);
}
} // namespace layers

namespace
{
std::vector<float> makeLayer (uint32_t seed, float roughness, int mixes, bool ridged)
{
    std::vector<float> layer;
    brasslark::makeFractalField (layer, TerrainLayers::size, seed, roughness);
    if (ridged)
    {
        layers::foldRidges (layer);
        layers::normalise (layer);
    }
    for (int i = 0; i < mixes; ++i)
        layers::mix (layer, TerrainLayers::size);
    // Averaging can only narrow the range, so the layer is stretched back to 0..1 after the last
    // mix.
    layers::normalise (layer);
    return layer;
}

std::vector<float> halve (const std::vector<float>& above, unsigned n)
{
    const unsigned h = n / 2;
    std::vector<float> out ((size_t) h * h * 4);
    for (unsigned r = 0; r < h; ++r)
        for (unsigned c = 0; c < h; ++c)
            for (unsigned k = 0; k < 4; ++k)
            {
                const auto at = [&] (unsigned rr, unsigned cc) { return above[((size_t) rr * n + cc) * 4 + k]; };
                out[((size_t) r * h + c) * 4 + k] =
                    (at (2 * r, 2 * c) + at (2 * r, 2 * c + 1) + at (2 * r + 1, 2 * c) + at (2 * r + 1, 2 * c + 1))
                    * 0.25f;
            }
    return out;
}

void encodePair (std::vector<uint8_t>& out, const std::vector<float>& field, unsigned n, int first,
                 float firstScale, int second, float secondScale)
{
    const layers::Derivatives a { field, n, first }, b { field, n, second };
    out.resize ((size_t) n * n * 4);
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c)
        {
            auto* t = &out[((size_t) r * n + c) * 4];
            t[0] = layers::encodeGradient (a.du (r, c), firstScale);
            t[1] = layers::encodeGradient (a.dv (r, c), firstScale);
            t[2] = layers::encodeGradient (b.du (r, c), secondScale);
            t[3] = layers::encodeGradient (b.dv (r, c), secondScale);
        }
}

void boxRows (std::vector<float>& d, unsigned n)
{
    std::vector<float> out (d.size());
    const unsigned m = n - 1;
    for (unsigned r = 0; r < n; ++r)
        for (unsigned i = 0; i < n; ++i)
        {
            float sum = 0.0f;
            for (int k = -2; k <= 2; ++k)
                sum += d[(size_t) r * n + ((i + (unsigned) k) & m)];
            out[(size_t) r * n + i] = sum / 5.0f;
        }
    d.swap (out);
}

std::vector<uint8_t> detailTexels (TerrainLayers::DetailSmoothing smoothing)
{
    constexpr unsigned n = TerrainLayers::detailSize, m = n - 1;
    std::vector<float> d;
    brasslark::makeFractalField (d, n, 5505, 0.62f);
    layers::normalise (d);
    if (smoothing == TerrainLayers::DetailSmoothing::rowBox5)
        boxRows (d, n);

    const auto at = [&] (unsigned y, unsigned x) { return d[(size_t) (y & m) * n + (x & m)]; };
    std::vector<uint8_t> out ((size_t) n * n * 4);
    for (unsigned y = 0; y < n; ++y)
        for (unsigned x = 0; x < n; ++x)
        {
            auto* t = &out[((size_t) y * n + x) * 4];
            // A height difference of 0.1 across the two neighbours gives 50.8, stored as 178; the
            // byte saturates at a difference of about 0.25.
            t[0] = layers::slopeByte ((at (y, x + 1) - at (y, x - 1)) * 4.0f * 127.0f);
            t[1] = layers::slopeByte ((at (y + 1, x) - at (y - 1, x)) * 4.0f * 127.0f);
            t[2] = (uint8_t) (int) (at (y, x) * 255.0f);
            t[3] = 255;
        }
    return out;
}
} // namespace

void TerrainLayers::build (DetailSmoothing smoothing)
{
    const std::vector<float> layerR = makeLayer (1101, 0.56f, 2, false);
    const std::vector<float> layerG = makeLayer (2202, 0.5f, 1, false);
    const std::vector<float> layerB = makeLayer (3303, 0.6f, 1, true);
    const std::vector<float> layerA = makeLayer (4404, 0.42f, 2, false);

    field.resize ((size_t) size * size * 4);
    for (size_t i = 0; i < (size_t) size * size; ++i)
    {
        field[i * 4 + 0] = layerR[i];
        field[i * 4 + 1] = layerG[i];
        field[i * 4 + 2] = layerB[i];
        field[i * 4 + 3] = layerA[i];
    }

    mips.clear();
    mips.push_back (field);
    // halve returns a new vector before push_back can move the levels, so the reference to back()
    // holds throughout. From 1024 this ends with 11 levels.
    for (unsigned n = size; n > 1; n /= 2)
        mips.push_back (halve (mips.back(), n));

    // Channels r, b, g, a: the shaders read the scales in this order.
    const int channels[4] = { 0, 2, 1, 3 };
    for (int k = 0; k < 4; ++k)
        gradScale[(size_t) k] = layers::gradientScale (field, size, channels[k]);
    // gradScale[1] belongs to channel 2 and gradScale[2] to channel 1, so the indices here must
    // follow the order of the channels array above.
    encodePair (gradA, field, size, 0, gradScale[0], 2, gradScale[1]);
    encodePair (gradB, field, size, 1, gradScale[2], 3, gradScale[3]);

    detail = detailTexels (smoothing);
}

TerrainLayers::Texel TerrainLayers::sample (double u, double v) const
{
    if (field.empty())
        return {};
    const double x = u * size - 0.5, y = v * size - 0.5;
    // floor, unlike a cast, rounds down below zero: u = 0 gives x = -0.5, column -1 and share 0.5.
    // The mask then turns -1 into 1023, so the sample lies halfway between the last and first
    // columns.
    const double fx = std::floor (x), fy = std::floor (y);
    const double tx = x - fx, ty = y - fy;
    const auto c0 = (unsigned) ((int64_t) fx & (size - 1)), r0 = (unsigned) ((int64_t) fy & (size - 1));
    const unsigned c1 = (c0 + 1) & (size - 1), r1 = (r0 + 1) & (size - 1);

    double out[4];
    for (unsigned k = 0; k < 4; ++k)
    {
        const auto at = [&] (unsigned r, unsigned c) { return (double) field[((size_t) r * size + c) * 4 + k]; };
        const double top = at (r0, c0) + (at (r0, c1) - at (r0, c0)) * tx;
        const double bottom = at (r1, c0) + (at (r1, c1) - at (r1, c0)) * tx;
        out[k] = top + (bottom - top) * ty;
    }
    return { out[0], out[1], out[2], out[3] };
}
} // namespace tonewell::worlds
