#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace tonewell::au::lv2
{
// One LV2 input control port per parameter, after the ports of JUCE's wrapper. The host
// owns these values (it shows them, automates them and saves them with its session), so a
// value the host moves is handed to the parameter; a port the host leaves alone never
// overrides what the plug-in set itself.
class ParameterPorts final
{
public:
    // The parameters that get a port, in port order: every ranged one but the bypass,
    // which JUCE's wrapper already drives from its "enabled" port.
    static std::vector<juce::RangedAudioParameter*> portedParameters (juce::AudioProcessor& processor);
    // The index of the first parameter port: JUCE's wrapper numbers the audio ports
    // first, then its two atom ports, the latency, free-wheeling and enabled ports.
    static std::uint32_t firstPortIndex (const juce::AudioProcessor& processor);

    explicit ParameterPorts (juce::AudioProcessor& processor);

    // True when `index` is one of ours (the pointer is kept); false for JUCE's ports.
    bool connect (std::uint32_t index, void* data) noexcept;

    // Hands every port value the host changed since the last call to its parameter. Audio
    // thread, and any thread the host may save state on (the values are atomics and
    // applying one twice does no harm). Neither allocates nor blocks.
    void applyHostChanges() noexcept;

    // After the host restored a state, the port values as they stand (or, for a port not
    // connected yet, as they stand at its first read) are taken rather than applied, so the
    // restored state keeps its values even where the host's ports hold only defaults (a
    // session saved before the parameters were ports). Every later change applies as usual.
    // Host's instantiation thread (restore is never concurrent with a block).
    void adoptAfterRestore() noexcept;

    // A host hands its port values over in the blocks after a restore (Ardour does), while
    // the plug-in may apply the restored state later, on its message thread, over them.
    // Once that state is in, this hands every port value the host moved since the restore
    // to its parameter again, so the value the host shows is the one that plays. Audio
    // thread; neither allocates nor blocks.
    void reapplyMovedSinceRestore() noexcept;

    std::size_t size() const noexcept { return ports.size(); }
    std::uint32_t portIndex (std::size_t port) const noexcept;
    // The parameter's value in the port's own units. Any thread.
    float parameterValue (std::size_t port) const noexcept;
    // The port value last handed to the parameter; NaN before the first. Any thread.
    float hostValue (std::size_t port) const noexcept;
    // True while the parameter holds what that port value gives it (a parameter snaps to
    // its steps, so the two may differ by a hair). Any thread.
    bool followsHost (std::size_t port) const noexcept;

private:
    struct Port
    {
        juce::RangedAudioParameter* parameter = nullptr;
        const float* data = nullptr;
        std::atomic<float> seen { std::numeric_limits<float>::quiet_NaN() };
        std::atomic<bool> adopt { false }; // the next first read takes the value without applying it
        std::atomic<bool> movedSinceRestore { false };
    };

    static void handToParameter (Port& port, float value) noexcept;

    const std::uint32_t first;
    std::vector<Port> ports; // sized once: the ports never move

};
} // namespace tonewell::au::lv2
