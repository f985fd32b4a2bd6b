/*
 * Finds the user's documents folder through JUCE and scans the family's preset folder below it.
 */
#include "cabinet/Presets.h"

#include <juce_core/juce_core.h>

namespace cabir
{
PresetList Presets::user (int32_t family)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return scanFolder (family, userFolder (family, documents.getFullPathName().toStdString()));
}
} // namespace cabir
