/*
 * Builds a text key from the bytes alone, so equal contents give equal keys whatever their source.
 */
#include "processor/IrContentKey.h"

#include <cstdint>

namespace tonewell
{
juce::String irContentKey (const juce::MemoryBlock& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        hash ^= data[i];
        hash *= 0x100000001b3ull;
    }
    // Padding keeps leading zeros; an empty block gives "cbf29ce484222325-0".
    return juce::String::toHexString (static_cast<juce::int64> (hash)).paddedLeft ('0', 16) + "-"
           + juce::String (static_cast<juce::int64> (bytes.getSize()));
}
} // namespace tonewell
