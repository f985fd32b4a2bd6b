#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tonewell
{
// A product's preset folder: one XML file per preset, named after the preset, with the
// product's own extension. Built afresh whenever presets are listed, read or written.
struct PresetStore
{
    juce::String productName;
    juce::String extension;

    // The folder, created (with its parents) when missing.
    juce::File folder() const;
    juce::File fileFor (const juce::String& name) const;
    // Preset names in natural order, ignoring case.
    juce::StringArray list() const;

    // Writes the tree as the preset of a name (UTF-8, CR LF line ends) through a temporary
    // file, so a failed write leaves an existing preset as it was. False for an invalid
    // tree or a failed write.
    bool write (const juce::ValueTree& tree, const juce::String& name) const;

    // Replaces the target with the text (UTF-8, CR LF line ends) through a temporary file
    // that takes its place only when it was written whole; false otherwise, and the target
    // is then as it was.
    static bool replaceFileWithText (const juce::File& target, const juce::String& text);
};
} // namespace tonewell
