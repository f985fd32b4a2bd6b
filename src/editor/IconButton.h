#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vardo::appkit
{
// A small square button that draws one icon, scaled from a 24 x 24 design square into its
// bounds: kind 2 undo, 3 redo, 4 setup. Optionally boxed (filled and outlined). The icon
// dims when the button or a parent is disabled. Message thread only.
class IconButton : public juce::Button
{
public:
    enum Kind
    {
        undo = 2,
        redo = 3,
        setup = 4
    };

    explicit IconButton (int kind);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The icon of a kind in design units (undo already mirrored); empty for unknown kinds.
    static juce::Path design (int kind);
    // Margin, scale and placement of the design square in a w x h button.
    static float margin (float w, float h, bool boxed);
    static float scale (float w, float h, bool boxed);
    static juce::AffineTransform placement (float w, float h, bool boxed);
    // The icon colour as drawn: the alpha scaled for the disabled, hovered or resting look.
    juce::Colour shownIconColour (bool highlighted) const;

    juce::Colour iconColour { 0xffc0c0c8 };
    juce::Colour boxColour { 0xff1b1b1f };
    bool boxed = false;
    int kind;
};
} // namespace vardo::appkit
