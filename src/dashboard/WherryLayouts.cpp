/*
 * Picks a product's dashboard layout by exact, case-sensitive name: two layouts are tried in turn,
 * then BrassLark's is returned.
 */
#include "dashboard/WherryLayouts.h"

#include "products/ProductSpec.h"

namespace tonewell::brasslark
{
const DashLayout& dashLayout (const ProductSpec& spec)
{
    const juce::String name (spec.name);
    for (const auto* layout : { &tinFinchLayout(), &copperWrenLayout() })
        if (name == layout->product)
            return *layout;
    return brassLarkLayout();
}
} // namespace tonewell::brasslark
