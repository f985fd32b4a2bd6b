#pragma once

#include "solvane/world/CabinPicture.h"

#include <cstdint>
#include <cstring>

namespace tonewell::solvane::test
{
// Fills a picture of w x h with transparent pixels, then paints an opaque (or alpha a)
// rectangle of the colour from (x0, y0) to (x1, y1) inclusive.
inline void paintPicture (CabinPicture& p, int w, int h, int x0, int y0, int x1, int y1,
                          std::uint32_t rgb = 0xff8040, int a = 255)
{
    p.width = w;
    p.height = h;
    p.pixels.resize (0);
    p.pixels.resize ((std::size_t) w * (std::size_t) h * 4);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            auto* px = p.pixels.data() + ((std::size_t) y * (std::size_t) w + (std::size_t) x) * 4;
            px[0] = (std::uint8_t) (rgb >> 16);
            px[1] = (std::uint8_t) (rgb >> 8);
            px[2] = (std::uint8_t) rgb;
            px[3] = (std::uint8_t) a;
        }
}
} // namespace tonewell::solvane::test
