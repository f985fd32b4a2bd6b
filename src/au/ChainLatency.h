#pragma once

namespace juce
{
class AudioProcessor;
}

namespace tonewell::au
{
// The latency our shells give the host: the one the processor's chain runs with, read at
// once (JUCE's own field follows it only once the processor's report is done, and is
// written unguarded). -1 for no processor or one of another kind. VST3's getLatencySamples
// gives it, so the answer goes into the processor's latency trace when one is on (with
// JUCE's field beside it). Any thread.
int chainLatencyOf (const juce::AudioProcessor* processor) noexcept;
} // namespace tonewell::au
