#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cabir
{
// The eleven colours the cab builder draws its cabinet with, as ARGB words (alpha in the
// top byte), and their built-in values. An application replaces them with its own.
struct LookColours
{
    enum Index : std::size_t
    {
        micA = 0,      // mark of microphone A
        cones = 1,     // speaker cones, drawn at partial opacity
        micB = 2,      // mark of microphone B; the horn when it is switched on
        backdropA = 3, // one end of the backdrop gradient (at 55 % of its opacity)
        body = 4,      // cabinet body
        baffle = 5,    // baffle; the other end of the backdrop gradient
        wash = 6,      // not used by the drawn cabinet
        outline = 7,   // cabinet outline
        ink = 8,       // not used by the drawn cabinet
        inkMuted = 9,  // not used by the drawn cabinet
        hornOff = 10,  // the horn when it is switched off
        count = 11
    };

    using Palette = std::array<std::uint32_t, count>;

    static constexpr Palette defaults()
    {
        return { 0xFFFF8A3Du, 0xFF9778FFu, 0xFFB9A6FFu, 0xFF111119u, 0xFF15151Fu, 0xFF050509u,
                 0x1F9778FFu, 0x3D9778FFu, 0xFFECE9F6u, 0xFFA6A2BDu, 0xFF6F6B86u };
    }
};
} // namespace cabir
