#pragma once

#include "editor/InputPicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::standaloneInputs
{
// The IN menu's section header over the picker's list: "IN  " and the chosen inputs, read
// afresh at every paint, so a pick in the open menu shows at once. Message thread.
class ChoiceHeader : public juce::PopupMenu::CustomComponent
{
public:
    explicit ChoiceHeader (const Picker& picker);

    // What the header reads now.
    juce::String text() const;

    void getIdealSize (int& w, int& h) override;
    void paint (juce::Graphics& g) override;

private:
    const Picker& picker;
};
} // namespace tonewell::standaloneInputs
