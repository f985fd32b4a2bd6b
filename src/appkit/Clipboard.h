#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vardo::appkit
{
// Puts plain text on the system clipboard. Message thread.
void copyToClipboard (const juce::String& text);

// Replaces the clipboard (tests and the gallery record instead); an empty function
// restores the system clipboard.
void setClipboardSink (std::function<void (const juce::String&)> sink);
} // namespace vardo::appkit
