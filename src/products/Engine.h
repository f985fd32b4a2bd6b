#pragma once

#include "processor/ProductEngine.h"
#include "products/Rig.h"

#include <atomic>
#include <functional>
#include <memory>

namespace tonewell::channels
{
// Keeps an amp's channel parameter (which a host may automate) and its rig together: a
// parameter move switches the rig, a state move drags the parameter along, and applying
// a channel writes its effect defaults. Message thread, except blendOverride.
class Engine : public ProductEngine
{
public:
    Engine (ProcessorFace& processor, const Channels& channels);

    void update() override;
    void resync() override;
    void followParameters() override;
    // Safe from the prepare thread: reads only the channel the message thread published.
    std::optional<float> blendOverride() const override;

    void applyChannel (bool fresh);
    void selectChannel (int channel);

    Rig rig;
    std::function<void()> onChange;
    ProcessorFace* processor = nullptr;
    juce::RangedAudioParameter* channelParameter = nullptr;
    int appliedChannel = 0;
    bool parametersLead = false; // followParameters until the next update
    // The channel the face was last told of (by onChange, or by selectChannel, whose callers
    // refresh the face themselves). A workspace apply (undo, redo, a register, a restored
    // state) moves the channel under a resting parameter without telling anyone; the next
    // update tells the face then.
    int toldChannel = 0;

private:
    int choice() const;
    bool productStateMissing() const;
    void syncParameter();
    // Publishes the playing channel, and has the processor play without a pack (saying
    // why) while that channel's pack is not installed.
    void publishPlaying();
    // Why the channel's pack cannot play, in plain words; empty when it can.
    juce::String missingPackText (int channel) const;

    std::atomic<int> playing { 0 };
};

// The engine factory the amp records bind, for the product's table.
std::unique_ptr<ProductEngine> makeEngine (ProcessorFace& processor, const Channels& channels);
} // namespace tonewell::channels
