#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vardo::appkit
{
// A small modal window asking for one line of text; `callback` gets the text when the user
// confirms and is not called on cancel. Message thread; returns at once.
void textPrompt (const juce::String& title, const juce::String& initialText, std::function<void (juce::String)> callback);
} // namespace vardo::appkit
