#pragma once

#include "chain/PartitionedConvolver.h"

#include <mutex>
#include <vector>

namespace tonewell
{
// Holds one impulse response and feeds it to a partitioned convolver. The response is
// loaded on the message thread (converted to the holder's rate and scaled), cut into the
// convolver's partition spectra in its idle slot, and handed over through the convolver's
// switch state; the audio thread then cross-fades to it. A response that arrives while a
// switch is still running waits here, pending, until a later commit.
//
// The cabinet keeps its source response here too (the file as decoded, and that file
// converted to the host rate), all guarded by `mutex`, which the audio thread never takes.
class IrConvolver
{
public:
    static constexpr double maxRate = 3000000.0;

    // The response as it came from the file, and its conversion to the holder's rate
    // (empty until needed; dropped whenever the samples or the rate change).
    struct Source
    {
        std::vector<float> samples;
        double rate = 48000.0;
        std::vector<float> converted;
    };

    IrConvolver() = default;
    IrConvolver (const IrConvolver&) = delete;
    IrConvolver& operator= (const IrConvolver&) = delete;

    // Audio stopped. Drops any pending response; for 0 < rate <= 3 MHz prepares the
    // convolver for min(ceil(capacitySeconds x rate), 16,777,216) samples with a 50 ms
    // crossfade (both slots silent) and input history for the longest response loaded
    // since, else leaves holder and convolver not ready. Loads
    // after this keep their gain (no loudness normalising). Returns the ready flag.
    bool prepare (double sampleRate, int channelCount, int blockSize, double capacitySeconds);

    // Message thread. Replaces the held response by `length` samples recorded at `irRate`,
    // converted to the holder's rate when the two differ, and tries to commit it. Nothing
    // happens for no samples or a conversion that yields nothing.
    void load (const float* samples, int length, double irRate);

    // Message thread. True when nothing is pending afterwards (committed now, or nothing
    // was pending); false while the response must wait (holder not ready, or a switch
    // still running): call again later.
    bool commitPending();

    // The cabinet's source response (caller holds `mutex`).
    void setSource (std::vector<float> samples, double sampleRate);
    void dropSource();
    bool hasSource() const noexcept { return ! source.samples.empty(); }

    std::mutex mutex;
    Source source;
    bool bassChain = false; // the chain kind the cabinet response was shaped for

    double rate = 48000.0;
    int channels = 2;
    int maxBlock = 512;
    bool normalise = true;
    bool ready = false;

    dsp::PartitionedConvolver engine;

    // The response waiting to be committed, let go once its spectra are staged (the
    // count and length stay: they describe what was staged).
    std::vector<std::vector<float>> irChannels;
    int irChannelCount = 0;
    int irLength = 0;
    bool pending = false;

private:
    void sizePartitions (int path);
    void fillPartitions (int path, const std::vector<float>& samples);
};
} // namespace tonewell
