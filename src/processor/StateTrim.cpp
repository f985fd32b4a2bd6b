#include "processor/StateTrim.h"

namespace tonewell
{
void dropBulkValues (juce::ValueTree& tree)
{
    // Restored trees are at most a few dozen levels deep (the reader bounds them).
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);
        if (value.isBinaryData() || (value.isString() && value.toString().length() > maxStateValueChars))
            tree.removeProperty (name, nullptr);
    }
    for (auto child : tree)
        dropBulkValues (child);
}
} // namespace tonewell
