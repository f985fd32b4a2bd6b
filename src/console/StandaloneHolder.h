#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace tonewell::face
{
// The standalone program's plug-in holder as the console sees it: that there is one, and
// the settings it keeps (the file in which JUCE's standalone window also keeps its own,
// "windowX" and "windowY" among them). A standalone program makes one around its holder and
// keeps it while its consoles live; a plug-in never has one. There is one per process at
// most: the newest one made, until it is destroyed. Message thread.
class StandaloneHolder
{
public:
    virtual ~StandaloneHolder();

    // The holder of this process, or null.
    static StandaloneHolder* current() noexcept;

    // The holder's settings, or null when it keeps none.
    virtual juce::PropertySet* settings() = 0;

    // The computer's MIDI inputs, in the system's order (ALSA's, through JUCE, unless a
    // holder knows better: tests hand in their own).
    virtual juce::Array<juce::MidiDeviceInfo> midiInputs();
    // Whether the holder's device manager takes MIDI from the input with this identifier.
    virtual bool midiInputEnabled (const juce::String& identifier);
    // Switches an input on or off and keeps the choice with the holder's device state.
    virtual void enableMidiInput (const juce::String& identifier, bool on);

    static constexpr const char* windowXKey = "windowX";
    static constexpr const char* windowYKey = "windowY";
    static constexpr const char* firstStartKey = "stereoSpaceSet";

protected:
    StandaloneHolder();

private:
    JUCE_DECLARE_NON_COPYABLE (StandaloneHolder)
};

// Stores a window's top-left corner where the standalone window reads its position at the
// next start; nothing without a holder or its settings.
void saveWindowPosition (juce::Point<int> topLeft);

// True the first time a program asks (and from then on false, in later runs too): marks
// "stereoSpaceSet" in the holder's settings. False without a holder or its settings.
bool claimFirstStart();
} // namespace tonewell::face
