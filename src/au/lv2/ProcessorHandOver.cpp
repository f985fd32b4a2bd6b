/*
 * Keeps the last processor made in a thread-local slot, which recording overwrites and taking
 * empties.
 */
#include "au/lv2/ProcessorHandOver.h"

#include <utility>

namespace tonewell::au::lv2
{
namespace
{
thread_local juce::AudioProcessor* lastMade = nullptr;
}

void ProcessorHandOver::record (juce::AudioProcessor* processor) noexcept
{
    lastMade = processor;
}

juce::AudioProcessor* ProcessorHandOver::take() noexcept
{
    return std::exchange (lastMade, nullptr);
}
} // namespace tonewell::au::lv2
