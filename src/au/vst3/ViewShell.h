#pragma once

#include "au/vst3/Vst3Sdk.h"

#include <atomic>

namespace tonewell::au::vst3
{
class FrameShell;

// An editor view of the plug-in: JUCE's view inside, every call handed to it. It keeps a
// reference on the plug-in's processor object, so that a host releasing the view after
// it has terminated and released the component and the controller still finds the
// processor there when JUCE's view deletes its editor (JUCE's view holds the processor by
// plain reference). The processor goes when the view does.
//
// Threads: the host's UI thread, as the VST3 rules have it for views.
class ViewShell final : public Steinberg::IPlugView, public Steinberg::IPlugViewContentScaleSupport
{
public:
    // Takes over the caller's references to JUCE's view and to the processor object.
    ViewShell (Steinberg::IPlugView* juceView, Steinberg::FUnknown* processorObject);

    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported (Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached (void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel (float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown (Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp (Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize (Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame (Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint (Steinberg::ViewRect* rect) override;

    // IPlugViewContentScaleSupport
    Steinberg::tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) override;

private:
    ~ViewShell();

    void dropFrame();

    std::atomic<Steinberg::uint32> references { 1 };
    Steinberg::IPlugView* const view;
    Steinberg::IPlugViewContentScaleSupport* const scaling;
    Steinberg::FUnknown* const processorObject;
    FrameShell* frame = nullptr;
};
} // namespace tonewell::au::vst3
