/*
 * Index arithmetic for a channel table, plus the builder of the shared cabinet slots.
 */
#include "products/Channels.h"

namespace tonewell::channels
{
int Channels::clamp (int channel) const noexcept
{
    // The 0 returned here is no valid index, so callers must check for an empty table before using
    // it. With four entries, 7 becomes 3 and -2 becomes 0.
    if (entries.empty())
        return 0;
    return juce::jlimit (0, (int) entries.size() - 1, channel);
}

int Channels::pairIndex (int channel) const noexcept
{
    const int c = clamp (channel);
    // Clearing the lowest bit maps both channels of a pair to the first: 2 and 3 both give 2.
    return pairs ? (c & ~1) : c;
}

std::vector<Cabinet> topCabinets()
{
    static const char* const ids[] = {
        "top12-01-4x12-selfish-gene", "top12-02-4x12-ancestors-tale", "top12-03-4x12-green-mars",
        "top12-04-4x12-moonbow",      "top12-05-4x12-neptunes-arcs",  "top12-06-2x12-red-spot",
        "top12-07-1x12-tiktaalik",    "top12-08-1x10-beagle-2",       "top12-09-4x12-titan-lakes",
        "top12-10-4x12-kuiper-belt",  "top12-11-4x12-quantum-leap",   "top12-12-4x12-superstring",
    };

    std::vector<Cabinet> cabinets;
    cabinets.reserve (std::size (ids));
    // Only the pointers are copied, and they stay valid because string literals live as long as
    // the program.
    for (const char* id : ids)
        cabinets.push_back ({ nullptr, true, nullptr, id });
    return cabinets;
}
} // namespace tonewell::channels
