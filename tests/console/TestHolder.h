#pragma once

// The standalone program's plug-in holder as a test makes it: its settings live in a file of
// the test's own, written at every change, so a second holder on the same file is the
// program started again.
#include "console/StandaloneHolder.h"

#include <juce_data_structures/juce_data_structures.h>

namespace console_test
{
struct TestHolder : tonewell::face::StandaloneHolder
{
    // Without `keepsSettings` the holder has no settings at all.
    explicit TestHolder (const juce::File& file, bool keepsSettings = true, bool ignoreCase = false)
        : properties (file, optionsFor (ignoreCase)), keeps (keepsSettings)
    {
    }

    juce::PropertySet* settings() override { return keeps ? &properties : nullptr; }

    static juce::PropertiesFile::Options optionsFor (bool ignoreCase)
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = 0;
        options.ignoreCaseOfKeyNames = ignoreCase;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }

    // What a fresh read of the file holds.
    static juce::String storedValue (const juce::File& file, const char* key)
    {
        juce::PropertiesFile reread (file, optionsFor (false));
        return reread.getValue (key);
    }

    juce::PropertiesFile properties;
    bool keeps;
};
} // namespace console_test
