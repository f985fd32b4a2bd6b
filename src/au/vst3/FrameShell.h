#pragma once

#include "au/vst3/Vst3Sdk.h"

#include <atomic>

namespace tonewell::au::vst3
{
// The host's frame as JUCE's view sees it: JUCE asks the frame to resize its own view,
// and the host knows only the ViewShell around it, so the request goes on naming the
// shell. Any other interface (the Linux run loop) is the host's own.
//
// Threads: the host's UI thread, as the view's calls.
class FrameShell final : public Steinberg::IPlugFrame
{
public:
    // Holds neither: the host keeps its frame until it sets another, and the view shell
    // detaches this one before either goes.
    FrameShell (Steinberg::IPlugFrame* host, Steinberg::IPlugView* view);

    // From here on every request is refused: the host's frame or the view has gone.
    void detach() noexcept;

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    ~FrameShell() = default;

    std::atomic<Steinberg::uint32> references { 1 };
    Steinberg::IPlugFrame* host;
    Steinberg::IPlugView* view;
};
} // namespace tonewell::au::vst3
