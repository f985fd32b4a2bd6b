#pragma once

#include <juce_core/juce_core.h>

namespace tonewell::face
{
// Which dragged files the console takes as new cabinets. Message thread.
class FileDrops
{
public:
    // The caption shown above the CAB legend while files hover over the face.
    static constexpr const char* dropCaption = "DROP TO ADD A CABINET";

    // A face that draws its cabinets takes no files; otherwise one importable path (an
    // impulse-response file not named with a leading dot, a folder or a zip) is enough.
    static bool isInterested (const juce::StringArray& paths, bool drawnCabinets);
};
} // namespace tonewell::face
