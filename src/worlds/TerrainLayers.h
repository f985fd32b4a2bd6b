#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tonewell::worlds
{
// The terrain textures the plains and ice worlds share: four 1024 x 1024 fractal layers
// (r, g, b, a), their mip chain, their encoded gradients and a 256 x 256 detail texture.
// Built once per world on the thread that first needs it; read-only afterwards.
struct TerrainLayers
{
    static constexpr unsigned size = 1024;
    static constexpr unsigned detailSize = 256;

    std::vector<float> field;               // size^2 texels, r g b a interleaved, each 0..1
    std::vector<std::vector<float>> mips;   // level 0 = field, down to 1 x 1
    std::vector<uint8_t> gradA;             // (du, dv) of r, then of b
    std::vector<uint8_t> gradB;             // (du, dv) of g, then of a
    std::vector<uint8_t> detail;            // slope x, slope z, height, 255
    std::array<float, 4> gradScale { 1.0f, 1.0f, 1.0f, 1.0f }; // r, b, g, a

    // The ice detail is smoothed along rows before its slopes are taken.
    enum class DetailSmoothing { none, rowBox5 };
    void build (DetailSmoothing smoothing);

    struct Texel { double r, g, b, a; };
    // Level 0 sampled bilinearly at texture coordinate (u, v), wrapping; texel centres at
    // coordinate x size - 0.5.
    Texel sample (double u, double v) const;
};

// The passes the builder runs, open for tests.
namespace layers
{
// out[i][j] = 0.5 in[i][j] + 0.25 in[i - 8][j + 12] + 0.25 in[i + 16][j - 8], wrapping.
void mix (std::vector<float>& layer, unsigned n);
// (v - min) / (max - min); a constant layer becomes 0 rather than NaN.
void normalise (std::vector<float>& layer);
// v = 1 - |2 v - 1|.
void foldRidges (std::vector<float>& layer);
// The 99.9th percentile of |du| and |dv| over every 97th value; 1 when not above 0.
float gradientScale (const std::vector<float>& field, unsigned n, int channel);
// derivative / scale to a byte: -1 or below 0, 0 128, +1 or above 255.
uint8_t encodeGradient (float derivative, float scale);
// One detail texel's slope byte: 1 below -127, else trunc (min (s, 127) + 128).
uint8_t slopeByte (float slope);
} // namespace layers
} // namespace tonewell::worlds
