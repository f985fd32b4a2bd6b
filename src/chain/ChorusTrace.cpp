/*
 * Follows the chorus oscillator from block lengths alone and publishes its phase in a ring for a
 * lock-free reader. advance works in pieces that end at each 5 ms tick and fills one slot there;
 * readLatest checks each slot's number against its stream index. Mix and rate have to match what
 * the chorus ran with, or the two phases drift apart.
 */
#include "chain/ChorusTrace.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
void ChorusTrace::prepare (double rate, double currentRate) noexcept
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    coefficient = cmath::onePoleCoefficient (0.05, sampleRate);
    tick = std::max (1, static_cast<int> (std::lround (0.005 * sampleRate)));
    position = 0;
    currentPhase = 0.0;
    smoothedRate = currentRate;
    lastRecorded = false;
}

void ChorusTrace::advance (bool wasIdle, int n, bool record, float mix, float rate) noexcept
{
    if (n <= 0)
        return;
    if (wasIdle)
    {
        // A chorus idle at mix 0 does not move its oscillator, so the trace stands still too.
        if (! (mix > 0.0f))
            return;
        // The chorus restarts from phase 0 with its rate settled: so does the trace.
        lastRecorded = false;
        smoothedRate = rate;
        currentPhase = 0.0;
    }

    while (n > 0)
    {
        const int k = std::min (tick - position, n);
        // After k samples the rate's distance from its goal has shrunk by the coefficient to the
        // power k.
        const double decay = std::pow (coefficient, k);
        const double offset = smoothedRate - rate;
        // The exact sum of the chorus's per-sample smoothed rates over k samples.
        const double extra = offset == 0.0 ? 0.0 : (1.0 - decay) * offset * coefficient / (1.0 - coefficient);
        const double advanced = currentPhase + (k * static_cast<double> (rate) + extra) / sampleRate;
        currentPhase = advanced - std::floor (advanced);
        smoothedRate = rate + offset * decay;
        if (std::fabs (smoothedRate - rate) < 1e-12)
            smoothedRate = rate;
        position += k;
        n -= k;

        if (position < tick)
            continue;
        position = 0;
        if (! record)
        {
            lastRecorded = false;
            continue;
        }
        const std::uint32_t index = counter.load (std::memory_order_relaxed);
        Slot& slot = ring[index % ringSize];
        slot.sequence.store (0, std::memory_order_relaxed);
        // Orders the zeroed sequence before the words that follow; without it a reader could pair
        // new words with the old number.
        std::atomic_thread_fence (std::memory_order_release);
        slot.phase.store (static_cast<float> (currentPhase), std::memory_order_relaxed);
        slot.continuity.store (lastRecorded ? 1u : 0u, std::memory_order_relaxed);
        slot.sequence.store (index + 1, std::memory_order_release);
        counter.store (index + 1, std::memory_order_release);
        lastRecorded = true;
    }
}

int ChorusTrace::readLatest (Entry* out, int maxEntries) const noexcept
{
    if (out == nullptr || maxEntries <= 0)
        return 0;
    const std::uint32_t total = counter.load (std::memory_order_acquire);
    const std::uint32_t wanted = std::min<std::uint32_t> ({ total, static_cast<std::uint32_t> (maxEntries), ringSize });
    int got = 0;
    // Compared with != so the range also works where the unsigned index wraps. With 300 written
    // and 100 wanted it covers 200 to 299: slots 200 to 255, then 0 to 43.
    for (std::uint32_t k = total - wanted; k != total; ++k)
    {
        const Slot& slot = ring[k % ringSize];
        const std::uint32_t before = slot.sequence.load (std::memory_order_acquire);
        const float phase = slot.phase.load (std::memory_order_relaxed);
        const std::uint32_t continuity = slot.continuity.load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);
        const std::uint32_t after = slot.sequence.load (std::memory_order_relaxed);
        // Matching k + 1, not just an unchanged number, also rejects a slot already reused 256
        // entries later.
        if (before != k + 1 || after != k + 1)
        {
            got = 0; // overwritten while reading: keep only what follows
            continue;
        }
        out[got] = Entry { phase, continuity != 0 };
        ++got;
    }
    return got;
}
} // namespace tonewell::dsp
