#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell
{
class ProcessorFace;

// What the host detection found: the host's own description when it was recognised, and
// the host program's file otherwise.
struct HostIdentity
{
    bool recognised = false;
    juce::String description;
    juce::File application;

    // The running host, as JUCE detects it.
    static HostIdentity detect();
};

// One line naming the product, the plug-in format and the host, for example
// "MossdenAmp  AU in Apple Logic". Looks at the host anew on every call.
juce::String hostDescription (const ProcessorFace& processor);

// The same line for a given product name, wrapper type and host.
juce::String hostDescription (const juce::String& productName, int wrapperType, const HostIdentity& host);
} // namespace tonewell
