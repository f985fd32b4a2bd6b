#include "appkit/TextPrompt.h"

namespace vardo::appkit
{
void textPrompt (const juce::String& title, const juce::String& initialText, std::function<void (juce::String)> callback)
{
    auto* window = new juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("text", initialText);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    juce::Component::SafePointer<juce::AlertWindow> safe (window);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, callback = std::move (callback)] (int result) {
                                 if (result == 1 && safe != nullptr && callback)
                                     callback (safe->getTextEditorContents ("text"));
                             }),
                             true);
}
} // namespace vardo::appkit
