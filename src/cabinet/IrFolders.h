#pragma once

#include <juce_core/juce_core.h>

// Where impulse responses live on disk: the user's data folder with its "IRs" and
// "Bass IRs" folders, and the factory folder with its set files.
namespace tonewell::device
{
// The user's data folder (not created).
juce::File dataFolder();

// dataFolder's child `name`, created with its parents when it is not a directory. A failed
// creation is ignored: the path is returned all the same.
juce::File userFolder (const juce::String& name);

// The places the factory folder is looked for, in order (never empty).
juce::Array<juce::File> factoryFolder();

// The first candidate that is an existing directory, else the first candidate.
juce::File irRoots();

// The entries of a product's set file (root/sets/<legal name>.txt): trimmed lines, without
// empty lines and "#" comments, in order; empty when the file is missing or unreadable.
juce::StringArray readSetFile (const juce::File& root, const juce::String& setName);
} // namespace tonewell::device
