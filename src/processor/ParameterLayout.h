#pragma once

#include "processor/ParameterLayoutDevices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace vardo::rigplayer
{
struct Rig;
}

namespace tonewell
{
struct Product;
}

// The parameters every processor declares at construction. Ids, ranges and defaults are
// part of the saved state and of what hosts see: change none of them.
namespace tonewell::params
{
using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Product-dependent defaults of the shared layout. The member initialisers are the
// standard values the rig uses; a product's applyDefaults hook may overwrite them, and
// the processor sets stereoMode and bassProduct itself.
struct LayoutDefaults
{
    const char* preferredDeviceId = nullptr; // pack id whose index becomes the default device
    const char* reverbType = "Plate";
    float reverbMix = 30.0f;
    float delayMix = 0.0f;
    int stereoMode = 0; // index into the stereo mode choices
    bool delayOn = true;
    bool reverbOn = true;
    float compMix = 0.5f;
    bool compOn = true;
    bool compPresent = false;
    float b1Hz = 400.0f;
    float outBoost = 3.0f;
    bool bassProduct = false; // knob defaults then come from the default device
};

// Resting positions of a device's controls: six tone knobs (0..1) and two selectors.
struct ControlDefaults
{
    std::array<float, 6> knob { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    std::array<int, 2> selector { 0, 0 };
};

// The 76 parameters every product shares, in host order. The product name is the one
// the device library is listed for.
ParameterLayout createLayout (const juce::String& productName, const LayoutDefaults& defaults);

// The same layout over a given device list (in library order) instead of a library scan.
ParameterLayout createLayout (const LayoutDefaults& defaults, const std::vector<DevicePack>& packs);

// The rig's layout hook: the compressor and drive parameters, with standard defaults.
void addCompAndDrive (const Product& product, ParameterLayout& layout);

// The compressor's parameters as the processor's strip reads them, with a record's defaults
// for its switch, mix and presence (the rest are the same for every product).
void addCompressor (ParameterLayout& layout, const LayoutDefaults& defaults);

// Ids of the amp EQ's parametric bands, band 0..2.
juce::String eqBandDbId (int band);
juce::String eqBandHzId (int band);
juce::String eqBandQId (int band);

// Resting positions of the controls of the first captured model in [first, last).
ControlDefaults deviceControlDefaults (const DeviceChainEntry* first, const DeviceChainEntry* last);
// The same for a pack's rig chain as the device library read it.
ControlDefaults packControlDefaults (const std::vector<vardo::rigplayer::Rig>& chain);

// The normalised value a reset gives the parameter.
float defaultFor (const juce::RangedAudioParameter& parameter, int defaultDeviceIndex);
} // namespace tonewell::params
