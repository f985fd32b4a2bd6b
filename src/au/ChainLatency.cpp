/*
 * Reads the latency of the chain behind a JUCE processor pointer and traces the answer.
 */
#include "au/ChainLatency.h"

#include "processor/AmpProcessor.h"

namespace tonewell::au
{
int chainLatencyOf (const juce::AudioProcessor* processor) noexcept
{
    // The cast gives null for a null pointer too, so one test covers both cases.
    const auto* amp = dynamic_cast<const AmpProcessor*> (processor);
    if (amp == nullptr)
        return -1;
    const int chain = amp->getChainLatency();
    if (auto* trace = amp->getLatencyTrace())
        trace->record (LatencyTrace::Kind::vst3Answer, chain, amp->getLatencySamples(), LatencyTrace::Call::vst3GetLatency);
    return chain;
}
} // namespace tonewell::au
