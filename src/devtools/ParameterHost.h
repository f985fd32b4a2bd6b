#pragma once

#include "devtools/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tonewell::devtools
{
// A bare processor whose parameter tree holds on/off switches by id, for drawing strips of
// product records that no processor layout carries (the bass test product).
class ParameterHost : public BareProcessor
{
public:
    explicit ParameterHost (const std::vector<const char*>& switchIds);

    const juce::String getName() const override { return "ParameterHost"; }

    juce::AudioProcessorValueTreeState tree;
    // A -12..+12 dB volume, 0 by default.
    juce::RangedAudioParameter* volume = nullptr;
};
} // namespace tonewell::devtools
