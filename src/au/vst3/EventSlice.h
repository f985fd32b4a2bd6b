#pragma once

#include "au/vst3/Vst3Sdk.h"

namespace tonewell::au::vst3
{
// The events of one piece of a block: those of the host's list that fall into
// [start, start + length), with their offsets counted from the piece's start. The first
// piece also takes events before the block, the last those past its end. Lives on the
// audio thread's stack for one call; reads the host's list on demand, allocates nothing.
class EventSlice final : public Steinberg::Vst::IEventList
{
public:
    EventSlice (Steinberg::Vst::IEventList& hostEvents, Steinberg::int32 start, Steinberg::int32 length, bool first, bool last) noexcept;
    virtual ~EventSlice() = default;

    Steinberg::int32 PLUGIN_API getEventCount() override;
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& event) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    bool inPiece (Steinberg::int32 offset) const noexcept;

    Steinberg::Vst::IEventList& host;
    const Steinberg::int32 start, length;
    const bool first, last;
};
} // namespace tonewell::au::vst3
