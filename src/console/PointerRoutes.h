#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// Where a click on the console goes. Points and areas are in stage units; an area holds
// its left and top edges, not its right and bottom ones. Message thread.
class PointerRoutes
{
public:
    enum class Action
    {
        nothing,
        productPlainClick, // the product's plain-click hook
        tunerMenu,
        toggleTuner,
        drawnCabinetMenu,
        cabinetPanel,
        inputMenu,
        outputMenu,
        settingsMenu,
        learnGate
    };

    struct Route
    {
        bool askProduct = false; // the product's menu-click hook may take it first
        bool endsTap = false;    // close an open tap-tempo gesture before acting
        Action action = Action::nothing;
    };

    // The stage bounds of the controls that pass their clicks to the console.
    struct Areas
    {
        juce::Rectangle<int> tuner, cabinetLegend, inputMeter, outputMeter, gateLamp;
    };

    // The right button or Ctrl opens menus (Ctrl is the command key here).
    static bool isMenuClick (const juce::ModifierKeys& mods);

    // `fromStage`: the event began on the stage itself, not on the console around it.
    static Route mouseDown (const juce::ModifierKeys& mods, bool fromStage, juce::Point<int> point, const Areas& areas,
                            bool tunerDialOn, bool drawnCabinets);

    static Route doubleClick (const juce::ModifierKeys& mods, bool fromStage, juce::Point<int> point, const Areas& areas);

    // Where a caption about a control sits: centred 22 units above it.
    static juce::Point<float> captionAbove (juce::Rectangle<float> bounds);

private:
    static Action menuAction (juce::Point<int> point, const Areas& areas, bool drawnCabinets);
};
} // namespace tonewell::face
