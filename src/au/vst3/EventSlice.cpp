/*
 * Filters the host's event list down to one piece: getEventCount and getEvent both scan the list
 * from its start with the same inPiece test, so count and indexes agree.
 */
#include "au/vst3/EventSlice.h"

#include <algorithm>

namespace tonewell::au::vst3
{
using namespace Steinberg;

EventSlice::EventSlice (Vst::IEventList& hostEvents, int32 startIn, int32 lengthIn, bool firstIn, bool lastIn) noexcept
    : host (hostEvents), start (startIn), length (lengthIn), first (firstIn), last (lastIn)
{
}

// With start 1024 and length 512, offset 1535 is in and 1536 is left to the next piece, unless
// this is the last.
bool EventSlice::inPiece (int32 offset) const noexcept
{
    return (first || offset >= start) && (last || offset < start + length);
}

int32 PLUGIN_API EventSlice::getEventCount()
{
    int32 count = 0;
    Vst::Event event {};
    for (int32 i = 0, total = host.getEventCount(); i < total; ++i)
        if (host.getEvent (i, event) == kResultOk && inPiece (event.sampleOffset))
            ++count;
    return count;
}

tresult PLUGIN_API EventSlice::getEvent (int32 index, Vst::Event& event)
{
    for (int32 i = 0, total = host.getEventCount(), found = 0; i < total; ++i)
    {
        if (host.getEvent (i, event) != kResultOk || ! inPiece (event.sampleOffset))
            continue;
        if (found++ == index)
        {
            // The clamp matters for events outside the piece: in a last piece with start 1024 and
            // length 512, offset 1600 gives 576 and is held at 511. Needs a length of at least 1.
            event.sampleOffset = std::clamp (event.sampleOffset - start, 0, length - 1);
            return kResultOk;
        }
    }
    return kResultFalse;
}

tresult PLUGIN_API EventSlice::addEvent (Vst::Event&)
{
    return kResultFalse;
}

tresult PLUGIN_API EventSlice::queryInterface (const TUID iid, void** object)
{
    if (FUnknownPrivate::iidEqual (iid, Vst::IEventList::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *object = static_cast<Vst::IEventList*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}
} // namespace tonewell::au::vst3
