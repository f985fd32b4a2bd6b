/*
 * Turns a click's modifiers and position into a route for the caller to carry out; nothing here
 * acts or keeps state. mouseDown settles menu clicks first, through menuAction, then drops plain
 * clicks from outside the stage and splits the rest by whether they hit the tuner. doubleClick
 * answers only for a plain double click on the gate lamp.
 */
#include "console/PointerRoutes.h"

namespace tonewell::face
{
bool PointerRoutes::isMenuClick (const juce::ModifierKeys& mods)
{
    return (mods.getRawFlags() & (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier)) != 0;
}

PointerRoutes::Route PointerRoutes::mouseDown (const juce::ModifierKeys& mods, bool fromStage, juce::Point<int> point,
                                               const Areas& areas, bool tunerDialOn, bool drawnCabinets)
{
    if (isMenuClick (mods))
        return { fromStage, false, menuAction (point, areas, drawnCabinets) };
    if (! fromStage)
        return {};
    if (! areas.tuner.contains (point))
        return { false, false, Action::productPlainClick };
    // A dial tuner is read on the picture: a click there asks for its menu instead.
    return { false, true, tunerDialOn ? Action::tunerMenu : Action::toggleTuner };
}

// Areas are tested in order, so where two overlap the earlier one wins; a point in none of them
// gets the settings menu.
PointerRoutes::Action PointerRoutes::menuAction (juce::Point<int> point, const Areas& areas, bool drawnCabinets)
{
    if (areas.cabinetLegend.contains (point))
        return drawnCabinets ? Action::drawnCabinetMenu : Action::cabinetPanel;
    if (areas.inputMeter.contains (point))
        return Action::inputMenu;
    if (areas.outputMeter.contains (point))
        return Action::outputMenu;
    if (areas.tuner.contains (point))
        return Action::tunerMenu;
    return Action::settingsMenu;
}

PointerRoutes::Route PointerRoutes::doubleClick (const juce::ModifierKeys& mods, bool fromStage, juce::Point<int> point,
                                                 const Areas& areas)
{
    if (isMenuClick (mods) || ! fromStage || ! areas.gateLamp.contains (point))
        return {};
    return { false, true, Action::learnGate };
}

juce::Point<float> PointerRoutes::captionAbove (juce::Rectangle<float> bounds)
{
    // Centred, 22 above the top edge: bounds at x 100, y 60 and 40 wide give (120, 38).
    return { bounds.getX() + bounds.getWidth() * 0.5f, bounds.getY() - 22.0f };
}
} // namespace tonewell::face
