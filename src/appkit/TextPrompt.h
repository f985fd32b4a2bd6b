#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vardo::appkit
{
// A small modal window asking for one line of text; `callback` gets the text, trimmed of
// surrounding blanks, when the user confirms, and is not called on cancel or for a blank
// text. Message thread; returns at once.
void textPrompt (const juce::String& title, const juce::String& initialText, std::function<void (juce::String)> callback);
} // namespace vardo::appkit
