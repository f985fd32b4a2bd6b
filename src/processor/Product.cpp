#include "processor/Product.h"

#include "processor/AmpProcessor.h"
#include "processor/GatherUserIrs.h"
#include "processor/ParameterLayout.h"

namespace tonewell
{
// The rig's editor (editor/AmpEditor.h); the editor library links with this one.
juce::AudioProcessorEditor* makeAmpEditor (AmpProcessor& processor);

namespace
{
juce::AudioProcessorEditor* createRigEditor (AmpProcessor& processor)
{
    return makeAmpEditor (processor);
}

// No featured guitar cabinet preset exists yet, so there is no default drawn cabinet.
juce::String rigDrawnCabText()
{
    return {};
}

const Product rig {
    "Tonewell",
    createRigEditor,
    gatherUserIrs,
    params::addCompAndDrive,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    false, // hasTunerSwitch
    0,     // isBass
    true,  // hasComp
    true,  // hasDrive
    false, // hasPhaser
    false, // fullBandBlend
    40.0,
    false,
    rigDrawnCabText,
};
} // namespace

const Product& rigProduct()
{
    return rig;
}

juce::String productName (const Product& product)
{
    // Each byte is one Latin-1 character (code point = byte value).
    juce::String name;
    for (const char* p = product.name; *p != 0; ++p)
        name += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*p)));
    return name;
}
} // namespace tonewell
