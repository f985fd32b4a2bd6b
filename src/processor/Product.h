#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

namespace tonewell
{
class ProcessorFace;
class ProductEngine;
struct ProductSpec;

namespace params
{
struct LayoutDefaults;
}

// The static, read-only record one product's processor is built from. Plain data: every
// hook is a free function pointer, null when the product has no such hook.
struct Product
{
    const char* name; // read as Latin-1
    juce::AudioProcessorEditor* (*createEditor) (ProcessorFace&);
    void (*onConstruct) (const Product&);
    void (*extendLayout) (const Product&, juce::AudioProcessorValueTreeState::ParameterLayout&);
    std::unique_ptr<ProductEngine> (*makeEngine) (ProcessorFace&);
    const ProductSpec* spec;
    const char* inputZeroKey;
    void (*applyDefaults) (const Product&, params::LayoutDefaults&);
    bool hasTunerSwitch;
    std::int32_t isBass; // 1 = bass product; any other value is a guitar product
    bool hasComp;
    bool hasDrive;
    bool hasPhaser;
    bool fullBandBlend;
    double tunerLowestHz;
    bool litByGuitarDefault;
    juce::String (*defaultCabText)();

    bool bass() const noexcept { return isBass == 1; }
};

// The rig program's record ("Tonewell").
const Product& rigProduct();

// The product's name as the processor reports it (the record's bytes read as Latin-1).
juce::String productName (const Product& product);
} // namespace tonewell
