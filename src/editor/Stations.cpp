/*
 * Answers, from the product's flags and the live parameter tree, which stations exist, which take
 * part now, in what order they run and how wide the faceplate must be. present() asks allowed()
 * first and the presence switch after it, so a station the product lacks stays out whatever its
 * parameter says. Apart from the width of the details line nothing is cached, so callers must ask
 * again after a parameter change.
 */
#include "editor/Stations.h"

#include "editor/UiText.h"
#include "processor/Product.h"

#include <algorithm>
#include <cmath>

namespace tonewell::stations
{
namespace
{
bool aboveHalf (const juce::AudioProcessorValueTreeState& tree, const char* id)
{
    // A missing parameter reads as off here, the reverse of switchedIn(), so a tree without place
    // parameters keeps the default order.
    const auto* parameter = tree.getParameter (id);
    return parameter != nullptr && parameter->getValue() > 0.5f;
}
} // namespace

bool warm (int station) noexcept
{
    return station >= 0 && station < stationCount && stationTable()[static_cast<size_t> (station)].deviceStyle;
}

bool allowed (const Product& product, int station) noexcept
{
    if (station < 0 || station >= stationCount)
        return false;
    const auto s = static_cast<Station> (station);
    if (product.bass())
        return s != Station::drive && s != Station::phaser;
    if (s == Station::octave || s == Station::envelope || s == Station::chorus)
        return false;
    if (s == Station::drive)
        return product.hasDrive;
    if (s == Station::comp)
        return product.hasComp;
    if (s == Station::phaser)
        return product.hasPhaser;
    return true;
}

bool switchedIn (const juce::AudioProcessorValueTreeState& tree, const char* presentId)
{
    const auto* parameter = tree.getParameter (presentId);
    return parameter == nullptr || parameter->getValue() > 0.5f;
}

bool present (const Product& product, const juce::AudioProcessorValueTreeState& tree, int station)
{
    if (! allowed (product, station))
        return false;
    // IN, TUNER, GATE, AMP, PHASER, CAB IR, LIMIT and OUT are always in the chain.
    constexpr unsigned alwaysThere = 0x7287u;
    // The mask has bits 0, 1, 2, 7, 9, 12, 13 and 14 set. allowed() has already bounded the index,
    // so the shift count cannot be negative.
    if (((alwaysThere >> station) & 1u) != 0)
        return true;
    const char* presentId = stationTable()[static_cast<size_t> (station)].presentParameter;
    return presentId == nullptr || switchedIn (tree, presentId);
}

int minimumWidth (const Product& product, const juce::AudioProcessorValueTreeState& tree)
{
    if (! product.bass())
    {
        int width = 880;
        if (product.hasComp && switchedIn (tree, "comp_present"))
            width += 334;
        if (product.hasDrive && switchedIn (tree, "drive_present"))
            width += 264;
        return width;
    }

    const int first = (switchedIn (tree, "octave_present") ? 672 : 414) + (switchedIn (tree, "filter_present") ? 258 : 0);
    const int second = irInfoWidth() + (switchedIn (tree, "chorus_present") ? 364 : 94)
                       + (switchedIn (tree, "delay_present") ? 270 : 0) + (switchedIn (tree, "reverb_present") ? 270 : 0);
    // The larger sum decides: octave and filter in give 672 + 258 = 930, hence 1026 if `second` is
    // no larger. When neither sum exceeds 784 the result is 880.
    return std::max ({ first, second, 784 }) + 96;
}

std::vector<int> chainOrder (const juce::AudioProcessorValueTreeState& tree)
{
    const bool postDelay = aboveHalf (tree, "delay_place");
    const bool postReverb = aboveHalf (tree, "reverb_place");
    const int delay = indexOf (Station::delay);
    const int reverb = indexOf (Station::reverb);

    std::vector<int> order;
    order.reserve (stationCount);
    for (int s = 0; s < stationCount; ++s)
    {
        // A moved station is skipped in its own slot and added right after the cabinet, so each
        // index appears once; if both move, delay comes before reverb.
        if ((s == delay && postDelay) || (s == reverb && postReverb))
            continue;
        order.push_back (s);
        if (s == indexOf (Station::cab))
        {
            if (postDelay)
                order.push_back (delay);
            if (postReverb)
                order.push_back (reverb);
        }
    }
    return order;
}

int irInfoWidth()
{
    static const int width = [] {
        const auto c = static_cast<int> (std::ceil (ui::textWidth ("5000ms  |  192.0kHz  |  32-bit  |  stereo", ui::font (13.0f), 0.0f)));
        // The two cases meet without a jump: 132 gives 226 and 133 gives 227.
        return c < 133 ? 226 : c + 94;
    }();
    return width;
}
} // namespace tonewell::stations
