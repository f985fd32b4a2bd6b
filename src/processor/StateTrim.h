#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tonewell
{
// The longest text a value of a restored state or preset may hold; ours hold names, numbers
// and small cabinet descriptions.
constexpr int maxStateValueChars = 64 * 1024;

// Removes from every node of a restored tree the values no state of ours holds: blocks of
// bytes (embedded responses are taken out before) and texts longer than
// maxStateValueChars. Such data would otherwise be carried into every later save.
// Message thread.
void dropBulkValues (juce::ValueTree& tree);
} // namespace tonewell
