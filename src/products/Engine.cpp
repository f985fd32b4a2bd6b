#include "products/Engine.h"

#include "processor/ProcessorFace.h"
#include "products/ParameterAccess.h"

namespace tonewell::channels
{
Engine::Engine (ProcessorFace& owner, const Channels& channels)
    : rig (owner, channels), processor (&owner)
{
    rig.buildIdLists();
    rig.scanUserCabs();
    channelParameter = findParameter (owner, channels.channelParameterId);
    appliedChannel = 0;

    if (productStateMissing())
        applyChannel (rig.isFresh());
    rig.applyCabinet();
    syncParameter();
    appliedChannel = choice();
    toldChannel = rig.channelIndex();
    publishPlaying();
}

int Engine::choice() const
{
    if (channelParameter == nullptr)
        return rig.channelIndex();
    const float value = channelParameter->convertFrom0to1 (channelParameter->getValue());
    return rig.channels.clamp (juce::roundToInt (value));
}

bool Engine::productStateMissing() const
{
    return ! productState (*processor, rig.channels.id).isValid();
}

void Engine::syncParameter()
{
    const int current = rig.channelIndex();
    if (channelParameter != nullptr && choice() != current)
        channelParameter->setValueNotifyingHost (channelParameter->convertTo0to1 ((float) current));
}

void Engine::publishPlaying()
{
    const int channel = rig.channelIndex();
    playing.store (channel, std::memory_order_release);
    processor->withholdDevice (missingPackText (channel));
}

juce::String Engine::missingPackText (int channel) const
{
    if (rig.packIndexOf (channel) >= 0 || rig.channels.entries.empty())
        return {};
    const char* capture = rig.channels.entries[(size_t) rig.channels.clamp (channel)].capture;
    return "The pack of channel " + juce::String (channel + 1) + ", \"" + juce::String (capture != nullptr ? capture : "")
         + "\", is not installed.";
}

void Engine::update()
{
    parametersLead = false;
    auto& workspace = processor->getWorkspace();
    if (productStateMissing())
    {
        workspace.beginEdit();
        if (productStateMissing())
            applyChannel (rig.isFresh());
        rig.applyCabinet();
        syncParameter();
        workspace.endEdit();
    }
    else
    {
        // A state that names no cabinet (a host saved it before the first one landed)
        // gets its channel's; the tick after a restore finds it so.
        if (rig.cabinetMissing())
            rig.applyCabinet();
        const int chosen = choice();
        const int current = rig.channelIndex();
        if (chosen == current)
        {
            appliedChannel = chosen;
            publishPlaying();
            if (current != toldChannel)
            {
                toldChannel = current;
                if (onChange)
                    onChange();
            }
            return;
        }
        if (chosen == appliedChannel)
        {
            // The stored channel moved under a resting parameter: the state wins.
            workspace.beginEdit();
            syncParameter();
            workspace.endEdit();
        }
        else
        {
            selectChannel (chosen);
        }
    }

    appliedChannel = choice();
    toldChannel = rig.channelIndex();
    publishPlaying();
    if (onChange)
        onChange();
}

void Engine::resync()
{
    // Without this a request made before the restore (its cabinet maybe adopted already and
    // then replaced by the restored state) would pass for the restored state's cabinet.
    rig.forgetPendingCabinet();
    appliedChannel = parametersLead ? rig.channelIndex() : choice();
    publishPlaying();
}

void Engine::followParameters()
{
    // Taken as not yet applied, a channel parameter that differs from the stored channel is
    // switched to by the next update instead of being set back to it; a restore may resync
    // more than once before that update.
    parametersLead = true;
    appliedChannel = rig.channelIndex();
}

std::optional<float> Engine::blendOverride() const
{
    const auto& entry = rig.channels.entries[(size_t) rig.channels.clamp (playing.load (std::memory_order_acquire))];
    if (entry.blendFixed && entry.blend.has_value())
        return entry.blend;
    return std::nullopt;
}

void Engine::selectChannel (int channel)
{
    rig.switchTo (channel);
    syncParameter();
    toldChannel = rig.channelIndex();
    appliedChannel = choice();
    publishPlaying();
}

void Engine::applyChannel (bool fresh)
{
    auto& p = *processor;
    const int c = rig.channelIndex();
    const auto& entry = rig.channels.entries[(size_t) c];

    if (fresh)
        setParameterValue (p, "tuner_on", 1.0f);
    for (const char* id : { "preamp_on", "delay_on", "delay_sync", "delay_host_tempo", "reverb_on" })
        setParameterValue (p, id, 1.0f);

    if (fresh)
    {
        setParameterValue (p, "reverb_type", channelDefault (rig, c, "reverb_type"));
        if (entry.reverbMix.has_value())
            setParameterValue (p, "reverb_mix", channelDefault (rig, c, "reverb_mix"));
        setParameterValue (p, "cab_on", 1.0f);
        setParameterValue (p, "preamp_boost", 0.0f);
        setParameterValue (p, "delay_mix", channelDefault (rig, c, "delay_mix"));
        setParameterValue (p, "preamp_sel1", channelDefault (rig, c, "preamp_sel1"));
        setParameterValue (p, "preamp_sel2", channelDefault (rig, c, "preamp_sel2"));
    }

    if (! p.getProduct().bass())
    {
        setParameterValue (p, "preamp_eq_mode", 0.0f); // "Device Tone"
        for (const char* id : { "preamp_eq_lo_db", "preamp_eq_b1_db", "preamp_eq_hi_db" })
            setParameterValue (p, id, 0.0f);
    }

    setParameterValue (p, "cab_hpf_hz", 80.0f);
    setParameterValue (p, "cab_lpf_hz", 7000.0f);
    for (const auto& fixed : rig.channels.fixedParameters)
        setParameterValue (p, fixed.id, fixed.value);
    publishPlaying();
}

std::unique_ptr<ProductEngine> makeEngine (ProcessorFace& processor, const Channels& channels)
{
    return std::make_unique<Engine> (processor, channels);
}
} // namespace tonewell::channels
