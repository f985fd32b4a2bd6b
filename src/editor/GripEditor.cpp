/*
 * Keeps one text box for repeated use: the first open() styles it and adds it to the parent, and
 * each open() refills and shows it. Visibility marks an edit in progress, and commit() relies on
 * it.
 */
#include "editor/GripEditor.h"

#include "constants/Palette.h"
#include "editor/MeterRail.h"
#include "editor/UiText.h"

#include <cmath>

namespace tonewell::meterrail
{
GripEditor::~GripEditor()
{
    // A commit during teardown then has nobody to hand a value to.
    onValue = nullptr;
}

void GripEditor::open (juce::Component& parent, juce::Rectangle<int> bounds, float value, juce::Colour colour,
                       std::function<void (float)> valueSetter, int decimals, float fontHeight)
{
    onValue = std::move (valueSetter);
    if (! styled)
    {
        styled = true;
        setJustification (juce::Justification::centred);
        setColour (juce::TextEditor::backgroundColourId, theme::bezel);
        setColour (juce::TextEditor::textColourId, juce::Colours::white);
        setColour (juce::TextEditor::highlightColourId, theme::violet.withAlpha (static_cast<juce::uint8> (0x59)));
        parent.addChildComponent (this);
        onReturnKey = [this] { commit(); };
        onFocusLost = [this] { commit(); };
        onEscapeKey = [this] { setVisible (false); };
    }
    setColour (juce::TextEditor::outlineColourId, colour);
    setColour (juce::TextEditor::focusedOutlineColourId, colour);
    setBounds (bounds);
    setFont (ui::font (fontHeight));
    const auto text = decimals > 0 ? juce::String (value, decimals) : juce::String (static_cast<int> (std::lround (value)));
    setText (text, false);
    setVisible (true);
    toFront (false);
    selectAll();
    // JUCE expects a component to be on screen before it takes the keyboard focus.
    if (isShowing())
        grabKeyboardFocus();
}

void GripEditor::commit()
{
    // Hiding the box can itself cause a focus loss and a second commit. This check ends that one,
    // and also keeps Escape from committing.
    if (! isVisible())
        return;
    const auto kept = typedNumber (getText());
    setVisible (false);
    // Text without a usable number closes the box and leaves the value alone.
    if (kept.isNotEmpty() && onValue)
        onValue (static_cast<float> (kept.getDoubleValue()));
}
} // namespace tonewell::meterrail
