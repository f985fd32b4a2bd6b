#pragma once

#include "devtools/BareProcessor.h"
#include "processor/ParameterLayout.h"
#include "processor/Product.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell::test
{
// The smallest processor that can own a parameter tree over a layout, as the real
// processor does: every parameter of the layout is added in layout order.
class LayoutHost : public devtools::BareProcessor
{
public:
    explicit LayoutHost (params::ParameterLayout layout)
        : state (*this, nullptr, "state", std::move (layout))
    {
    }

    const juce::String getName() const override { return "LayoutHost"; }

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
