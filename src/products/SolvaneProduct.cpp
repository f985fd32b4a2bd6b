/*
 * Describes a two-channel amp as constant data and a few hooks that the rest of the program calls.
 * channels() builds the channel table once, and the engine, the parameter layout and the layout
 * defaults all read that table. product() hands out a record whose function pointers lead back to
 * the builders here. In this namespace channels:: names the shared namespace, while channels()
 * calls the local function.
 */
#include "products/SolvaneProduct.h"

#include "constants/ChoiceLists.h"
#include "products/ChannelHooks.h"
#include "products/Engine.h"

namespace tonewell::solvane
{
namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

channels::Channel channel (const char* name, const char* capture)
{
    channels::Channel c;
    c.name = name;
    c.capture = capture;
    c.reverbType = "Plate";
    c.reverbMix = 15.0f;
    c.delayMix = 0.0f;
    return c;
}

// The 1 is JUCE's version hint. The id is the name under which the value tree state saves the
// parameter, so changing it loses stored values.
void addBool (Layout& layout, const char* id, const char* name, bool def)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, def));
}

void addFloat (Layout& layout, const char* id, const char* name, juce::NormalisableRange<float> range, float def, const char* label = "")
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, def,
                                                             juce::AudioParameterFloatAttributes().withLabel (label)));
}

void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices, int def)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, def));
}

void addPhaserParameters (Layout& layout)
{
    static const juce::StringArray stageChoices { "4", "6" };

    addBool (layout, "phaser_on", "Phaser", false);
    addFloat (layout, "phaser_mix", "Phaser Mix", { 0.0f, 100.0f, 0.1f, 1.0f }, 50.0f, "%");
    // The skew of 0.4 gives the slow rates more of the knob's travel: the middle position is about
    // 1.46 Hz and not 4 Hz.
    addFloat (layout, "phaser_rate", "Phaser Rate", { 0.05f, 8.0f, 0.01f, 0.4f }, 0.5f, "Hz");
    addFloat (layout, "phaser_depth", "Phaser Depth", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.7f);
    addFloat (layout, "phaser_feedback", "Phaser Feedback", { 0.0f, 0.5f, 0.001f, 1.0f }, 0.3f);
    addChoice (layout, "phaser_stages", "Phaser Stages", stageChoices, 0);
    addChoice (layout, "phaser_place", "Phaser Place", placeChoices, 0);
}

std::unique_ptr<ProductEngine> createEngine (ProcessorFace& processor)
{
    return channels::makeEngine (processor, solvane::channels());
}

// The fields are filled by position, so a field added to or moved in Product shifts the values
// after it here.
const Product record {
    "MorrowgateAmp",
    makeSolvaneEditor,
    nullptr,
    addParameters,
    createEngine,
    nullptr,
    nullptr, // no input-zero setting
    applyDefaults,
    true,  // amp product
    0,     // isBass
    true,  // hasComp
    false, // hasDrive
    true,  // hasPhaser
    false,
    40.0,
    false,
    nullptr,
};
} // namespace

const channels::Channels& channels()
{
    static const channels::Channels table = [] {
        channels::Channels t;
        t.id = "solvane";
        t.channelParameterId = "solvane_channel";
        t.defaultCabinet = "red-giant";
        t.entries = { channel ("Clean", "guitar-butler-clean-527c"), channel ("Dirty", "guitar-butler-dirty-e2fe") };
        t.pairs = false;
        t.fixedParameters = { { "comp_present", 1.0f }, { "preamp_boost", 0.0f } };
        // An index into entries, so the amp starts on "Dirty".
        t.defaultChannel = 1;
        t.usesCabinetSlots = true;
        t.cabinets = channels::topCabinets();
        return t;
    }();
    return table;
}

const Product& product()
{
    return record;
}

void addParameters (const Product&, Layout& layout)
{
    channels::addChannelParameter (layout, channels());

    // The channel table's defaults go in first, because addCompressor takes its starting values
    // from this object.
    params::LayoutDefaults defaults;
    channels::applyDefaults (channels(), defaults);
    params::addCompressor (layout, defaults);

    addPhaserParameters (layout);
}

void applyDefaults (const Product&, params::LayoutDefaults& defaults)
{
    channels::applyDefaults (channels(), defaults);
}
} // namespace tonewell::solvane
