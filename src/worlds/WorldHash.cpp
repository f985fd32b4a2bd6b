/*
 * Scrambles integers into repeatable pseudo-random values; hcell and hs nest ih so that the seed
 * and the index both affect the whole result.
 */
#include "worlds/WorldHash.h"

namespace tonewell::worlds
{
uint32_t ih (uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float hcell (int32_t cx, int32_t cz, uint32_t seed)
{
    const auto h = ih (uint32_t (cx) * 0x9E3779B1u ^ ih (uint32_t (cz) * 0x85EBCA77u ^ seed));
    // The float keeps 24 bits, so hashes from 4294967168 up round to 2^32 and give exactly 1.
    return float (h) / 4294967296.0f;
}

float hs (uint32_t i, uint32_t seed)
{
    const auto h = ih (i * 0x9E3779B1u ^ ih (seed * 0x85EBCA77u));
    return float (h) / 4294967296.0f;
}

uint32_t Mulberry32::next()
{
    state += 0x6d2b79f5u;
    uint32_t t = state;
    t = (t ^ (t >> 15)) * (t | 1u);
    t = (t + (t ^ (t >> 7)) * (t | 61u)) ^ t;
    return t ^ (t >> 14);
}
} // namespace tonewell::worlds
