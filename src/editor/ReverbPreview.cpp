/*
 * Turns reverb settings into a decay envelope on a worker thread and hands it back on the message
 * thread. request() stores the newest settings with a generation number under the lock and wakes
 * run(), which renders without the lock and keeps the result if no newer generation has come.
 * handleAsyncUpdate() checks the generation once more before it calls onTail.
 */
#include "editor/ReverbPreview.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
ReverbPreview::ReverbPreview() : juce::Thread ("Reverb preview")
{
    startThread();
}

ReverbPreview::~ReverbPreview()
{
    // The notify wakes a worker asleep in wait(-1). The pending update is cancelled last, since
    // until the worker has ended it could trigger another.
    signalThreadShouldExit();
    notify();
    stopThread (4000);
    cancelPendingUpdate();
}

bool ReverbPreview::prepare (dsp::Reverb& reverb)
{
    return reverb.prepare (renderLength, 2, 48000.0);
}

std::vector<float> ReverbPreview::render (dsp::Reverb& reverb, const Settings& s, std::vector<float>& left, std::vector<float>& right)
{
    const int type = juce::jlimit (0, dsp::Reverb::typeCount - 1, s.type);
    reverb.setType (type);
    reverb.setMix (juce::jlimit (0.0f, 1.0f, s.mix));
    reverb.setDecay (juce::jlimit (0.5f, 2.0f, s.decay));
    reverb.setPredelay (juce::jlimit (0.0f, 100.0f, s.predelayMs));
    reverb.updateDecay();
    reverb.setVoice (dsp::Reverb::voiceFor (type, reverb.decay()));
    reverb.resetTail();

    left.assign (renderLength, 0.0f);
    right.assign (renderLength, 0.0f);
    // Sample 0 carries the impulse and is cleared after processing, so the dry impulse does not
    // count in the first peak.
    left[0] = right[0] = 1.0f;
    float* channels[] = { left.data(), right.data() };
    reverb.process (channels, 2, renderLength, true);
    left[0] = right[0] = 0.0f;

    std::vector<float> levels (points);
    for (int k = 0; k < points; ++k)
    {
        const auto* from = left.data() + k * samplesPerPoint;
        float peak = 0.0f;
        for (int i = 0; i < samplesPerPoint; ++i)
            peak = std::max (peak, std::abs (from[i]));
        levels[static_cast<size_t> (k)] = peak > 0.00001f ? std::max (20.0f * std::log10 (peak), -100.0f) : -60.0f;
    }
    // From its loudest point on, the tail never rises.
    const auto loudest = static_cast<int> (std::max_element (levels.begin(), levels.end()) - levels.begin());
    // Runs backwards so that each point takes the highest level after it: -10, -30, -20 becomes
    // -10, -20, -20.
    for (int k = points - 2; k >= loudest; --k)
        levels[static_cast<size_t> (k)] = std::max (levels[static_cast<size_t> (k)], levels[static_cast<size_t> (k + 1)]);
    return levels;
}

void ReverbPreview::request (const Settings& settings)
{
    {
        std::lock_guard<std::mutex> hold (lock);
        pending = settings;
        ++requested;
    }
    notify();
}

void ReverbPreview::run()
{
    dsp::Reverb reverb;
    if (! prepare (reverb))
        return;
    std::vector<float> left, right;
    std::uint64_t done = 0;
    while (! threadShouldExit())
    {
        Settings settings;
        std::uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> hold (lock);
            settings = pending;
            generation = requested;
        }
        if (generation == done)
        {
            // A request made between the check and this wait is not lost: notify() leaves the
            // event signalled, so the wait returns at once.
            wait (-1);
            continue;
        }
        auto levels = render (reverb, settings, left, right);
        done = generation;
        ++rendered;
        {
            std::lock_guard<std::mutex> hold (lock);
            if (generation != requested)
                continue; // overtaken by a newer request: render that one instead
            finished = std::move (levels);
            finishedGeneration = generation;
        }
        triggerAsyncUpdate();
    }
}

void ReverbPreview::handleAsyncUpdate()
{
    std::vector<float> levels;
    {
        std::lock_guard<std::mutex> hold (lock);
        if (finishedGeneration != requested || finished.empty())
            return; // a newer request is on its way
        // Swapped out under the lock and delivered outside it, so onTail may call request()
        // without locking the mutex twice.
        levels.swap (finished);
    }
    ++delivered;
    if (onTail)
        onTail (levels);
}
} // namespace tonewell
