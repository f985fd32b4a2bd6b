/*
 * Passes JUCE's resize requests to the host under the outer view's name until `detach` cuts the
 * link; after that the object only lives on for whoever still holds a reference.
 */
#include "au/vst3/FrameShell.h"

namespace tonewell::au::vst3
{
using namespace Steinberg;

FrameShell::FrameShell (IPlugFrame* hostIn, IPlugView* viewIn) : host (hostIn), view (viewIn)
{
}

void FrameShell::detach() noexcept
{
    host = nullptr;
    view = nullptr;
}

// The view JUCE names is ignored, since the host would not know it.
tresult PLUGIN_API FrameShell::resizeView (IPlugView*, ViewRect* newSize)
{
    if (host == nullptr || view == nullptr)
        return kResultFalse;
    return host->resizeView (view, newSize);
}

tresult PLUGIN_API FrameShell::queryInterface (const TUID iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    *object = nullptr;
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IPlugFrame::iid))
    {
        *object = static_cast<IPlugFrame*> (this);
        addRef();
        return kResultOk;
    }
    // The host's answer carries the host's own reference, so this object's count stays as it is.
    return host != nullptr ? host->queryInterface (iid, object) : kNoInterface;
}

uint32 PLUGIN_API FrameShell::addRef()
{
    return ++references;
}

uint32 PLUGIN_API FrameShell::release()
{
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}
} // namespace tonewell::au::vst3
