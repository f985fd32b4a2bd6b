#pragma once

#include "appkit/VersionBadge.h"

namespace tonewell
{
// The rig program's about configuration: the product, its page, the maker, the build and
// the credited libraries. `query` is added to the maker's and the support addresses.
vardo::appkit::VersionBadge::Config aboutConfig (const juce::String& productName, const juce::String& productUrl,
                                                 const juce::String& query);
} // namespace tonewell
