#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vardo::appkit::chrome
{
// The colours, label face and letter tracking of the top bar and the footer. A value type:
// each widget keeps its own copy. Background and surface are carried for the widgets that
// fill areas; the kit's buttons paint only with the others.
struct ChromeTheme
{
    juce::Colour background { 0xff0e1014 };
    juce::Colour surface { 0x12ffffff };
    juce::Colour accent { 0xff9778ff };
    juce::Colour warm { 0xffff8a3d };
    juce::Colour text { 0xffd8d8d8 };
    juce::Colour dimText { 0x99ffffff };
    juce::Colour bright { 0xffffffff };
    juce::Typeface::Ptr typeface; // may be null: the default face then
    float tracking = 0.0f;        // extra advance per glyph, as a fraction of the font height
};
} // namespace vardo::appkit::chrome
