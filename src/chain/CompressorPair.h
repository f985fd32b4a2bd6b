#pragma once

#include "chain/Compressor.h"

#include <array>

namespace tonewell::dsp
{
// The compressors of a guitar piece, one per channel. While both channels carry the same
// samples and both instances hold the same state, the second would put out exactly what
// the first does: the first's output is copied to the second channel instead, and the
// second takes the first's state (a plain copy into buffers of the same size, so no
// allocation) before the first runs on a piece the second must run on too. The output is
// bit for bit what two instances running side by side give.
//
// prepare runs while audio is stopped; everything else on the audio thread.
class CompressorPair
{
public:
    // Prepares both instances and starts them at `startAmount` without a fade-in.
    void prepare (double sampleRate, int maxBlock, double startAmount);

    // One piece: channels[0] through the first instance and, when count is 2 or more,
    // channels[1] through the second. A second instance joining after mono pieces starts
    // at the amount without a fade-in.
    void process (float* const* channels, int count, int n, const Compressor::OnRamp& onRamp, int attackIndex,
                  int releaseIndex, double amount, double thresholdDb, double ratio, int character) noexcept;

    // The first instance carries the meter and the graph feed.
    Compressor& first() noexcept { return units[0]; }

    // The last piece's second channel was copied from the first.
    bool lastPieceShared() const noexcept { return lagging; }

private:
    void catchUp() noexcept;

    std::array<Compressor, 2> units;
    bool secondInUse = false;
    bool inStep = false;   // the second's state equals the first's at the start of a piece
    bool lagging = false;  // the second skipped pieces: its state is the first's
    bool untouched = false; // nothing ran since the prepare
    double presetStart = 0.0;
};
} // namespace tonewell::dsp
