#pragma once

#include <juce_core/juce_core.h>

namespace vardo::appkit
{
// Shows a folder or opens a document with the desktop's opener: `opener target` is started
// as an argument list, never through a shell, so no character of the target is ever
// interpreted. False when the target is empty or the opener could not be started.
bool openExternally (const juce::String& target, const juce::String& opener = "xdg-open");
} // namespace vardo::appkit
