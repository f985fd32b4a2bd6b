#pragma once

#include "console/StandaloneHolder.h"

namespace juce
{
class StandalonePluginHolder;
}

namespace tonewell
{
// The amp program's plug-in holder as its console sees it: the program's settings file
// (made before JUCE's window, whose console reads it while the window is built) and, once
// attached, the MIDI inputs of the holder's device manager. Message thread.
class ProgramHolder : public face::StandaloneHolder
{
public:
    // `settings` (the program's settings file) outlives this; null for a program that has none.
    explicit ProgramHolder (juce::PropertySet* settings);

    void attach (juce::StandalonePluginHolder* holder) noexcept { juceHolder = holder; }

    juce::PropertySet* settings() override { return propertySet; }
    bool midiInputEnabled (const juce::String& identifier) override;
    void enableMidiInput (const juce::String& identifier, bool on) override;

private:
    juce::PropertySet* propertySet;
    juce::StandalonePluginHolder* juceHolder = nullptr;
};
} // namespace tonewell
