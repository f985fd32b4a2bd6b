#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace tonewell::device
{
// The factory cabinet responses of a set (one per row of the factory IR table), read from
// the factory folder once per set name and kept for the life of the process.
class Cabinets
{
public:
    struct Cabinet
    {
        const char* group = nullptr;
        juce::String fileName; // the row's file when it was loaded, else empty
        const void* data = nullptr;
        int size = 0;
        std::shared_ptr<const juce::MemoryBlock> owner;
    };

    struct Entry
    {
        const void* data = nullptr;
        int size = 0;
        const char* group = nullptr;
    };

    // The set's records in table order; the returned vector never moves.
    static const std::vector<Cabinet>& loadSet (const juce::String& setName);

    // Row `index` (clamped to the table) of the set, or row 29 when that row has no bytes;
    // a bass chain has no factory responses and gets the empty entry. The reference stays
    // valid for the life of the process.
    static const Entry& forSet (const juce::String& setName, bool bass, int index);
};
} // namespace tonewell::device
