#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

// The amp faces' palette and the one rule that turns a 0..1 alpha into a byte.
namespace tonewell::face::colours
{
inline const juce::Colour violet { 0xff9778ff };
inline const juce::Colour lilac { 0xffb9a6ff };
inline const juce::Colour orange { 0xffff8a3d };
inline const juce::Colour green { 0xff5fc97a };
inline const juce::Colour red { 0xffff4646 };
inline const juce::Colour white { 0xffece9f6 };
inline const juce::Colour ink { 0xffc9b8f5 };
inline const juce::Colour purple { 0xff8b6cff };

// 0 at or below 0, 255 at or above 1, else round(255 x a).
inline juce::uint8 alphaByte (float a) noexcept
{
    if (! (a > 0.0f))
        return 0;
    if (a >= 1.0f)
        return 255;
    return (juce::uint8) std::lround (255.0f * a);
}

// The colour's RGB with the alpha a (0..1).
inline juce::Colour withAlpha (juce::Colour c, float a) noexcept
{
    return c.withAlpha (alphaByte (a));
}

// The colour's alpha byte times a factor, rounded, at most 255.
inline juce::Colour alphaTimes (juce::Colour c, float factor) noexcept
{
    const long a = std::lround ((float) c.getAlpha() * factor);
    return c.withAlpha ((juce::uint8) std::clamp (a, 0L, 255L));
}
} // namespace tonewell::face::colours
