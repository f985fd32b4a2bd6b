/*
 * Pictures each channel of two amp consoles, with knobs and switches that follow made-up capture
 * packs. For each product a first processor is created just to learn its channels and their
 * captures, and a pack is written for each distinct capture. A second processor, created
 * afterwards, reads those packs, and its console is stepped through the channels. All of it works
 * in a temporary folder that environment variables point to for as long as the guard object lives,
 * so packs must not be written outside that scope.
 */
#include "devtools/ConsoleChannelGallery.h"

#include "console/ProductConsole.h"
#include "console/StandInFace.h"
#include "devices/DeviceLibrary.h"
#include "devtools/GalleryConsole.h"
#include "processor/AmpProcessor.h"
#include "products/Engine.h"
#include "products/ProductRegistry.h"

#include <cstdlib>
#include <map>

namespace tonewell::devtools
{
namespace
{
// Builds the JSON of one knob with two measured positions, 0 and 10. The first is flat, the second
// goes from 0 dB to the tilt at the other grid point. A tilt of -6 with default step 5 gives
// "default":"5" and an upper curve of [0,-6.0].
juce::String section (const juce::String& name, int defaultStep, float tilt)
{
    const auto top = juce::String (tilt, 1);
    return R"({"name":")" + name + R"(","sweep":10,"reference":"0","default":")" + juce::String (defaultStep)
         + R"(","grid":{"points":2},"positions":[{"value":"0","norm":0,"db":[0,0]},{"value":"10","norm":1,"db":[0,)" + top + "]}]}";
}

struct PackLook
{
    juce::StringArray knobs;
    // Bare JSON objects separated by commas, put between the brackets of the pack's controls list
    // as they are. Empty text means no switches.
    const char* controls;
};

// Handed out to captures in the order they first appear, starting over after the fourth.
const PackLook packLooks[] = {
    { { "Gain", "Bass", "Treble" },
      R"({"name":"Boost","role":"boost","values":["off","on"]},{"name":"Voice","values":["Warm","Flat","Cut"]})" },
    { { "Bass", "Treble" }, R"({"name":"Bright","values":["off","on"]})" },
    { { "Gain", "Bass", "Middle", "Treble", "Presence" }, R"({"name":"Gain","values":["1","2","3"]})" },
    { { "Gain", "Bass", "Low Mid", "High Mid", "Treble", "Presence" }, "" },
};

void writePack (const juce::String& product, const juce::String& rigId, const PackLook& look)
{
    juce::StringArray tone;
    // Tilts alternate, so neighbouring knobs differ: Gain +9 dB, Bass -6 dB, Treble +9 dB.
    for (int i = 0; i < look.knobs.size(); ++i)
        tone.add (section (look.knobs[i], 5, i % 2 == 0 ? 9.0f : -6.0f));
    const auto pack = device::DeviceLibrary::devicesFolder (product).getChildFile (rigId);
    pack.createDirectory();
    pack.getChildFile ("rig.json").replaceWithText (R"({"format":"toneset","rig_id":")" + rigId + R"(","name":")" + rigId
                                                    + R"(","chain":[{"kind":"nam","files":[{"file":"a.nam"}],"tone":[)"
                                                    + tone.joinIntoString (",") + R"(],"controls":[)" + look.controls + "]}]}");
}

// Gives null for an empty pointer as well as for a processor of another type.
AmpProcessor* ampOf (const std::unique_ptr<juce::AudioProcessor>& processor)
{
    return dynamic_cast<AmpProcessor*> (processor.get());
}

void shootChannels (std::vector<Shot>& shots, const juce::String& product)
{
    const auto* code = ampCodeOf (product);
    const auto places = face::StandInFace::placesFor (product);
    if (code == nullptr || ! places.has_value())
        return;
    // Must come before the processor below is created, since that one reads the packs.
    const auto looks = writeChannelPacks (product);
    auto processor = products::createForCode (code, juce::AudioProcessor::wrapperType_VST3);
    auto* amp = ampOf (processor);
    if (amp == nullptr || looks.empty())
        return;
    face::ProductConsole console (*amp, consoleArt (product), *places);
    console.setSize (1672, 941);
    const auto stem = "console-" + product.toLowerCase() + "-channel-";
    // Looks come back one for each channel and in channel order, so the same index serves both.
    // Names count from 1, as in console-mossdenamp-channel-1.
    for (int i = 0; i < (int) looks.size(); ++i)
    {
        console.chooseChannel (i);
        const auto& look = looks[(size_t) i];
        shots.push_back ({ stem + juce::String (i + 1),
                           product + " channel " + juce::String (i + 1) + " (" + look.channel + "): " + juce::String (look.knobs) + " knobs, "
                               + (look.switches ? "its switches" : "no switches"),
                           snapshot (console) });
    }
}
} // namespace

DataHome::DataHome (const juce::File& folder)
{
    for (const char* name : names)
    {
        const char* old = std::getenv (name);
        // Saved in the order of the names, which the destructor relies on to match them by index.
        // An unset variable is kept as no value, so it is removed again instead of being set to
        // empty text.
        previous.push_back (old != nullptr ? std::optional<juce::String> (old) : std::nullopt);
        setenv (name, folder.getFullPathName().toRawUTF8(), 1);
    }
}

DataHome::~DataHome()
{
    for (size_t i = 0; i < std::size (names); ++i)
    {
        if (previous[i].has_value())
            setenv (names[i], previous[i]->toRawUTF8(), 1);
        else
            unsetenv (names[i]);
    }
}

std::vector<ChannelLook> writeChannelPacks (const juce::String& product)
{
    const auto* code = ampCodeOf (product);
    if (code == nullptr)
        return {};
    // A processor tells the captures; the ones made after it read the packs written for them.
    auto first = products::createForCode (code, juce::AudioProcessor::wrapperType_VST3);
    auto* engine = ampOf (first) != nullptr ? dynamic_cast<channels::Engine*> (ampOf (first)->getEngine()) : nullptr;
    if (engine == nullptr)
        return {};
    // A copy, because the processor that owns the originals is destroyed on the next line.
    const auto entries = engine->rig.channels.entries;
    first.reset();
    // Channels of a pair share their capture, and so their pack: the pair's first look holds.
    std::map<std::string, size_t> lookOf;
    std::vector<ChannelLook> looks;
    for (const auto& entry : entries)
    {
        // The size is read before the insertion, so the first capture gets look 0, the next new
        // one 1, and a fifth wraps round to 0. A capture already known isn't inserted, and its
        // pack isn't written twice: captures x, x, y get looks 0, 0, 1.
        if (lookOf.emplace (entry.capture, lookOf.size() % std::size (packLooks)).second)
            writePack (product, entry.capture, packLooks[lookOf[entry.capture]]);
        const auto& look = packLooks[lookOf[entry.capture]];
        // The first character is zero just when the controls text is empty, so this tells whether
        // the look has switches.
        looks.push_back ({ entry.name, look.knobs.size(), *look.controls != 0 });
    }
    return looks;
}

void consoleChannelStates (std::vector<Shot>& shots)
{
    const auto temp = juce::File::createTempFile ("gallery-channels");
    temp.createDirectory();
    {
        // The inner scope puts the variables back before the folder they point to is deleted.
        const DataHome home (temp);
        for (const char* product : { "MossdenAmp", "BrassLarkAmp" })
            shootChannels (shots, product);
    }
    temp.deleteRecursively();
}
} // namespace tonewell::devtools
