// What a strict plug-in validator runs on one plug-in, the way it runs it: opening and
// closing, rates and block sizes (1 sample, odd and random ones, one longer than
// prepared), bad input and the recovery after it, automation from the audio thread and
// the message thread with the editor open, text and state round trips, hostile states,
// deletion with the editor open (for VST3 also by a host of its own that releases the
// view last) and an offline render. Every block goes through the host's process call on
// a thread of its own, and no call may touch the heap from the plug-in's code.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace hosted
{
using PluginLoader = std::function<std::unique_ptr<juce::AudioPluginInstance>()>;

enum class HostedFormat
{
    vst3,
    lv2
};

// Runs the whole sequence on instances `load` makes; failures are the test's. Heap calls
// count when the plug-in's code, loaded from `binaryFolder`, is on the stack.
void runValidatorSequence (const PluginLoader& load, HostedFormat format, const juce::File& binaryFolder);
} // namespace hosted
