/*
 * Builds a JUCE alert window with one text field, shows it modally without blocking, and reads the
 * field once a button or its key closes it. The window is a bare pointer because the last argument
 * of enterModalState makes JUCE delete it on dismissal; the callback runs before that, so the
 * field can still be read.
 */
#include "appkit/TextPrompt.h"

namespace vardo::appkit
{
void textPrompt (const juce::String& title, const juce::String& initialText, std::function<void (juce::String)> callback)
{
    auto* window = new juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("v", initialText);
    if (auto* editor = window->getTextEditor ("v"))
    {
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2b2f36));
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff808080));
        editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff9778ff));
        editor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    }
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    juce::Component::SafePointer<juce::AlertWindow> safe (window);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, callback = std::move (callback)] (int result) {
                                 // Only OK gives 1; Cancel and Escape give 0. The safe pointer is
                                 // null if the window was destroyed some other way, which leaves
                                 // no text to read.
                                 if (result != 1 || safe == nullptr || ! callback)
                                     return;
                                 // Blanks around a name are never meant; a blank answer is no answer.
                                 const auto text = safe->getTextEditorContents ("v").trim();
                                 if (text.isNotEmpty())
                                     callback (text);
                             }),
                             true);
    window->toFront (true);
}
} // namespace vardo::appkit
