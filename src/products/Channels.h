#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tonewell::channels
{
// One cabinet slot of an amp: a factory cabinet preset, or a cabinet built from parts.
struct Cabinet
{
    const char* box = nullptr;
    bool horn = false;
    const char* micB = nullptr;
    const char* id = nullptr;
};

// A parameter that every application of a channel sets to one value.
struct FixedParameter
{
    juce::String id;
    float value = 0.0f;
};

// One channel of an amp: the captured device that plays it and its effect defaults.
struct Channel
{
    const char* name = nullptr;
    const char* capture = nullptr;
    const char* reverbType = "Plate";
    std::optional<float> reverbMix;
    float delayMix = 0.0f;
    bool hot = false; // a high-gain channel
    const char* boostLabel = nullptr;
    const char* boostState = nullptr;
    int cabinet = 0;
    std::optional<float> blend;
    bool blendFixed = false;
};

// An amp product's static channel table. Built once per product, read-only afterwards.
// `id` and `channelParameterId` are stored in saved states: never change them.
struct Channels
{
    const char* id = nullptr;
    const char* channelParameterId = nullptr;
    const char* defaultCabinet = "red-giant";
    std::vector<Channel> entries;
    bool pairs = false;
    std::vector<juce::String> extraIds;
    std::vector<FixedParameter> fixedParameters;
    int defaultChannel = 0;
    bool usesCabinetSlots = true;
    std::vector<Cabinet> cabinets;
    std::optional<float> boostLevelDefault;

    // The channel number clamped to the table.
    int clamp (int channel) const noexcept;

    // The channel whose per-pair data (memory, default cabinet, defaults) serves the channel.
    int pairIndex (int channel) const noexcept;
};

// The twelve factory cabinets every amp offers, in slot order; a new vector at every call.
std::vector<Cabinet> topCabinets();
} // namespace tonewell::channels
