/*
 * Passes pointer enter and exit to onHover as true and false, doing nothing while it is unset.
 */
#include "console/HoverSpot.h"

namespace tonewell::face
{
HoverSpot::HoverSpot() = default;

HoverSpot::~HoverSpot() = default;

void HoverSpot::mouseEnter (const juce::MouseEvent&)
{
    if (onHover)
        onHover (true);
}

void HoverSpot::mouseExit (const juce::MouseEvent&)
{
    if (onHover)
        onHover (false);
}
} // namespace tonewell::face
