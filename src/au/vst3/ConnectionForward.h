#pragma once

#include "au/vst3/Vst3Sdk.h"

namespace tonewell::au::vst3
{
// The connection calls of a shell around one of JUCE's objects, each handed to JUCE's
// object as it comes. The shell holds the reference (`connection`, null when JUCE's object
// has no such interface, and then the shell does not answer for it) and its own reference
// count; calls come on the host's set-up and UI threads.
class ConnectionForward : public Steinberg::Vst::IConnectionPoint
{
public:
    Steinberg::tresult PLUGIN_API connect (Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect (Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify (Steinberg::Vst::IMessage* message) override;

protected:
    explicit ConnectionForward (Steinberg::Vst::IConnectionPoint* connectionIn) noexcept : connection (connectionIn) {}
    ~ConnectionForward() = default;

    Steinberg::Vst::IConnectionPoint* const connection;
};
} // namespace tonewell::au::vst3
