#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The interface's colours and a few shared texts. Read-only after start-up; painting code
// reads them on the message thread.
namespace tonewell::theme
{
extern const juce::Colour violet;
extern const juce::Colour lilac;
extern const juce::Colour orange;
extern const juce::Colour tx;
extern const juce::Colour txDim;
extern const juce::Colour txFaint;
extern const juce::Colour panel;
extern const juce::Colour panel2;
extern const juce::Colour bezel;
extern const juce::Colour ground;
extern const juce::Colour hair;  // violet at alpha 0x1f
extern const juce::Colour hair2; // violet at alpha 0x3d
extern const juce::Colour capTop;
extern const juce::Colour capBottom;
extern const juce::Colour spectrum;
extern const std::array<juce::Colour, 5> eqNode;
extern const juce::Colour capTopEffect;
extern const juce::Colour capBottomEffect;
extern const juce::Colour heatFloor;
extern const juce::Colour heatGreen;
extern const juce::Colour heatYellow;
extern const juce::Colour heatRed;
extern const juce::Colour driveGreen;
extern const juce::Colour inTune;

// Opacity of a block that is switched off.
inline constexpr float offOpacity = 0.33f;

// A colour's alpha byte times a factor, rounded and capped at 255.
juce::Colour scaledAlpha (juce::Colour colour, float factor) noexcept;
} // namespace tonewell::theme

// The amp products' face colours.
namespace tonewell::face
{
extern const juce::Colour inTune;
extern const juce::Colour note;
extern const juce::Colour textLit;
extern const juce::Colour text;
extern const juce::Colour textDim;
} // namespace tonewell::face

namespace tonewell
{
extern const juce::Colour compGraphWell;
extern const juce::Colour compGraphGrey;
extern const juce::Colour filterCurveWell;
extern const juce::Colour octaveScopeWell;

extern const juce::String bassStringsTip;
extern const juce::String bassStyleTip;
// Prefix of the drag description of impulse-response items.
extern const juce::String irDragPrefix;
} // namespace tonewell
