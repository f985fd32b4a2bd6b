#pragma once

#include <juce_core/juce_core.h>

namespace tonewell::test
{
// A name in the temporary folder that no other test process picks. CTest runs the tests of
// one fixture side by side in separate processes; a name that was merely free when looked
// at (File::getNonexistentChildFile) can be taken by a neighbour before it is made, which
// then fails to make it, shares it or deletes it under the other.
inline juce::File uniqueTempFile (const juce::String& prefix, const juce::String& suffix = {})
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + "-" + juce::Uuid().toString() + suffix);
}
} // namespace tonewell::test
