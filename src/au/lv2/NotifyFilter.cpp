#include "au/lv2/NotifyFilter.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <cstring>

namespace tonewell::au::lv2
{
namespace
{
// JUCE sizes its output for one patch:Set per parameter; the host's buffer is no larger
// in practice. Events beyond this room are dropped as a full host buffer would drop them.
constexpr std::size_t scratchBytes = 1 << 17;
}

NotifyFilter::NotifyFilter (const LV2_URID_Map& map)
    : objectType (map.map (map.handle, LV2_ATOM__Object)),
      blankType (map.map (map.handle, LV2_ATOM__Blank)),
      patchSet (map.map (map.handle, LV2_PATCH__Set)),
      scratch (scratchBytes / sizeof (std::uint64_t), 0)
{
}

LV2_Atom_Sequence* NotifyFilter::sequence() noexcept
{
    return reinterpret_cast<LV2_Atom_Sequence*> (scratch.data());
}

void* NotifyFilter::juceBuffer() noexcept
{
    return host != nullptr ? sequence() : nullptr;
}

void NotifyFilter::prepare() noexcept
{
    if (host == nullptr)
        return;
    // On entry the host's atom size is the room it gives (the LV2 output convention).
    sequence()->atom.type = host->atom.type;
    sequence()->atom.size = std::min<std::uint32_t> (host->atom.size, static_cast<std::uint32_t> (scratchBytes - sizeof (LV2_Atom)));
}

void NotifyFilter::forward() noexcept
{
    if (host == nullptr)
        return;
    const auto room = host->atom.size;
    const auto* written = sequence();
    host->atom = written->atom;
    host->atom.size = sizeof (LV2_Atom_Sequence_Body);
    host->body = written->body;
    if (written->atom.size < sizeof (LV2_Atom_Sequence_Body))
        return;

    LV2_ATOM_SEQUENCE_FOREACH (written, event)
    {
        const auto type = event->body.type;
        if ((type == objectType || type == blankType) && reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype == patchSet)
            continue;
        const auto bytes = static_cast<std::uint32_t> (sizeof (LV2_Atom_Event) + lv2_atom_pad_size (event->body.size));
        if (host->atom.size + bytes > room)
            break;
        std::memcpy (reinterpret_cast<char*> (&host->body) + host->atom.size, event, bytes);
        host->atom.size += bytes;
    }
}
} // namespace tonewell::au::lv2
