#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vardo::appkit
{
// True for an address the browser may be given: https, a host, and no white space,
// quotes, back-ticks, dollar signs or control characters.
bool isOpenableWebLink (const juce::String& url);

// Hands an https address to the desktop's opener as one argument (never through a shell);
// anything else is refused. Message thread. False when refused or the opener did not start.
bool openWebLink (const juce::String& url);

// Replaces the opener (tests and the gallery record instead of starting a browser); an
// empty function restores the desktop's opener.
void setWebLinkOpener (std::function<bool (const juce::String&)> opener);
} // namespace vardo::appkit
