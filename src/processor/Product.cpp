#include "processor/Product.h"

#include "processor/ProcessorFace.h"
#include "processor/GatherUserIrs.h"
#include "processor/ParameterLayout.h"

#include "cabinet/Presets.h"

namespace tonewell
{
// The rig's editor (rigwindow/AmpEditor.h); the editor library links with this one.
juce::AudioProcessorEditor* makeAmpEditor (ProcessorFace& processor);

namespace
{
juce::AudioProcessorEditor* createRigEditor (ProcessorFace& processor)
{
    return makeAmpEditor (processor);
}

// The rig's default drawn cabinet: the first featured guitar cabinet, as cab TOML text.
// Empty when there is no featured guitar cabinet.
juce::String rigDrawnCabText()
{
    constexpr int32_t guitarFamily = 2;
    const auto& featured = cabir::Presets::top12 (guitarFamily);
    if (featured.empty())
        return {};
    const auto text = cabir::State::toToml (featured.front().state);
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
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
