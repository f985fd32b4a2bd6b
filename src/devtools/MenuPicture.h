#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tonewell::devtools
{
// Draws a popup menu's items as a still picture (headers, separators, ticks, disabled
// items, entry colours, submenus with their items indented below them, custom items as
// they paint themselves), so menus can be looked at without opening them on a screen.
class MenuPicture : public juce::Component
{
public:
    explicit MenuPicture (const juce::PopupMenu& menu);

    void paint (juce::Graphics& g) override;

private:
    void addRows (const juce::PopupMenu& menu, int depth);

    struct Row
    {
        juce::String text;
        int depth;
        bool header, separator, ticked, enabled, subMenu;
        juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> custom;
        int height;
        juce::Colour colour; // transparent: the picture's own
    };
    static juce::Colour entryColour (const Row& row);
    std::vector<Row> rows;
};
} // namespace tonewell::devtools
