/*
 * Describes one amp product: a constant record of callbacks and settings, and the channel table
 * those callbacks hand to the shared channel code. The layout, the defaults and the engine all
 * read the same table, so channel numbers agree between them.
 */
#include "products/MossdenProduct.h"

#include "products/FaceEditorHook.h"

#include "processor/GatherUserIrs.h"
#include "products/ChannelHooks.h"
#include "products/Engine.h"

namespace tonewell::mossden
{
namespace
{
// Fields not set here keep the defaults of Channel, so these channels have no boost labels and no
// blend.
channels::Channel channel (const char* name, const char* capture, float reverbMix, float delayMix, bool hot)
{
    channels::Channel c;
    c.name = name;
    c.capture = capture;
    c.reverbType = "Plate";
    c.reverbMix = reverbMix;
    c.delayMix = delayMix;
    c.hot = hot;
    return c;
}

void addParameters (const Product&, params::ParameterLayout& layout)
{
    channels::addChannelParameter (layout, mossden::channels());
}

void adjustDefaults (const Product&, params::LayoutDefaults& defaults)
{
    channels::applyDefaults (mossden::channels(), defaults);
}

std::unique_ptr<ProductEngine> createEngine (ProcessorFace& processor)
{
    return channels::makeEngine (processor, mossden::channels());
}

// The values are matched to Product's members by position, so their order must follow its
// declaration.
const Product record {
    "MossdenAmp",
    makeAmpFaceEditor,
    gatherUserIrs,
    addParameters,
    createEngine,
    nullptr,
    "mossden_input_zero",
    adjustDefaults,
    true,  // amp product
    0,     // isBass
    false, // hasComp
    false, // hasDrive
    false, // hasPhaser
    false,
    40.0,
    false,
    nullptr,
};
} // namespace

const channels::Channels& channels()
{
    // Built on the first call and initialised once even if threads race for it. Later calls return
    // the same object, so references to it can be kept.
    static const channels::Channels table = [] {
        channels::Channels t;
        t.id = "mossden";
        t.channelParameterId = "mossden_channel";
        t.defaultCabinet = "red-giant";
        // An entry's position is its channel number and its index in the choice parameter, so
        // reordering entries changes which channel a stored number selects.
        t.entries = {
            channel ("Clean", "x88-ir-normal-bae8", 20.0f, 15.0f, false),
            channel ("Edge", "x88-ir-altered-c14c", 15.0f, 8.0f, false),
            channel ("Crunch", "x88-ir-crunch-2abb", 12.0f, 0.0f, true),
            channel ("Hi-Gain", "x88-ir-overdrive-0344", 10.0f, 0.0f, true),
        };
        t.pairs = false;
        t.defaultChannel = 0;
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
} // namespace tonewell::mossden
