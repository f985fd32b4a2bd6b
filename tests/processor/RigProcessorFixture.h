#pragma once

// Shared by the tests that play device packs through the whole processor.
#include "devices/DeviceLibrary.h"
#include "processor/AmpProcessor.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <memory>
#include <set>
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

// A pack folder named `name` whose rig is one capture of `kind` read from `member`; the
// capture's text goes to models/amp.nam unless it is empty.
inline void writePack (const juce::File& devices, const juce::String& name, const std::string& capture,
                       const std::string& member = "models/amp.nam", const std::string& kind = "nam")
{
    const auto folder = devices.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    if (! capture.empty())
        folder.getChildFile ("models/amp.nam").replaceWithText (capture);
    const nlohmann::json rig = {
        { "format", "toneset" },
        { "name", name.toStdString() },
        { "rig_id", name.toStdString() },
        { "chain", { { { "kind", kind }, { "slot", "amp" }, { "files", { { { "file", member } } } } } } }
    };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

// Runs `write` on the rig product's device folder of this test process once, before the
// first processor scans it.
inline void writePacksOnce (void (*write) (const juce::File& devices))
{
    static std::set<void (*) (const juce::File&)> written;
    if (! written.insert (write).second)
        return;
    const auto devices = device::DeviceLibrary::devicesFolder (productName (rigProduct()));
    devices.createDirectory();
    write (devices);
}

// The rig of `product` with only the amp stage in the path, mono, prepared at `rate`;
// `settings` are applied before the prepare.
inline std::unique_ptr<AmpProcessor> ampOnlyRig (const Product& product, double rate, int block,
                                                 std::initializer_list<std::pair<const char*, float>> settings = {})
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The meters, the load report and the scope feed are read here with no editor open.
    p->keepDisplaysFed (true);
    for (const char* id : { "cab_on", "limiter_on", "delay_on", "reverb_on", "gate_on" })
        setPlain (*p, id, 0.0f);
    setPlain (*p, "stereo_mode", 0.0f);
    setPlain (*p, "preamp_on", 1.0f);
    for (const auto& [id, value] : settings)
        setPlain (*p, id, value);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

// The rig product the same way, at 48 kHz.
inline std::unique_ptr<AmpProcessor> ampOnlyRig (int block, std::initializer_list<std::pair<const char*, float>> settings = {})
{
    return ampOnlyRig (rigProduct(), 48000.0, block, settings);
}
} // namespace tonewell::test
