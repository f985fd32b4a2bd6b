#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// What a key does on the console. Ctrl is the command key here (JUCE's command modifier
// is Ctrl off macOS), so full screen is Ctrl+F. Message thread.
class KeyRoutes
{
public:
    enum class Command
    {
        none,
        undo,
        redo,
        toggleFullScreen,
        leaveFullScreen,
        selectSlot,
        toggleGate
    };

    struct Route
    {
        Command command = Command::none;
        int slot = -1;           // for selectSlot: 0..3 = A..D
        bool askProduct = false; // the product's channel keys come first
    };

    // Full screen belongs to the standalone programs; in a plug-in its keys are left to
    // the host.
    static Route route (const juce::KeyPress& key, bool fullScreen, bool standalone);

    // Every history, register and gate command closes an open tap-tempo gesture first,
    // so the taps become their own history entry.
    static bool endsTap (Command command);

private:
    static bool isLetter (int keyCode, char lower);
    static int plainLetterSlot (const juce::KeyPress& key);
    static bool isGateLetter (const juce::KeyPress& key);
};
} // namespace tonewell::face
