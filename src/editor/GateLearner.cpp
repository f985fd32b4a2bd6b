/*
 * Runs a learn as a small state machine: begin() resets the counters and notes where the gate
 * stands, each timer tick takes one reading, and finish() ends the run and reports its take. A run
 * that is restarted or destroyed midway reports none.
 */
#include "editor/GateLearner.h"

#include <cmath>

namespace tonewell
{
namespace
{
std::unique_ptr<PolledAttachment> attach (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return nullptr;
    return std::make_unique<PolledAttachment> (*parameter, [] (float) {});
}
} // namespace

GateLearner::GateLearner (juce::AudioProcessorValueTreeState& parameters, const std::atomic<float>& level)
    : inputLevel (&level),
      gateOn (parameters.getParameter ("gate_on")),
      threshold (parameters.getParameter ("gate_threshold")),
      onAttachment (attach (gateOn)),
      thresholdAttachment (attach (threshold))
{
}

GateLearner::~GateLearner()
{
    stopTimer();
    onStarted = nullptr;
    onTake = nullptr;
}

void GateLearner::begin()
{
    if (gateOn == nullptr || threshold == nullptr)
    {
        // A layout without the gate's parameters has nothing to learn for.
        running = false;
        stopTimer();
        if (onTake)
            onTake ({ 1, -999.0f });
        return;
    }

    running = true;
    tick = 0;
    maxLevel = -120.0f;
    readings.clear();
    readings.reserve ((size_t) ticks);
    // Normalised snapshots; the timer compares against them to notice anyone else moving the gate.
    onAtStart = gateOn->getValue();
    thresholdAtStart = threshold->getValue();
    startTimerHz (30);
    if (onStarted)
        onStarted();
}

void GateLearner::cancel()
{
    if (running)
        finish ({ 2, -999.0f });
}

void GateLearner::finish (const Take& take)
{
    // The run is closed before the callback, so a handler that calls begin() does not have its new
    // learn stopped here.
    running = false;
    stopTimer();
    if (onTake)
        onTake (take);
}

float GateLearner::proposal() const noexcept
{
    // maxLevel starts at -120, so this means no usable reading yet. `quietest` is not applied
    // here: a peak of -78 proposes -72, yet the finished learn reports nothing heard.
    if (maxLevel <= -119.0f)
        return -999.0f;
    return juce::jlimit (minThreshold, maxThreshold, maxLevel + margin);
}

void GateLearner::timerCallback()
{
    if (! running)
    {
        stopTimer();
        return;
    }

    // Anybody moving the gate (the player, the host, a preset) cancels the learn.
    if (! juce::approximatelyEqual (gateOn->getValue(), onAtStart)
        || ! juce::approximatelyEqual (threshold->getValue(), thresholdAtStart))
    {
        finish ({ 2, -999.0f });
        return;
    }

    const float level = inputLevel->load (std::memory_order_relaxed);
    tick += 1;
    readings.push_back (level);

    if (tick >= windowFirst && tick <= windowLast)
    {
        if (level > maxLevel) // a NaN level leaves the peak as it was
            maxLevel = level;
        return;
    }
    // Ticks before and after the window are recorded in `readings` but not judged; the result
    // waits for tick 90.
    if (tick < ticks)
        return;

    Take take { 1, -999.0f };
    if (maxLevel >= quietest)
    {
        // A peak of -70 gives -64; a peak of -12 would give -6 and is held at -10.
        const float t = juce::jlimit (minThreshold, maxThreshold, maxLevel + margin);
        thresholdAttachment->setValueAsCompleteGesture (t);
        onAttachment->setValueAsCompleteGesture (1.0f);
        take = { 0, t };
    }
    // The writes above differ from the snapshots, but finishing now stops the timer before a tick
    // could take them for a cancel.
    finish (take);
}

juce::String gateTakeText (const GateLearner::Take& take)
{
    if (take.kind == 0)
        return "SET " + juce::String ((int) std::nearbyint (take.value)) + " DB";
    return take.kind == 2 ? "CANCELLED" : "NOTHING HEARD";
}
} // namespace tonewell
