#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// What the console's preset, register and drive menus ask of the console around them:
// its tap gesture and refresh tick, and the boxes, prompts, choosers and menus it shows.
// The console fills the first two; `standardSeams` fills the rest with the desktop's own
// windows, and tests put their own in their place. Message thread.
struct ConsoleSeams
{
    using TextReply = std::function<void (juce::String)>;
    using FileReply = std::function<void (const juce::File&)>;
    using MenuReply = std::function<void (int)>;

    // Closes an open tap-tempo gesture before a menu acts.
    std::function<void()> endTap;
    // The console's refresh tick, so the preset legend shows a change at once.
    std::function<void()> refresh;
    // A warning box with one "OK" button: title and message.
    std::function<void (const juce::String&, const juce::String&)> warn;
    // A one-line prompt: title, initial text, and what runs with the entered text on OK.
    std::function<void (const juce::String&, const juce::String&, TextReply)> askText;
    // A question box: title, message, the button that agrees, and what runs on agreement.
    std::function<void (const juce::String&, const juce::String&, const juce::String&, std::function<void()>)> ask;
    // A save dialog: title, proposed file, file pattern, and what runs with the chosen file
    // (an empty file when cancelled). Starting another replaces the open one.
    std::function<void (const juce::String&, const juce::File&, const juce::String&, FileReply)> chooseSaveFile;
    // Shows a menu asynchronously; the reply gets the chosen id (0: dismissed).
    std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, MenuReply)> showMenu;
};

// The seams with the desktop's warning and question boxes (placed over `owner` while it
// exists, when given), the text prompt, the native save dialog (which asks before
// replacing a file) and the hooked menu; `endTap` and `refresh` stay empty.
ConsoleSeams standardSeams (juce::Component* owner = nullptr);

// The colour of every entry the console builds.
constexpr juce::uint32 menuEntryColour = 0xffb9a6ff;
} // namespace tonewell::face
