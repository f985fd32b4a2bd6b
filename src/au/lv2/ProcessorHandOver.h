#pragma once

namespace juce
{
class AudioProcessor;
}

namespace tonewell::au::lv2
{
// Hands the processor that JUCE's LV2 wrapper creates inside its instantiate call (and
// JUCE's VST3 component inside its factory's) to our entry layer around it, which has no
// other way to reach it. Both ends run on the thread that instantiates the plug-in, one
// after the other.
class ProcessorHandOver final
{
public:
    // Called by the plug-in's factory for every processor it makes.
    static void record (juce::AudioProcessor* processor) noexcept;
    // The processor made last on this thread, once; null when none was made since.
    static juce::AudioProcessor* take() noexcept;
};
} // namespace tonewell::au::lv2
