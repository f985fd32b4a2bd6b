#pragma once

#include "au/vst3/Vst3Sdk.h"

#include <atomic>

namespace juce
{
class AudioProcessor;
}

namespace tonewell::au::vst3
{
// The plug-in's VST3 factory: JUCE's factory inside, every class, name and identifier as
// JUCE registers them; only the audio component and the edit controller it makes come
// wrapped, in our ComponentShell and ControllerShell. One factory exists at a time, as
// with JUCE's.
//
// Threads: whichever the host calls from; JUCE's factory is no safer.
class FactoryShell final : public Steinberg::IPluginFactory3
{
public:
    // The factory, made on first use or shared with a new reference.
    static Steinberg::IPluginFactory* get (Steinberg::IPluginFactory* (*juceFactory)());

    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString cid, Steinberg::FIDString iid, void** object) override;
    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    explicit FactoryShell (Steinberg::IPluginFactory* juce);
    ~FactoryShell();

    bool isOfCategory (Steinberg::FIDString cid, const char* category);
    // `processor`: the one JUCE's component made (null for a controller).
    Steinberg::FUnknown* wrapped (Steinberg::FIDString cid, Steinberg::FUnknown* juceObject, juce::AudioProcessor* processor);

    std::atomic<Steinberg::uint32> references { 1 };
    Steinberg::IPluginFactory* const inner;
    Steinberg::IPluginFactory2* const inner2;
    Steinberg::IPluginFactory3* const inner3;
};
} // namespace tonewell::au::vst3
