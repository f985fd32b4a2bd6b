#include "cabinet/UniqueChildFile.h"

namespace tonewell
{
juce::File uniqueChildFile (const juce::File& folder, const juce::String& name)
{
    auto candidate = folder.getChildFile (name);
    if (! candidate.exists())
        return candidate;

    const int dot = name.indexOfChar ('.');
    const auto stem = dot < 0 ? name : name.substring (0, dot);
    const auto rest = dot < 0 ? juce::String() : name.substring (dot);
    for (int k = 2;; ++k)
    {
        candidate = folder.getChildFile (stem + " " + juce::String (k) + rest);
        if (! candidate.exists())
            return candidate;
    }
}

bool containsIgnoringCase (const juce::StringArray& entries, const juce::String& text)
{
    for (const auto& entry : entries)
        if (entry.equalsIgnoreCase (text))
            return true;
    return false;
}
} // namespace tonewell
