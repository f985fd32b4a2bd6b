#pragma once

#include "console/menus/ConsoleSide.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tonewell
{
class ProcessorFace;
}

namespace tonewell::face
{
// What every console menu is built with: the processor, the console (whose life guards
// every entry's action) and the console's side. Parameters are read by id in their own
// range; a missing one reads as off or 0 and a write to it does nothing. Writes notify the
// host without change gestures: the workspace records changes made outside an edit by
// itself. Message thread only.
class MenuEntries
{
public:
    MenuEntries (ProcessorFace& processor, juce::Component& console, ConsoleSide side);

    // The colour of every entry the console builds.
    static constexpr juce::uint32 entryColour = 0xffb9a6ff;

    // Appends an entry whose id is one more than the entries already in the menu that are
    // not separators. Its action runs only while the console exists.
    void addChoice (juce::PopupMenu& menu, const juce::String& text, bool ticked, std::function<void()> action,
                    bool enabled = true) const;

    // A switch is on above 0.5; a level is the nearest integer, halves to the even one.
    bool isOn (const juce::String& id) const;
    int level (const juce::String& id) const;
    float value (const juce::String& id) const;
    // An action that sets the parameter to a value in its own range.
    std::function<void()> setter (const juce::String& id, float value) const;
    // An action that sets a switch to the opposite of `wasOn`, the state the menu was built with.
    std::function<void()> toggler (const juce::String& id, bool wasOn) const;

    bool standalone() const noexcept;
    void endTap() const;

    // Shows a menu asynchronously at the pointer; the entries act themselves.
    static void showAtPointer (const juce::PopupMenu& menu);
    // Shows a menu asynchronously under a component; `chosen` gets the result while the
    // console exists.
    void showUnder (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> chosen) const;

    static int nearestInteger (float value) noexcept;

    ProcessorFace& processor;
    ConsoleSide side;

private:
    juce::RangedAudioParameter* parameter (const juce::String& id) const;

    juce::Component::SafePointer<juce::Component> console;
};
} // namespace tonewell::face
