#pragma once

#include "chain/Reverb.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>
#include <vector>

namespace tonewell
{
// Renders the decay of a reverb setting for the REVERB picture: the chain's own reverb, in a
// private copy, runs on a unit impulse for 1.5 s at 48 kHz on a worker thread, and the
// envelope (240 levels in dB, 6.25 ms each, never rising after its peak) comes back on the
// message thread. A newer request supersedes an older one: a render that a newer request
// overtook is dropped, and only the newest waiting request is rendered next.
class ReverbPreview : private juce::Thread,
                      private juce::AsyncUpdater
{
public:
    struct Settings
    {
        int type = 3;
        float mix = 0.3f;      // 0..1
        float decay = 1.0f;    // 0.5..2
        float predelayMs = 0.0f;
    };

    static constexpr int points = 240;
    static constexpr int samplesPerPoint = 300;
    static constexpr int renderLength = points * samplesPerPoint; // 1.5 s at 48 kHz

    ReverbPreview();
    ~ReverbPreview() override;

    // Message thread: asks for a render; `onTail` gets the envelope when it is done.
    void request (const Settings& settings);
    std::function<void (const std::vector<float>&)> onTail;

    // Renders one envelope with a reverb prepared for the preview (any thread but the audio
    // thread; it allocates nothing once `reverb` is prepared).
    static std::vector<float> render (dsp::Reverb& reverb, const Settings& settings, std::vector<float>& left,
                                      std::vector<float>& right);
    static bool prepare (dsp::Reverb& reverb);

    // Renders finished and delivered so far (for tests).
    int deliveredCount() const noexcept { return delivered; }
    int renderedCount() const noexcept { return rendered.load(); }

private:
    void run() override;
    void handleAsyncUpdate() override;

    std::mutex lock; // between the message thread and the worker only
    Settings pending;
    std::uint64_t requested = 0; // generation of the newest request
    std::uint64_t finishedGeneration = 0;
    std::vector<float> finished;
    std::atomic<int> rendered { 0 };
    int delivered = 0;
};
} // namespace tonewell
