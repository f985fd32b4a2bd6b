#pragma once

#include <cstdint>

namespace tonewell::worlds
{
// The integer hashes the world shaders use ("common/ih.glsl", "hcell.glsl", "hs.glsl").
// Placement of craters, relics, rocks and structures must agree bit for bit between the
// processor and the GPU, so these use only wrapping 32-bit arithmetic and one exact
// division by 2^32.
uint32_t ih (uint32_t x);
// Hash of a cell and a seed in 0..1.
float hcell (int32_t cx, int32_t cz, uint32_t seed);
// Hash of an index and a seed in 0..1.
float hs (uint32_t i, uint32_t seed);

// The mulberry32 generator: state += 0x6d2b79f5 before each number.
class Mulberry32
{
public:
    explicit Mulberry32 (uint32_t seed) : state (seed) {}
    uint32_t next();

private:
    uint32_t state;
};
} // namespace tonewell::worlds
