/*
 * Takes pictures of the amp panel's controls by building small devices on disk and playing them
 * through real processors. The helpers write rigs and captures as JSON into the rig's Devices
 * folder; a processor is then started, a device picked by title and silence run until it has had
 * time to load, after which short-lived panels are drawn at several widths. Menus are caught
 * through a global hook instead of being opened. Folder contents and processors depend on each
 * other, so files are written before the processor that should find them is built, and the
 * gallery's devices are deleted at the end.
 */
#include "devtools/AmpStationGallery.h"

#include "devices/CapturedBlock.h"
#include "devices/DeviceLibrary.h"
#include "devtools/BassTestProduct.h"
#include "devtools/MenuPicture.h"
#include "editor/UiText.h"
#include "panels/CapturedBlockPanel.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "products/QorbWriter.h"

#include <nlohmann/json.hpp>

namespace tonewell::devtools
{
namespace
{
using nlohmann::json;

// Returns the JSON text of a Linear model in which one of 8 weights is non-zero: lag 3 and gain
// 0.6 give 0, 0, 0, 0.6, 0, 0, 0, 0. The lag has to lie in 0 to 7, as it indexes the weights
// unchecked. Different lags give the captures of one device different contents.
std::string linear (int lag, float gain, std::optional<double> loudness = {})
{
    std::vector<float> weights (8, 0.0f);
    weights[(size_t) lag] = gain;
    json model = { { "version", "0.5.4" }, { "architecture", "Linear" }, { "sample_rate", 48000 },
                   { "config", { { "receptive_field", 8 }, { "bias", false } } }, { "weights", weights } };
    // Without a loudness the metadata key is left out altogether, which is what makes the panel
    // report a missing tag; a 0 would still be a tag.
    if (loudness)
        model["metadata"] = { { "loudness", *loudness } };
    return model.dump();
}

// The stage comes in by value because the fields shared by the gallery's rigs are added to it
// here, replacing any the caller set under the same keys. The name becomes rig name, rig_id and
// gear model at once, and it must be the title later given to playing.
void writeRig (const juce::File& folder, const std::string& name, json stage)
{
    stage["kind"] = "nam";
    stage["slot"] = "amp";
    stage["gear"] = { { "make", "Brightwell" }, { "model", name } };
    const json rig = { { "format", "toneset" }, { "name", name }, { "rig_id", name }, { "chain", { stage } } };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

// A packed device whose capture carries a loudness tag, with a gain dial of two captures.
void writeTaggedPack (const juce::File& devices)
{
    const auto folder = devices.getChildFile ("Tagged Lead");
    folder.getChildFile ("models").createDirectory();
    json files = json::array();
    // Gives two captures: low with lag 0 for Drive 0, and high with lag 3 for Drive 10.
    for (const auto& [file, lag, drive] : { std::tuple { "low", 0, "0" }, std::tuple { "high", 3, "10" } })
    {
        const auto text = linear (lag, 0.6f, -18.0);
        // Only the packed form reaches the disk; the model text stays in memory.
        const auto bytes = qorb::pack (text.data(), text.size(), {});
        folder.getChildFile (juce::String ("models/") + file + ".qorb").replaceWithData (bytes.data(), bytes.size());
        files.push_back ({ { "file", std::string ("models/") + file + ".qorb" }, { "settings", { { "Drive", drive } } } });
    }
    // The control's values have to be spelled like the Drive settings of the files above, since
    // those strings tie a capture to a dial position. The additional braces around the control
    // make the JSON a list with one object in it.
    writeRig (folder, "Tagged Lead", { { "circuit", "tube: 3" },
                                       { "controls", { { { "name", "Drive" }, { "role", "gain" }, { "sweep", 10 }, { "values", { "0", "10" } } } } },
                                       { "files", files } });
}

// A device without a loudness tag, with two on/off selectors of its own and a switch-like tone.
void writeRawPack (const juce::File& devices)
{
    const auto folder = devices.getChildFile ("Raw Bass");
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/amp.nam").replaceWithText (linear (1, 0.5f));
    // Two modes times two bright settings make four entries, all naming the same model. The
    // selectors thus have a capture for each combination, though switching them picks no different
    // sound.
    json files = json::array();
    for (const char* mode : { "OFF", "ON" })
        for (const char* bright : { "OFF", "ON" })
            files.push_back ({ { "file", "models/amp.nam" }, { "settings", { { "Mode", mode }, { "Bright", bright } } } });
    // The two positions of Deep differ in gain alone: 0 dB when off, 6 dB when on, both at 100 Hz.
    // Deep is a tone section and not a control, so it needs no captures of its own.
    auto shelf = [] (double db) { return json { { "type", "low_shelf" }, { "hz", 100.0 }, { "q", 0.7 }, { "gain_db", db } }; };
    const json deep = { { "name", "Deep" }, { "sweep", 0 }, { "reference", "off" }, { "grid", { { "points", 1 } } },
                        { "positions", { { { "value", "off" }, { "sections", { shelf (0.0) } } },
                                         { { "value", "on" }, { "sections", { shelf (6.0) } } } } } };
    writeRig (folder, "Raw Bass", { { "circuit", "fet: 2" },
                                    { "controls", { { { "name", "Mode" }, { "values", { "OFF", "ON" } } }, { { "name", "Bright" }, { "values", { "OFF", "ON" } } } } },
                                    { "files", files },
                                    { "tone", { deep } } });
}

// Has the signature of the extendLayout hook, so a product record can point to it. The shared bass
// parameters come first; the blend amount (0 to 1, default 0.8) and its frequency (80 to 250 Hz,
// default 150) are added here because addBassParameters lacks them.
void addBassWithBlend (const Product& product, juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    addBassParameters (product, layout);
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "amp_blend_wet", 1 }, "Blend",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.8f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "amp_blend_hz", 1 }, "Blend Hz",
                                                             juce::NormalisableRange<float> (80.0f, 250.0f), 150.0f));
}

// The rig marked bass with its blend, reading the rig's device folder.
const Product& bassRig()
{
    static const Product record = [] {
        // The copy keeps the rig's name, unlike bassProduct, which sets its own. That is how a
        // bass processor comes to find the packs written into the rig's folder.
        Product p = rigProduct();
        p.isBass = 1;
        p.extendLayout = addBassWithBlend;
        return p;
    }();
    return record;
}

// A processor playing the named pack, its loads done.
std::unique_ptr<AmpProcessor> playing (const Product& product, const juce::String& title)
{
    // The processor comes back prepared and running; callers here release its resources before
    // they let it go.
    auto processor = std::make_unique<AmpProcessor> (product);
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    processor->timerCallback();
    const auto& packs = processor->getCapturedBlock().packs;
    // If no title matches, nothing is selected and the processor stays with what it started with.
    // The shots without an installed capture rely on that.
    for (int i = 0; i < packs.size(); ++i)
        if (packs.getReference (i).title == title)
            CapturedBlockPanel::selectChannel (*processor, i);
    juce::AudioBuffer<float> quiet (2, 256);
    juce::MidiBuffer midi;
    // Sixty blocks are 0.32 s of silence. The timer callback and about 5 ms of message loop after
    // each block let loading move forward, since no other code drives them here.
    for (int i = 0; i < 60; ++i)
    {
        quiet.clear();
        processor->processBlock (quiet, midi);
        processor->timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return processor;
}

// A one-capture device in a folder of the user's Devices folder: a submenu of the device menu.
void writeFolderPack (const juce::File& devices)
{
    const auto folder = devices.getChildFile ("Boutique").getChildFile ("Kite Drive");
    // Creates the missing parent folders too, so this one call makes Boutique, Kite Drive and
    // models.
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/amp.nam").replaceWithText (linear (4, 0.7f));
    // The innermost braces make a key and value, the next ones an object and the outer ones the
    // list around it. Dropping a level would change the JSON's shape.
    writeRig (folder, "Kite Drive", { { "files", { { { "file", "models/amp.nam" } } } } });
}

// The device menu and the BOOST OUTPUT menu of the panel, caught instead of opened.
void shootMenus (std::vector<Shot>& shots, AmpProcessor& processor)
{
    CapturedBlockPanel panel (processor, processor.getCapturedBlock(), "Amp", "preamp", 0, processor.getPostEqTap(), processor.getPreEqTap());
    panel.setBounds (0, 0, 900, 300);
    juce::PopupMenu caught;
    // The hook copies the menu, as it gets only a reference. It also holds a reference to the
    // local variable, so it must be taken out before this function returns.
    setMenuHook ([&caught] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) { caught = menu; });
    auto picture = [&caught, &shots] (const juce::String& name, const juce::String& caption) {
        MenuPicture menu (caught);
        shots.push_back ({ name, caption, menu.createComponentSnapshot (menu.getLocalBounds(), true, 1.0f) });
        // Emptied after each shot, so a menu that never reached the hook would show up as an empty
        // picture and not as a repeat of the one before.
        caught = {};
    };
    panel.showDeviceMenu();
    picture ("amp-station-device-menu", "AMP station: the device menu, the user's devices and a folder, the playing one ticked");
    panel.showBoostMenu();
    picture ("amp-station-boost-menu", "AMP station: the BOOST OUTPUT menu from the key's latch section, +3 dB ticked");
    setMenuHook (nullptr);
}

// Builds a fresh panel for every shot, so no view or layout carries over; what the shots share is
// the state of the processor, such as its parameters.
void shoot (std::vector<Shot>& shots, AmpProcessor& processor, int width, const juce::String& name, const juce::String& caption,
            bool eqRowOnTop = false)
{
    CapturedBlockPanel panel (processor, processor.getCapturedBlock(), "Amp", "preamp", 0, processor.getPostEqTap(), processor.getPreEqTap());
    // Set before setBounds, because that call lays the panel out and the flag decides where the EQ
    // row goes.
    panel.eqRowOnTop = eqRowOnTop;
    panel.setBounds (0, 0, width, 300);
    shots.push_back ({ name, caption, snapshot (panel) });
}

// The panel's device menu, caught instead of opened.
void shootDeviceMenu (std::vector<Shot>& shots, AmpProcessor& processor, const juce::String& name, const juce::String& caption)
{
    CapturedBlockPanel panel (processor, processor.getCapturedBlock(), "Amp", "preamp", 0, processor.getPostEqTap(), processor.getPreEqTap());
    panel.setBounds (0, 0, 900, 300);
    juce::PopupMenu caught;
    setMenuHook ([&caught] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) { caught = menu; });
    panel.showDeviceMenu();
    // The menu has been copied by now, so the hook can go before the picture is drawn.
    setMenuHook (nullptr);
    MenuPicture menu (caught);
    shots.push_back ({ name, caption, menu.createComponentSnapshot (menu.getLocalBounds(), true, 1.0f) });
}

// A first start with no capture installed: the block and its device menu say how to add one.
void shootFirstStart (std::vector<Shot>& shots, const juce::File& devices)
{
    // The whole Devices folder is moved to a sibling for the time of these shots and moved back at
    // the end, so both processors below start without the installed devices.
    const auto aside = devices.getSiblingFile ("Devices (gallery aside)");
    aside.deleteRecursively();
    devices.moveFileTo (aside);
    {
        auto processor = playing (rigProduct(), {});
        shoot (shots, *processor, 900, "amp-station-first-start",
               "AMP station at a first start with no capture installed: how to add captures, which files and where");
        shoot (shots, *processor, 520, "amp-station-first-start-narrow", "The same, 520 px wide");
        shootDeviceMenu (shots, *processor, "amp-station-first-start-menu",
                         "AMP station's device menu with no capture installed: the hint and the folder");
        processor->releaseResources();
    }
    {
        // 2000 bytes of noise under a capture's name: not listed, and the menu says why.
        devices.createDirectory();
        juce::MemoryBlock noise (2000);
        // The fixed seed gives the same bytes in every run, which keeps the picture repeatable.
        juce::Random random (49);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        devices.getChildFile ("broken.nam").replaceWithData (noise.getData(), noise.getSize());
        // Built after the broken file is written, so the file is there when this processor looks
        // for devices.
        auto processor = playing (rigProduct(), {});
        shootDeviceMenu (shots, *processor, "amp-station-left-out-menu",
                         "AMP station's device menu with only a damaged capture file in the Devices folder: the hint, "
                         "and the file left out with why");
        processor->releaseResources();
    }
    // Removes the folder that held the broken file, so that the one set aside can take its old
    // name again.
    devices.deleteRecursively();
    aside.moveFileTo (devices);
}
} // namespace

void ampStationControlStates (std::vector<Shot>& shots)
{
    const auto devices = device::DeviceLibrary::devicesFolder (productName (rigProduct()));
    devices.createDirectory();
    shootFirstStart (shots, devices);
    // The folder was moved away and back in between; this makes sure it exists before the packs
    // are written.
    devices.createDirectory();
    writeTaggedPack (devices);
    writeRawPack (devices);
    writeFolderPack (devices);
    {
        auto processor = playing (rigProduct(), "Tagged Lead");
        shootMenus (shots, *processor);
        // The value is normalised, so 1 switches SMOOTH on and 0 switches it off. It stays in the
        // processor, which is why the next panel shows it and why it is turned off before the STEP
        // shot.
        processor->getParameterTree().getParameter ("preamp_smooth")->setValueNotifyingHost (1.0f);
        shoot (shots, *processor, 900, "amp-station-smooth-tagged",
               "AMP station: SMOOTH on under the dial, the capture's loudness tag in the header");
        processor->getParameterTree().getParameter ("preamp_smooth")->setValueNotifyingHost (0.0f);
        shoot (shots, *processor, 900, "amp-station-step", "AMP station: SMOOTH off (STEP), the dial lands on the captures");
        shoot (shots, *processor, 900, "amp-station-eq-row-on-top", "AMP station with the EQ row above the picture", true);
        processor->releaseResources();
    }
    {
        auto processor = playing (rigProduct(), "Raw Bass");
        shoot (shots, *processor, 900, "amp-station-raw-full", "AMP station: a capture without a loudness tag, said in full");
        // Same processor and device as the shot before; the width alone makes the tag shorter.
        shoot (shots, *processor, 380, "amp-station-raw-short", "AMP station 380 px wide: the missing tag shortened to RAW");
        processor->releaseResources();
    }
    {
        // Plays the same pack as the block above, so what differs in this picture comes from the
        // product record and not from the device.
        auto processor = playing (bassRig(), "Raw Bass");
        shoot (shots, *processor, 900, "amp-station-bass-blend",
               "Bass AMP station: BLEND rail beside the dial, MODE on the lever, BRIGHT and DEEP in the EQ row under STR and STYL");
        processor->releaseResources();
    }
    {
        // A user's own capture file, loose in the folder: no make or model, still a device.
        devices.getChildFile ("My Capture.nam").replaceWithText (linear (2, 0.5f));
        // A loose file has no rig.json to name it, so it is looked up by its file name without the
        // extension.
        auto processor = playing (rigProduct(), "My Capture");
        shoot (shots, *processor, 900, "amp-station-own-capture",
               "AMP station playing a loose capture file of the user's: no make or model, the dial and SMOOTH still there");
        processor->releaseResources();
        devices.getChildFile ("My Capture.nam").deleteFile();
    }
    // Each processor above was destroyed at the end of its own block, so none is left playing from
    // these folders.
    devices.getChildFile ("Tagged Lead").deleteRecursively();
    devices.getChildFile ("Raw Bass").deleteRecursively();
    devices.getChildFile ("Boutique").deleteRecursively();
}
} // namespace tonewell::devtools
