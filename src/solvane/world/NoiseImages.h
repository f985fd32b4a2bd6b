#pragma once

#include "solvane/world/GeneratedTextures.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tonewell::solvane
{
// The scene's two noise images (the 256 x 256 slab and the 40 x 40 x 40 volume), the same
// for every world of one set of noises. Computing them takes a loaded machine seconds, so
// they are made once per process on a thread of their own, begun when a world is made, and
// a GL thread that builds a scene takes them made instead of computing them itself.
//
// Threads: any. The making thread touches only its own record; the records live for the
// process.
class NoiseImages
{
public:
    struct Images
    {
        std::vector<std::uint8_t> slab, volume;
    };

    // Starts making these noises' images on a thread unless they are made or under way.
    static void begin (const NoiseFunctions& noise);
    // Whether these noises' images are made (never waits).
    static bool ready (const NoiseFunctions& noise);
    // The images: waits for the thread that makes them, or makes them here when none does.
    static std::shared_ptr<const Images> get (const NoiseFunctions& noise);
};
} // namespace tonewell::solvane
