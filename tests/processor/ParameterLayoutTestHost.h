#pragma once

#include "processor/ParameterLayout.h"
#include "processor/Product.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell::test
{
// The smallest processor that can own a parameter tree over a layout, as the real
// processor does: every parameter of the layout is added in layout order.
class LayoutHost : public juce::AudioProcessor
{
public:
    explicit LayoutHost (params::ParameterLayout layout)
        : state (*this, nullptr, "state", std::move (layout))
    {
    }

    const juce::String getName() const override { return "LayoutHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        if (p == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        return *p;
    }

    juce::AudioProcessorValueTreeState state;
};

// The rig's record as far as the layout hook sees it.
inline Product rigLikeProduct()
{
    Product product {};
    product.name = "Tonewell";
    product.extendLayout = &params::addCompAndDrive;
    product.hasComp = true;
    product.hasDrive = true;
    product.tunerLowestHz = 40.0;
    return product;
}

// The rig's full layout: the shared parameters, then the rig's hook.
inline params::ParameterLayout rigLayout (const params::LayoutDefaults& defaults)
{
    auto layout = params::createLayout ("Tonewell", defaults);
    const auto product = rigLikeProduct();
    product.extendLayout (product, layout);
    return layout;
}

inline params::ParameterLayout rigLayout (const params::LayoutDefaults& defaults,
                                          const std::vector<params::DevicePack>& packs)
{
    auto layout = params::createLayout (defaults, packs);
    const auto product = rigLikeProduct();
    product.extendLayout (product, layout);
    return layout;
}
} // namespace tonewell::test
