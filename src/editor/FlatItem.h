#pragma once

#include "editor/ChromeTheme.h"

namespace vardo::appkit::chrome
{
// A flat text button: its label only, no fill or outline. Resting text is dim, hovered text
// full; a disabled item (or one inside a disabled parent) draws at alpha 0x66.
// Message thread only.
class FlatItem : public juce::TextButton
{
public:
    FlatItem();

    // The label font: the theme's face at `textHeight`, or the default face.
    juce::Font font() const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    ChromeTheme theme;
    float textHeight = 12.0f;
};
} // namespace vardo::appkit::chrome
