/*
 * Defines the shared colours and texts, and one helper that fades a colour. Colours are written as
 * alpha, red, green, blue, and several constants hold equal values yet remain separate, so
 * changing one leaves the others alone. Initialisation order between source files is not fixed, so
 * static initialisers elsewhere should not depend on these values.
 */
#include "constants/Palette.h"

#include <algorithm>
#include <cmath>

namespace tonewell::theme
{
const juce::Colour violet { 0xff9778ffu };
const juce::Colour lilac { 0xffb9a6ffu };
const juce::Colour orange { 0xffff8a3du };
const juce::Colour tx { 0xffece9f6u };
const juce::Colour txDim { 0xffa6a2bdu };
const juce::Colour txFaint { 0xff6f6b86u };
const juce::Colour panel { 0xff111119u };
const juce::Colour panel2 { 0xff15151fu };
const juce::Colour bezel { 0xff050509u };
const juce::Colour ground { 0xff08080du };
// Defined after violet in this file, so dynamic initialisation sees it built.
const juce::Colour hair = violet.withAlpha (static_cast<juce::uint8> (0x1f));
// The cast selects the byte overload of withAlpha(); a plain int would be ambiguous with the float
// one, where 1.0 means opaque. 0x3d is 61 of 255, about 24 percent.
const juce::Colour hair2 = violet.withAlpha (static_cast<juce::uint8> (0x3d));
const juce::Colour capTop { 0xff1b1620u };
const juce::Colour capBottom { 0xff120e17u };
const juce::Colour spectrum { 0xff7f93b5u };
const std::array<juce::Colour, 5> eqNode { juce::Colour (0xff5ec8ffu), juce::Colour (0xff62d2a2u), juce::Colour (0xffb388ffu),
                                           juce::Colour (0xfff06292u), juce::Colour (0xff4dd0e1u) };
const juce::Colour capTopEffect { 0xff181420u };
const juce::Colour capBottomEffect { 0xff111019u };
const juce::Colour heatFloor { 0xff443a7du };
const juce::Colour heatGreen { 0xff5fc97au };
const juce::Colour heatYellow { 0xffe9c94cu };
const juce::Colour heatRed { 0xffff4646u };
const juce::Colour driveGreen { 0xff4fae6au };
const juce::Colour inTune { 0xff5fc97au };

juce::Colour scaledAlpha (juce::Colour colour, float factor) noexcept
{
    // The product is clamped while still a long, because narrowing first would wrap: alpha 115
    // times 3 is 345, which becomes 255 and not 89. Times 0.33 it is 37.95 and rounds to 38. A
    // negative factor gives 0.
    const auto alpha = std::lround (static_cast<float> (colour.getAlpha()) * factor);
    return colour.withAlpha (static_cast<juce::uint8> (std::clamp<long> (alpha, 0, 255)));
}
} // namespace tonewell::theme

namespace tonewell::face
{
const juce::Colour inTune { 0xff5fc97au };
const juce::Colour note { 0xffece9f6u };
const juce::Colour textLit { 0xffece9f6u };
// This and textDim share one hue and differ only in alpha: 0xd9 is about 85 percent and 0x73 about
// 45, so the background shows through both.
const juce::Colour text { 0xd9c9b8f5u };
const juce::Colour textDim { 0x73c9b8f5u };
} // namespace tonewell::face

namespace tonewell
{
const juce::Colour compGraphWell { 0xff121218u };
const juce::Colour compGraphGrey { 0xff8e8e9cu };
const juce::Colour filterCurveWell { 0xff121218u };
const juce::Colour octaveScopeWell { 0xff121218u };

const juce::String bassStringsTip { "STR:   4 or 5 strings, where the low cut sits   (right click: its frequencies)" };
const juce::String bassStyleTip { "STYL:   F fingers, S slap, where the high cut sits   (right click: its frequencies)" };
const juce::String irDragPrefix { "tonewell-ir:" };
} // namespace tonewell
