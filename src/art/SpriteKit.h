#pragma once

#include <juce_graphics/juce_graphics.h>

// Control sprites shared by the amp faces, each drawn into an image of the given pixel
// size with a transparent margin round the control. Colours come from the product.
namespace tonewell::art
{
struct SpriteColours
{
    juce::Colour light, dark;    // the metal, lit and shaded
    juce::Colour accent;         // lit parts
    juce::Colour body;           // plastic or enamel
};

juce::Image knobSprite (int size, float fill, SpriteColours colours, juce::uint32 seed, bool ribbed);
juce::Image socketSprite (int size, SpriteColours colours);
juce::Image keySprite (int width, int height, SpriteColours colours, bool down);
juce::Image roundKeySprite (int size, SpriteColours colours, bool down);
juce::Image toggleSprite (int width, int height, SpriteColours colours, bool up);
juce::Image capSprite (int width, int height, SpriteColours colours, bool lit, bool across);
// A lamp: bezel and lens, the lens lit in the accent or, unlit, dark tinted glass.
juce::Image lampSprite (int width, int height, SpriteColours colours, bool lit = true);
// The bezel of a lamp drawn over the area: a capsule across a wide area, else a disc; its
// corner is half its shorter side.
juce::Rectangle<float> lampBezel (juce::Rectangle<float> area);
juce::Image gripSprite (int width, int height, SpriteColours colours);
juce::Image glowMaskSprite (int width, int height);
} // namespace tonewell::art
