#include "au/lv2/ParameterPorts.h"

#include <algorithm>
#include <cmath>

namespace tonewell::au::lv2
{
namespace
{
bool isPrintedValueOf (float hostValue, const juce::RangedAudioParameter& parameter)
{
    const float own = parameter.convertFrom0to1 (parameter.getValue());
    return std::abs (hostValue - own) <= 1.0e-5f * std::max (std::abs (own), std::abs (hostValue));
}
} // namespace

std::vector<juce::RangedAudioParameter*> ParameterPorts::portedParameters (juce::AudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> result;
    const auto* bypass = processor.getBypassParameter();
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && parameter != bypass)
            result.push_back (ranged);
    return result;
}

std::uint32_t ParameterPorts::firstPortIndex (const juce::AudioProcessor& processor)
{
    constexpr int wrapperPorts = 5;
    return static_cast<std::uint32_t> (processor.getTotalNumInputChannels() + processor.getTotalNumOutputChannels() + wrapperPorts);
}

ParameterPorts::ParameterPorts (juce::AudioProcessor& processor)
    : first (firstPortIndex (processor))
{
    const auto parameters = portedParameters (processor);
    ports = std::vector<Port> (parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
        ports[i].parameter = parameters[i];
}

bool ParameterPorts::connect (std::uint32_t index, void* data) noexcept
{
    if (index < first || index - first >= ports.size())
        return false;
    ports[index - first].data = static_cast<const float*> (data);
    return true;
}

void ParameterPorts::applyHostChanges() noexcept
{
    for (auto& port : ports)
    {
        if (port.data == nullptr)
            continue;
        const float value = *port.data;
        // A value that is not a number is no setting; the first real one is applied, unless
        // a restored state holds the parameter's value.
        if (! std::isfinite (value))
            continue;
        // Nearly every port holds what it held last block: plain loads, no locked exchange.
        if (port.seen.load (std::memory_order_relaxed) == value && ! port.adopt.load (std::memory_order_relaxed))
            continue;
        const float before = port.seen.exchange (value, std::memory_order_relaxed);
        const bool adopt = port.adopt.exchange (false, std::memory_order_relaxed);
        if (before == value)
            continue;
        // At the first read, a port holding the plug-in's own value (to the six digits its
        // description gives) is no change: applying it would nudge the parameter.
        if (std::isnan (before) && (adopt || isPrintedValueOf (value, *port.parameter)))
            continue;
        port.movedSinceRestore.store (true, std::memory_order_relaxed);
        handToParameter (port, value);
    }
}

void ParameterPorts::reapplyMovedSinceRestore() noexcept
{
    for (auto& port : ports)
        if (port.movedSinceRestore.exchange (false, std::memory_order_relaxed))
            handToParameter (port, port.seen.load (std::memory_order_relaxed));
}

void ParameterPorts::handToParameter (Port& port, float value) noexcept
{
    const float normalised = port.parameter->convertTo0to1 (value);
    if (normalised != port.parameter->getValue())
        port.parameter->setValueNotifyingHost (normalised);
}

void ParameterPorts::adoptAfterRestore() noexcept
{
    for (auto& port : ports)
    {
        // A connected port's value now is what the restored state answers; only a later
        // move of it is the host's change. An unconnected one is judged at its first read.
        const bool connected = port.data != nullptr && std::isfinite (*port.data);
        if (connected)
            port.seen.store (*port.data, std::memory_order_relaxed);
        port.adopt.store (! connected, std::memory_order_relaxed);
        port.movedSinceRestore.store (false, std::memory_order_relaxed);
    }
}

std::uint32_t ParameterPorts::portIndex (std::size_t port) const noexcept
{
    return first + static_cast<std::uint32_t> (port);
}

float ParameterPorts::parameterValue (std::size_t port) const noexcept
{
    const auto* parameter = ports[port].parameter;
    return parameter->convertFrom0to1 (parameter->getValue());
}

float ParameterPorts::hostValue (std::size_t port) const noexcept
{
    return ports[port].seen.load (std::memory_order_relaxed);
}

bool ParameterPorts::followsHost (std::size_t port) const noexcept
{
    const float host = hostValue (port);
    if (std::isnan (host))
        return false;
    const auto* parameter = ports[port].parameter;
    const float given = parameter->convertTo0to1 (parameter->convertFrom0to1 (parameter->convertTo0to1 (host)));
    return std::abs (parameter->getValue() - given) < 1.0e-6f;
}
} // namespace tonewell::au::lv2
