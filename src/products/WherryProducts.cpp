/*
 * Builds the records of three amps that differ in data and share their code. Each amp's channels()
 * turns a list of rows into a channel table, and its product() fills a ProductSpec around that
 * table and wraps it in a Product. The Product points at the spec and the spec at the table, and
 * the shared hooks follow these pointers to find the channels. Table, spec and record are
 * function-local statics built on first use, so the pointers between them stay valid while the
 * program runs.
 */
#include "products/WherryProducts.h"

#include "products/FaceEditorHook.h"

#include "processor/ProductEngine.h"
#include "processor/GatherUserIrs.h"
#include "products/ChannelHooks.h"
#include "products/Engine.h"
#include "processor/ProcessorFace.h"
#include "face/ArtFolders.h"
#include "worlds/ice/IceDrive.h"
#include "worlds/plains/PlainsDrive.h"
#include "worlds/titan/TitanDrive.h"
#include "worlds/titan/TitanScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace tonewell
{
namespace
{
// One line of a channel table, in the order of the initialisers below: name, capture, reverb mix,
// delay mix. The two rows of a pair share a capture and differ in their mixes.
struct Row
{
    const char* name;
    const char* capture;
    float reverbMix;
    float delayMix;
};

// Even rows are a pair's plain channel, odd rows its TURBO twin with the boost on.
std::vector<channels::Channel> entriesOf (const Row* first, const Row* last)
{
    std::vector<channels::Channel> entries;
    for (auto* row = first; row != last; ++row)
    {
        channels::Channel channel;
        channel.name = row->name;
        channel.capture = row->capture;
        channel.reverbType = "Plate";
        channel.reverbMix = row->reverbMix;
        channel.delayMix = row->delayMix;
        // Compares the first seven characters only, so "Hi-Gain" and "Hi-Gain Turbo" are both hot
        // and "Crunch" is not.
        channel.hot = std::strncmp (row->name, "Hi-Gain", 7) == 0;
        channel.boostLabel = "Boost";
        // The state comes from the row's position and not from its name, so rows must stay in
        // plain, turbo order. Row 3 of the first table, "Hi-Gain Turbo", gets "on" because 3 is
        // odd.
        channel.boostState = ((row - first) % 2 == 0) ? "off" : "on";
        entries.push_back (channel);
    }
    return entries;
}

// The three records are the same but for their descriptor: the hooks reach the channel
// table through it.
const channels::Channels& tableOf (const Product& product)
{
    return *product.spec->channels;
}

void addParameters (const Product& product, params::ParameterLayout& layout)
{
    channels::addChannelParameter (layout, tableOf (product));
}

void adjustDefaults (const Product& product, params::LayoutDefaults& defaults)
{
    channels::applyDefaults (tableOf (product), defaults);
}

// The hook receives no product, so it asks the processor for the one it runs.
std::unique_ptr<ProductEngine> createEngine (ProcessorFace& processor)
{
    return channels::makeEngine (processor, tableOf (processor.getProduct()));
}

// Two channels make one gear, held between 1 and 3: four entries give 2, six give 3, and an empty
// table still gives 1.
int gearsOf (const channels::Channels& table)
{
    return std::clamp ((int) table.entries.size() / 2, 1, 3);
}

// The fields the three descriptors share, then each product's own.
ProductSpec wherrySpec (const char* name, const channels::Channels& table, const char* artVariable, const char* worldLabel)
{
    ProductSpec spec;
    spec.name = name;
    spec.channels = &table;
    spec.artVariable = artVariable;
    spec.ink = { juce::Colour (0xffc9b8f5), juce::Colour (0xffece9f6), juce::Colour (0xffff8a3d), juce::Colour(), 0.0f, juce::Colour(), 0.0f };
    // JUCE colours start with the alpha byte, so 0xb2 makes this black about 70 percent opaque.
    spec.shadowColour = juce::Colour (0xb2000000);
    spec.commands = face::artText (name, "midi.txt", artVariable);
    spec.viewModeLabels = { worldLabel, "1993 (CPU)", "Still" };
    spec.driveCaption = "DRIVE";
    spec.inputLabel = "INPUT";
    spec.outputLabel = "OUTPUT";
    return spec;
}

// Stores the address of spec. A temporary would compile but leave a dangling pointer, so callers
// pass their static spec.
Product wherryProduct (const ProductSpec& spec)
{
    return Product {
        spec.name,
        makeAmpFaceEditor,
        gatherUserIrs,
        addParameters,
        createEngine,
        &spec,
        "wherry_input_zero",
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
}
} // namespace

namespace brasslark
{
// Takes the entries by value and moves them in. The three amps share the id, which is the key that
// channel switching uses for the product state.
channels::Channels wherryChannels (std::vector<channels::Channel> entries)
{
    channels::Channels table;
    table.id = "wherry";
    table.channelParameterId = "wherry_channel";
    table.defaultCabinet = "red-giant";
    table.entries = std::move (entries);
    table.pairs = true;
    // The first row is the default: "Crunch" for the four-row amp and "Clean" for the two others.
    table.defaultChannel = 0;
    table.usesCabinetSlots = true;
    table.cabinets = channels::topCabinets();
    return table;
}

// The lambda looks up the channel table when a world is made, not when the factory is handed out.
// The same holds for the two factories below.
brasslark::WorldFactory mars()
{
    return [] { return std::make_unique<PlainsDrive> (gearsOf (brasslark::channels())); };
}

brasslark::WorldFactory ice()
{
    return [] { return std::make_unique<tinfinch::IceDrive> (gearsOf (tinfinch::channels())); };
}

brasslark::WorldFactory titan()
{
    // The titan gets the pair count directly, 3 for its six rows, and a second factory that makes
    // the scene for its world.
    return [] {
        return std::make_unique<copperwren::TitanDrive> (
            (int) copperwren::channels().entries.size() / 2,
            [] (copperwren::TitanWorld& world) { return std::make_unique<copperwren::TitanScene> (world); });
    };
}

const channels::Channels& channels()
{
    static const Row rows[] = {
        { "Crunch", "ir-x-ch1-poweramp-3e66", 15.0f, 15.0f },
        { "Crunch Turbo", "ir-x-ch1-poweramp-3e66", 30.0f, 30.0f },
        { "Hi-Gain", "ir-x-ch2-poweramp-67e9", 10.0f, 0.0f },
        { "Hi-Gain Turbo", "ir-x-ch2-poweramp-67e9", 30.0f, 0.0f },
    };
    static const channels::Channels table = wherryChannels (entriesOf (std::begin (rows), std::end (rows)));
    return table;
}

const Product& product()
{
    // Built once, on the first call. The lambda starts from the shared fields and adds this amp's
    // own before the spec becomes const. It must come before record, which points at it.
    static const ProductSpec spec = [] {
        auto d = wherrySpec ("BrassLarkAmp", channels(), "BRASSLARK_ART_DIR", "Plains (GPU)");
        d.lightColour = juce::Colour (0xff3fe6f2);
        d.makeWorld = mars();
        d.markRing = juce::Colour (0xffee7a3c);
        d.markLook = { juce::Colour (0xffc29576), juce::Colour (0xff955e3e), 0.9f, 0.4f, juce::Colour (0xffd8d2ee) };
        return d;
    }();
    static const Product record = wherryProduct (spec);
    return record;
}
} // namespace brasslark

namespace tinfinch
{
const channels::Channels& channels()
{
    static const Row rows[] = {
        { "Clean", "revolt-clean-poweramp-bf62", 20.0f, 15.0f },
        { "Clean Turbo", "revolt-clean-poweramp-bf62", 30.0f, 30.0f },
        { "Crunch", "revolt-crunch-poweramp-73a7", 15.0f, 8.0f },
        { "Crunch Turbo", "revolt-crunch-poweramp-73a7", 30.0f, 30.0f },
        { "Hi-Gain", "revolt-lead-poweramp-f5dc", 10.0f, 0.0f },
        { "Hi-Gain Turbo", "revolt-lead-poweramp-f5dc", 30.0f, 0.0f },
    };
    static const channels::Channels table = brasslark::wherryChannels (entriesOf (std::begin (rows), std::end (rows)));
    return table;
}

const Product& product()
{
    static const ProductSpec spec = [] {
        auto d = wherrySpec ("TinFinchAmp", channels(), "TINFINCH_ART_DIR", "Ice (GPU)");
        d.lightColour = juce::Colour (0xff46e4ff);
        // Replaces the shared ink as a whole, so all seven values have to be given here.
        d.ink = { juce::Colour (0xff0b1018), juce::Colour (0xff030507), juce::Colour (0xff8f3507), juce::Colour (0x8cf0f6fc),
                  0.72f, juce::Colour (0x73000208), 0.7f };
        // Alpha 0 makes the shadow fully transparent, in place of the shared dark one.
        d.shadowColour = juce::Colour (0x00000000);
        d.makeWorld = brasslark::ice();
        d.markRing = juce::Colour (0xfff2f6ff);
        d.markLook = { juce::Colour (0xffe0e0e0), juce::Colour (0xffa4a4a4), 0.0f, 0.0f, juce::Colour (0xffe6e6e6) };
        d.emblemPicture = false;
        return d;
    }();
    static const Product record = wherryProduct (spec);
    return record;
}
} // namespace tinfinch

namespace copperwren
{
const channels::Channels& channels()
{
    // Static storage lets the lambda below use the rows without capturing them.
    static const Row rows[] = {
        { "Clean", "v4-copper-4ae0", 20.0f, 15.0f },
        { "Clean Turbo", "v4-copper-4ae0", 30.0f, 30.0f },
        { "Crunch", "v4-sheriff-ch1-82ab", 15.0f, 8.0f },
        { "Crunch Turbo", "v4-sheriff-ch1-82ab", 30.0f, 30.0f },
        { "Hi-Gain", "v4-kraken-ch1-f7fc", 10.0f, 0.0f },
        { "Hi-Gain Turbo", "v4-kraken-ch1-f7fc", 30.0f, 0.0f },
    };
    static const channels::Channels table = [] {
        auto built = brasslark::wherryChannels (entriesOf (std::begin (rows), std::end (rows)));
        // Set inside the lambda because the finished table is const. The other two amps keep the
        // default that Channels brings.
        built.boostLevelDefault = 0.0f;
        return built;
    }();
    return table;
}

const Product& product()
{
    static const ProductSpec spec = [] {
        auto d = wherrySpec ("CopperWrenAmp", channels(), "COPPERWREN_ART_DIR", "Titan (GPU)");
        d.lightColour = juce::Colour (0xfff2f6ff);
        d.makeWorld = brasslark::titan();
        // These three captions replace the ones that wherrySpec has just filled in.
        d.driveCaption = "GAIN";
        d.inputLabel = "IN";
        d.outputLabel = "OUT";
        d.markRing = juce::Colour (0xffd48a45);
        d.markLook = { juce::Colour (0xffa29fb0), juce::Colour (0xff5e5b6c), 0.8f, 0.28f, juce::Colour (0xffd8d2ee) };
        return d;
    }();
    static const Product record = wherryProduct (spec);
    return record;
}
} // namespace copperwren
} // namespace tonewell
