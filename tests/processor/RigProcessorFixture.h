#pragma once

// Shared by the tests that play device packs through the whole processor.
#include "processor/AmpProcessor.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tonewell::test
{
inline void setPlain (AmpProcessor& p, const char* id, float value)
{
    if (auto* parameter = p.getParameterTree().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A Linear capture of `taps` taps: the input `lag` samples back, scaled by `gain`.
inline std::string linearCapture (int lag, float gain, int taps)
{
    std::vector<float> weights (static_cast<size_t> (taps), 0.0f);
    weights[static_cast<size_t> (lag)] = gain;
    const nlohmann::json model = { { "version", "0.5.4" },
                                   { "architecture", "Linear" },
                                   { "sample_rate", 48000 },
                                   { "config", { { "receptive_field", taps }, { "bias", false } } },
                                   { "weights", weights } };
    return model.dump();
}

// The rig with only the amp stage in the path, mono, prepared at 48 kHz; `settings` are
// applied before the prepare.
inline std::unique_ptr<AmpProcessor> ampOnlyRig (int block, std::initializer_list<std::pair<const char*, float>> settings = {})
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<AmpProcessor> (rigProduct());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    for (const char* id : { "cab_on", "limiter_on", "delay_on", "reverb_on", "gate_on" })
        setPlain (*p, id, 0.0f);
    setPlain (*p, "stereo_mode", 0.0f);
    setPlain (*p, "preamp_on", 1.0f);
    for (const auto& [id, value] : settings)
        setPlain (*p, id, value);
    p->setRateAndBufferSizeDetails (48000.0, block);
    p->prepareToPlay (48000.0, block);
    return p;
}
} // namespace tonewell::test
