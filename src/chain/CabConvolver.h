#pragma once

#include "chain/PartitionedConvolver.h"

#include <array>
#include <atomic>
#include <vector>

namespace tonewell::dsp
{
// The cabinet's audio side around the convolver that its impulse-response holder fills:
// it convolves the back channels in place while the cabinet is heard, keeps the
// convolver's history clean while it is off (silence is fed through until nothing of the
// old input is left, then the cabinet idles at no cost), and mutes itself when the
// convolver ever gives a non-finite sample, flushing that out with silence too.
//
// prepare: audio stopped. process, flush, flushSilence: audio thread, no allocation.
class CabConvolver
{
public:
    explicit CabConvolver (PartitionedConvolver& convolver) noexcept : engine (convolver) {}

    // Two work buffers of maxBlock zeros; rate (48 kHz when not positive); the channel
    // count the convolver was prepared for (1 or 2); idle, nothing to flush, mute or
    // hand over.
    void prepare (double sampleRate, int channelCount, int maxBlock);

    // The cabinet heard: convolves the first min(channelCount, prepared) channels in
    // place. Non-finite input becomes 0; a convolver that cannot run gives silence.
    void process (float* const* channels, int channelCount, int n) noexcept;

    // The cabinet off, once per piece: feeds silence while old input may still sound.
    // A newly handed-over response wakes an idle cabinet for one more flush.
    void flush (int n) noexcept;

    // Runs n samples of silence through the convolver and discards the result.
    void flushSilence (int n) noexcept;

    // Set by the message thread when a new response has been handed to the convolver.
    std::atomic<bool> irHandedOver { false };
    // Length of the loaded response in seconds, set by the holder when it rebuilds.
    std::atomic<float> irSeconds { 0.0f };

    bool isIdle() const noexcept { return idle; }
    int samplesToFlush() const noexcept { return flushLeft; }
    int samplesMuted() const noexcept { return muteLeft; }
    int channelCount() const noexcept { return channels; }
    double sampleRate() const noexcept { return rate; }

private:
    bool convolverUsable() const noexcept;
    int workLength() const noexcept { return static_cast<int> (work[0].size()); }
    int wakeFlushLength() const noexcept;

    PartitionedConvolver& engine;
    std::array<std::vector<float>, 2> work;
    double rate = 48000.0;
    int channels = 1;
    bool idle = true;
    int flushLeft = 0;
    int muteLeft = 0;
};
} // namespace tonewell::dsp
