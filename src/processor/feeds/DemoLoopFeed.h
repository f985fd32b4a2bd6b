#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tonewell
{
// The demo loop: loaded by loops::loadDemoLoop on the message thread, played by the input
// stage, which only ever tries the lock. The editor starts and stops it through
// `demoPlaying`.
struct DemoLoopFeed
{
    int demoLoopIndex = 0;
    juce::AudioBuffer<float> demoBuffer;
    double demoFileRate = 0.0;
    double demoPosition = 0.0;
    juce::SpinLock demoLock;
    std::atomic<bool> demoPlaying { false }; // set and cleared by the editor
    double demoDeviceRate = 0.0;
};
} // namespace tonewell
