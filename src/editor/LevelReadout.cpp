/*
 * Shows a parameter as text and lets a click turn it into a field for typing. The parameter is the
 * only store of the value: paint formats it from there, and the label's own text is emptied after
 * an edit. Typed text runs from onTextChange through applyTypedText to the attachment, whose
 * callback repaints.
 */
#include "editor/LevelReadout.h"

#include "constants/Palette.h"
#include "editor/UiText.h"

#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour readoutHand { 0xffff8a3du };
} // namespace

LevelReadout::LevelReadout (juce::RangedAudioParameter& p) : parameter (&p)
{
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setFont (ui::font (13.0f));
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    setRepaintsOnMouseActivity (true);
    attachment = std::make_unique<PolledAttachment> (p, [this] (float) { repaint(); });
    attachment->sendInitialUpdate();
    onTextChange = [this] {
        const auto typed = getText();
        // A Label reports only text that differs from what it holds, so emptying it lets the same
        // entry count again next time. Without a notification this doesn't call back into the
        // handler.
        setText ({}, juce::dontSendNotification);
        applyTypedText (typed);
        repaint();
    };
}

LevelReadout::~LevelReadout()
{
    onTextChange = nullptr;
    // The attachment's callback repaints this component, so it goes while the Label is still
    // whole.
    attachment.reset();
}

juce::String LevelReadout::textFor (float value)
{
    float b = std::round (10.0f * value) / 10.0f;
    // Turns a negative zero into a plain one: -0.04 reads +0.0 dB, while -0.06 reads -0.1 dB.
    if (std::abs (b) < 0.05f)
        b = 0.0f;
    return (b >= 0.0f ? "+" : "") + juce::String (b, 1) + " dB";
}

void LevelReadout::applyTypedText (const juce::String& typed)
{
    // Text without a digit would parse as 0 and overwrite the value.
    if (! typed.containsAnyOf ("0123456789"))
        return;
    // A decimal comma counts as a point: "2,5 dB" becomes 2.5 before it's snapped to the range.
    const auto number = typed.retainCharacters ("0123456789.,+-").replaceCharacter (',', '.');
    const float value = parameter->getNormalisableRange().snapToLegalValue (static_cast<float> (number.getDoubleValue()));
    attachment->setValueAsCompleteGesture (value);
}

void LevelReadout::paint (juce::Graphics& g)
{
    if (isBeingEdited())
        return;
    g.setColour (isMouseOver() ? theme::tx : theme::txDim);
    ui::drawText (g, textFor (parameter->convertFrom0to1 (parameter->getValue())), ui::font (13.0f), juce::Justification::centred,
                  getLocalBounds().toFloat(), 0.04f);
}

// Runs after the children are painted, so the dashed frame lies on top of the text editor.
void LevelReadout::paintOverChildren (juce::Graphics& g)
{
    if (! isBeingEdited())
        return;
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float dashes[] = { 3.0f, 2.0f };
    g.setColour (readoutHand);
    g.drawDashedLine ({ 0.5f, 0.5f, w - 0.5f, 0.5f }, dashes, 2, 1.0f);
    g.drawDashedLine ({ w - 0.5f, 0.5f, w - 0.5f, h - 0.5f }, dashes, 2, 1.0f);
    g.drawDashedLine ({ w - 0.5f, h - 0.5f, 0.5f, h - 0.5f }, dashes, 2, 1.0f);
    g.drawDashedLine ({ 0.5f, h - 0.5f, 0.5f, 0.5f }, dashes, 2, 1.0f);
}

void LevelReadout::editorShown (juce::TextEditor* editor)
{
    editor->setBorder ({});
    editor->setIndents (0, 0);
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::highlightColourId, readoutHand.withAlpha (static_cast<juce::uint8> (0x66)));
    // TextEditor applies this colour only to text added later, so it has to be set before setText.
    editor->setColour (juce::TextEditor::textColourId, theme::tx);
    editor->setColour (juce::TextEditor::backgroundColourId, theme::bezel);
    // The label's text is empty, so the editor is filled from the parameter, without plus or unit;
    // the selection lets the first key replace it.
    editor->setText (juce::String (parameter->convertFrom0to1 (parameter->getValue()), 1), false);
    editor->selectAll();
}
} // namespace tonewell
