/*
 * Stands between the host and JUCE's editor view, passing calls inwards and swapping the frame on
 * the way. `setFrame` wraps the host's frame in a FrameShell that names this object, so resize
 * requests from inside reach the host for a view it knows. The destructor's order matters: JUCE's
 * view goes first, then the frame it may still use, then the processor object.
 */
#include "au/vst3/ViewShell.h"

#include "au/vst3/FrameShell.h"

namespace tonewell::au::vst3
{
using namespace Steinberg;

namespace
{
IPlugViewContentScaleSupport* scalingOf (IPlugView& view)
{
    void* result = nullptr;
    // A successful query adds a reference, which the destructor gives back.
    if (view.queryInterface (IPlugViewContentScaleSupport::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<IPlugViewContentScaleSupport*> (result);
}
} // namespace

ViewShell::ViewShell (IPlugView* juceView, FUnknown* processorObjectIn)
    : view (juceView), scaling (scalingOf (*juceView)), processorObject (processorObjectIn)
{
}

// JUCE's view deletes the editor as it goes, and the editor tells the processor: the
// processor object is let go only after that.
ViewShell::~ViewShell()
{
    if (scaling != nullptr)
        scaling->release();
    view->release();
    dropFrame();
    if (processorObject != nullptr)
        processorObject->release();
}

void ViewShell::dropFrame()
{
    if (frame == nullptr)
        return;
    // JUCE's view may hold a reference of its own to the frame, so releasing it need not delete
    // it. Detaching first keeps a surviving frame from calling through a pointer to this shell.
    frame->detach();
    frame->release();
    frame = nullptr;
}

tresult PLUGIN_API ViewShell::queryInterface (const TUID iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    *object = nullptr;
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IPlugView::iid))
        *object = static_cast<IPlugView*> (this);
    else if (FUnknownPrivate::iidEqual (iid, IPlugViewContentScaleSupport::iid) && scaling != nullptr)
        *object = static_cast<IPlugViewContentScaleSupport*> (this);
    else
        return view->queryInterface (iid, object);
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API ViewShell::addRef()
{
    return ++references;
}

uint32 PLUGIN_API ViewShell::release()
{
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API ViewShell::isPlatformTypeSupported (FIDString type)
{
    return view->isPlatformTypeSupported (type);
}

tresult PLUGIN_API ViewShell::attached (void* parent, FIDString type)
{
    return view->attached (parent, type);
}

tresult PLUGIN_API ViewShell::removed()
{
    return view->removed();
}

tresult PLUGIN_API ViewShell::onWheel (float distance)
{
    return view->onWheel (distance);
}

tresult PLUGIN_API ViewShell::onKeyDown (char16 key, int16 keyCode, int16 modifiers)
{
    return view->onKeyDown (key, keyCode, modifiers);
}

tresult PLUGIN_API ViewShell::onKeyUp (char16 key, int16 keyCode, int16 modifiers)
{
    return view->onKeyUp (key, keyCode, modifiers);
}

tresult PLUGIN_API ViewShell::getSize (ViewRect* size)
{
    return view->getSize (size);
}

tresult PLUGIN_API ViewShell::onSize (ViewRect* newSize)
{
    return view->onSize (newSize);
}

tresult PLUGIN_API ViewShell::onFocus (TBool state)
{
    return view->onFocus (state);
}

// JUCE's view asks its frame to resize the view it knows, its own: the frame shell names
// this one to the host instead.
tresult PLUGIN_API ViewShell::setFrame (IPlugFrame* hostFrame)
{
    auto* previous = frame;
    frame = hostFrame != nullptr ? new FrameShell (hostFrame, this) : nullptr;
    // JUCE's view gets the new frame while the old one is still whole; only then is the old one
    // detached and released. The new frame is kept whatever the result.
    const auto result = view->setFrame (frame);
    if (previous != nullptr)
    {
        previous->detach();
        previous->release();
    }
    return result;
}

tresult PLUGIN_API ViewShell::canResize()
{
    return view->canResize();
}

tresult PLUGIN_API ViewShell::checkSizeConstraint (ViewRect* rect)
{
    return view->checkSizeConstraint (rect);
}

tresult PLUGIN_API ViewShell::setContentScaleFactor (ScaleFactor factor)
{
    return scaling != nullptr ? scaling->setContentScaleFactor (factor) : kNotImplemented;
}
} // namespace tonewell::au::vst3
