// The one-line description of an amp instance: product, plug-in format and host.
#include "products/HostDescription.h"

#include <gtest/gtest.h>

namespace
{
using tonewell::HostIdentity;

// Each row must match hostDescription to the character, two spaces after the product name
// included. A standalone drops the host even when one is passed in.
TEST (HostDescription, NamesProductFormatAndHost)
{
    const HostIdentity logic { true, "Apple Logic", juce::File ("/Applications/Logic Pro X.app") };
    // A host that was not recognised is called by its file name without the extension: MyDaw.bin
    // gives MyDaw.
    const HostIdentity unknown { false, "Unknown", juce::File ("/opt/hosts/MyDaw.bin") };
    // With no file either, the whole " in ..." part is left out.
    const HostIdentity nameless { false, "Unknown", juce::File() };

    const struct
    {
        const char* product;
        // An int, so a row can hold 9: its format is empty, which leaves three spaces before "in".
        int wrapper;
        // A reference, so the identities above must outlive the table.
        const HostIdentity& host;
        const char* expected;
    } cases[] = {
        { "MossdenAmp", juce::AudioProcessor::wrapperType_Standalone, logic, "MossdenAmp  Standalone" },
        { "BrassLarkAmp", juce::AudioProcessor::wrapperType_AudioUnit, logic, "BrassLarkAmp  AU in Apple Logic" },
        { "BrassLarkAmp", juce::AudioProcessor::wrapperType_AudioUnit, unknown, "BrassLarkAmp  AU in MyDaw" },
        { "BrassLarkAmp", juce::AudioProcessor::wrapperType_AudioUnit, nameless, "BrassLarkAmp  AU" },
        { "TinFinchAmp", juce::AudioProcessor::wrapperType_Undefined, logic, "TinFinchAmp  CLAP in Apple Logic" },
        { "TinFinchAmp", juce::AudioProcessor::wrapperType_VST3, unknown, "TinFinchAmp  VST3 in MyDaw" },
        { "TinFinchAmp", juce::AudioProcessor::wrapperType_LV2, nameless, "TinFinchAmp  LV2" },
        { "CopperWrenAmp", 9, unknown, "CopperWrenAmp   in MyDaw" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tonewell::hostDescription (c.product, c.wrapper, c.host), c.expected) << c.expected;
}
} // namespace
