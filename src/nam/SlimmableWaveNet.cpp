/*
 * Wraps a WaveNet that can be replaced by one of another width while audio runs. Two atomic slots
 * pass ownership between threads: `pending` carries a finished network to the audio thread, and
 * `retired` carries the replaced one back to be freed. SetSlimmableSize() fills the first and
 * empties the second, and adoptPending() does the reverse at the start of a block. `current` has
 * no such protection, so Reset() and SetMaxBufferSize() must not overlap process().
 */
#include "nam/SlimmableWaveNet.h"

namespace nam
{
SlimmableWaveNet::SlimmableWaveNet (const WaveNetConfig& c, std::vector<float> w, double expectedSampleRate,
                                    ConditionFactory factory)
    : DSP (c.inChannels, c.outputChannels(), expectedSampleRate),
      config (c),
      weights (std::move (w)),
      makeCondition (std::move (factory))
{
    current = build (1.0);
    SetMaxBufferSize (kDefaultMaxBufferSize);
}

SlimmableWaveNet::~SlimmableWaveNet()
{
    // The slots hold raw owning pointers, so what is left in them has to be deleted by hand;
    // `current` frees itself.
    delete pending.exchange (nullptr);
    delete retired.exchange (nullptr);
}

std::unique_ptr<WaveNet> SlimmableWaveNet::build (double size) const
{
    std::vector<float> slimWeights;
    // Starts from the full weights each time and leaves them unchanged, so going from 0.5 back to
    // 1 restores the full network.
    const WaveNetConfig slim = config.slimmed (size, weights, slimWeights);
    return std::make_unique<WaveNet> (slim, slimWeights, GetExpectedSampleRate(),
                                      makeCondition ? makeCondition() : nullptr);
}

void SlimmableWaveNet::SetSlimmableSize (double size)
{
    std::unique_ptr<WaveNet> next = build (size);
    next->SetPrewarmOnReset (GetPrewarmOnReset());
    // Done before the network is published, so the audio thread gets it ready to play. Until the
    // first Reset() the block size is 0 and the default stands in.
    next->Reset (resetRate, resetBlock > 0 ? resetBlock : kDefaultMaxBufferSize);
    // Empties the slot first, since adoptPending() refuses a new network while an old one is
    // parked.
    freeRetired();
    // The exchange returns a network that was never adopted, if there is one: after 0.5 and then
    // 0.25 with no block between, the 0.5 network is freed here unplayed.
    delete pending.exchange (next.release(), std::memory_order_acq_rel);
}

void SlimmableWaveNet::freeRetired() noexcept
{
    delete retired.exchange (nullptr, std::memory_order_acq_rel);
}

// Audio thread: takes a waiting network only while the retired slot is free, so the old
// one can be parked there instead of being freed here.
void SlimmableWaveNet::adoptPending() noexcept
{
    if (pending.load (std::memory_order_acquire) == nullptr || retired.load (std::memory_order_acquire) != nullptr)
        return;
    WaveNet* next = pending.exchange (nullptr, std::memory_order_acq_rel);
    if (next == nullptr)
        return;
    // release() leaves `current` empty, so the reset() that follows deletes nothing on the audio
    // thread.
    retired.store (current.release(), std::memory_order_release);
    current.reset (next);
}

void SlimmableWaveNet::Reset (double sampleRate, int maxBufferSize)
{
    resetRate = sampleRate;
    resetBlock = maxBufferSize;
    // The first call makes room for the swap and the last frees the network it displaced, so a
    // waiting width takes effect here.
    freeRetired();
    adoptPending();
    freeRetired();
    DSP::SetMaxBufferSize (maxBufferSize);
    current->SetPrewarmOnReset (GetPrewarmOnReset());
    current->Reset (sampleRate, maxBufferSize);
}

int SlimmableWaveNet::GetPrewarmSamples() const noexcept
{
    return current->GetPrewarmSamples();
}

void SlimmableWaveNet::SetMaxBufferSize (int maxBufferSize)
{
    DSP::SetMaxBufferSize (maxBufferSize);
    current->SetMaxBufferSize (maxBufferSize);
}

void SlimmableWaveNet::processFrames (const float* const* input, float* const* output, int numFrames) noexcept
{
    // Swapping before the block starts means that one network computes all of it.
    adoptPending();
    current->process (input, output, numFrames);
}

// A width change under way on either side (a network waiting to be swapped in) makes
// the two differ.
bool SlimmableWaveNet::StateMatches (const DSP& other) const noexcept
{
    if (! DSP::StateMatches (other))
        return false;
    const auto& o = static_cast<const SlimmableWaveNet&> (other);
    if (pending.load (std::memory_order_acquire) != nullptr || o.pending.load (std::memory_order_acquire) != nullptr)
        return false;
    return current != nullptr && o.current != nullptr && current->StateMatches (*o.current);
}

void SlimmableWaveNet::copyState (const DSP& other) noexcept
{
    current->CopyStateFrom (*static_cast<const SlimmableWaveNet&> (other).current);
}
} // namespace nam
