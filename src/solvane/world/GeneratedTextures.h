#pragma once

#include <cstdint>
#include <vector>

namespace tonewell::solvane
{
// The tileable noises the scene's textures are made from (the world's own deterministic
// functions), handed in so that the images need nothing but them.
struct NoiseFunctions
{
    double (*fractal2) (double x, double y, int octaves, int period, std::uint32_t seed) = nullptr;
    double (*gradient3) (double x, double y, double z, int period, std::uint32_t seed) = nullptr;
    double (*cell3) (double x, double y, double z, int period, std::uint32_t seed) = nullptr;
};

// Byte of a value in 0..1: round(255 v), halves up, clamped.
std::uint8_t textureByte (double v);

// Brings one channel (every fourth byte from first) to mean 127.5 and deviation 51.
void renormaliseChannel (std::vector<std::uint8_t>& rgba, int channel);

// The 256 x 256 RGBA noise slab, rows first (262144 bytes); empty without the noises.
std::vector<std::uint8_t> noiseSlab (const NoiseFunctions& noise);

// The 40 x 40 x 40 RGBA noise volume, x fastest (256000 bytes); empty without the noises.
std::vector<std::uint8_t> noiseVolume (const NoiseFunctions& noise);

// The 64 x 1 RGBA table of the glory's rings from Mie scattering, texel i at i/63 x 40
// degrees from the antisolar point.
std::vector<std::uint8_t> gloryTable();
} // namespace tonewell::solvane
