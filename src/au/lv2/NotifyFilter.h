#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

namespace tonewell::au::lv2
{
// Stands between JUCE's notification output and the host's buffer. JUCE's wrapper sends a
// patch:Set for every parameter change, for properties the plug-in no longer declares
// (they are ports now): hosts complain about each on their terminal. Everything else it
// sends (MIDI, state-changed notes) is passed on. Audio thread, except construction.
class NotifyFilter final
{
public:
    explicit NotifyFilter (const LV2_URID_Map& map);

    void connectHost (void* data) noexcept { host = static_cast<LV2_Atom_Sequence*> (data); }
    // The buffer JUCE's wrapper writes into instead; null while the host gave none.
    void* juceBuffer() noexcept;

    // Before JUCE's block: the room JUCE may fill is the room the host gave.
    void prepare() noexcept;
    // After JUCE's block: its events but the patch:Set ones, into the host's buffer.
    void forward() noexcept;

private:
    LV2_Atom_Sequence* sequence() noexcept;

    const LV2_URID objectType, blankType, patchSet;
    LV2_Atom_Sequence* host = nullptr;
    std::vector<std::uint64_t> scratch; // 8-byte aligned, as atoms are
};
} // namespace tonewell::au::lv2
