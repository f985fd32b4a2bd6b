#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vardo::appkit
{
using MenuHook = std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>)>;

// Shows a menu asynchronously; the callback gets the chosen id, 0 when dismissed. While a
// hook is installed (the gallery and tests), the hook receives the request instead.
// Message thread.
void showMenuHooked (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> callback);

// Installs or (with an empty function) removes the process-wide menu hook.
void setMenuHook (MenuHook hook);
} // namespace vardo::appkit
