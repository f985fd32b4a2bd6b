#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::devtools
{
// Draws a popup menu's items as a still picture (headers, separators, ticks, disabled
// items), so menus can be looked at without opening them on a screen.
class MenuPicture : public juce::Component
{
public:
    explicit MenuPicture (const juce::PopupMenu& menu);

    void paint (juce::Graphics& g) override;

private:
    struct Row
    {
        juce::String text;
        bool header, separator, ticked, enabled;
    };
    juce::Array<Row> rows;
};
} // namespace tonewell::devtools
