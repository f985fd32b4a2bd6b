#pragma once

#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
// Listens to the quiet input for three seconds (90 ticks at 30 Hz), judging ticks 16..75,
// and sets the gate's threshold 6 dB above the loudest peak it heard, then switches the
// gate on. Moving the gate's switch or threshold during a learn cancels it. Message
// thread; the input level is the processor's peak meter, written by the audio thread.
class GateLearner : private juce::Timer
{
public:
    struct Take
    {
        int kind = 1;          // 0 threshold set, 1 nothing heard, 2 cancelled
        float value = -999.0f; // the threshold set, dB (kind 0)
    };

    GateLearner (juce::AudioProcessorValueTreeState& parameters, const std::atomic<float>& inputLevel);
    ~GateLearner() override;

    std::function<void()> onStarted;
    std::function<void (const Take&)> onTake;

    // Starts a learn (afresh when one is running); without the gate's parameters the learn
    // ends at once with nothing heard.
    void begin();
    // Ends a running learn from outside as cancelled (a hum learn starting).
    void cancel();

    // One listening step; the timer calls it 30 times a second.
    void timerCallback() override;

    bool isRunning() const noexcept { return running; }
    const std::vector<float>& getReadings() const noexcept { return readings; }
    // The threshold the learn proposes so far (the overlay's dashed line), -999 before
    // the listening window heard anything.
    float proposal() const noexcept;

    static constexpr int ticks = 90;
    static constexpr int windowFirst = 16;
    static constexpr int windowLast = 75;
    static constexpr float margin = 6.0f;
    static constexpr float minThreshold = -80.0f;
    static constexpr float maxThreshold = -10.0f;
    static constexpr float quietest = -75.0f;

private:
    void finish (const Take& take);

    const std::atomic<float>* inputLevel;
    juce::RangedAudioParameter* gateOn;
    juce::RangedAudioParameter* threshold;
    std::unique_ptr<PolledAttachment> onAttachment;
    std::unique_ptr<PolledAttachment> thresholdAttachment;
    bool running = false;
    int tick = 0;
    float maxLevel = -120.0f;
    std::vector<float> readings;
    float onAtStart = 0.0f;
    float thresholdAtStart = 0.0f;
};

// The text a gate take shows in the learn overlay: "SET -64 DB", "NOTHING HEARD", "CANCELLED".
juce::String gateTakeText (const GateLearner::Take& take);
} // namespace tonewell
