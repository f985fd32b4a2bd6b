// The AMP station over a running rig processor: device packs written by the test, chosen
// from the panel's menus and channel lever, heard through the whole processor.
#include "../processor/RigProcessorRun.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"
#include "editor/CachedFlag.h"
#include "panels/CapturedBlockPanel.h"
#include "devices/BandSet.h"
#include "devices/CapturedBlock.h"
#include "products/QorbWriter.h"
#include "devtools/BassTestProduct.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace tw = tonewell;

namespace
{
using tw::CapturedBlockPanel;
using tw::test::largestDifference;
using tw::test::play;
using tw::test::setPlain;

// A Linear capture that carries its loudness in its metadata.
std::string taggedCapture (int lag, float gain, double loudness)
{
    auto model = nlohmann::json::parse (tw::test::linearCapture (lag, gain, 32));
    model["metadata"] = { { "loudness", loudness } };
    return model.dump();
}

// A pack folder whose rig is one Linear capture, grouped into a device by `family`. A packed
// pack holds its capture as a QORB container, the form shipped packs use.
void writeDevicePack (const juce::File& devices, const juce::String& name, const juce::String& family, const std::string& capture,
                      bool packed = false)
{
    const auto folder = devices.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    const std::string member = packed ? "models/amp.qorb" : "models/amp.nam";
    if (packed)
    {
        const auto bytes = qorb::pack (capture.data(), capture.size(), {});
        ASSERT_FALSE (bytes.empty());
        folder.getChildFile (member).replaceWithData (bytes.data(), bytes.size());
    }
    else
        folder.getChildFile (member).replaceWithText (capture);
    nlohmann::json stage = { { "kind", "nam" },
                             { "slot", "amp" },
                             { "circuit", "tube: 2, bjt, fet: 0" },
                             { "gear", { { "make", "Brightwell" }, { "model", name.toStdString() } } },
                             { "files", { { { "file", member } } } } };
    nlohmann::json rig = { { "format", "toneset" }, { "name", name.toStdString() }, { "rig_id", name.toStdString() },
                           { "chain", { stage } } };
    if (family.isNotEmpty())
        rig["family_id"] = family.toStdString();
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

// A device whose first selector is its own three-way boost.
void writeBoostedPack (const juce::File& devices)
{
    const auto folder = devices.getChildFile ("Boosted");
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/amp.nam").replaceWithText (tw::test::linearCapture (0, 0.4f, 32));
    nlohmann::json files = nlohmann::json::array();
    for (const char* v : { "low", "off", "high" })
        for (const char* g : { "2", "5", "8" })
            files.push_back ({ { "file", "models/amp.nam" }, { "settings", { { "Drive", g }, { "Boost", v } } } });
    const nlohmann::json controls = { { { "name", "Drive" }, { "role", "gain" }, { "values", { "2", "5", "8" } } },
                                      { { "name", "Boost" }, { "role", "boost" }, { "values", { "low", "off", "high" } } } };
    const nlohmann::json stage = { { "kind", "nam" },
                                   { "slot", "amp" },
                                   { "controls", controls },
                                   { "files", files } };
    const nlohmann::json rig = { { "format", "toneset" }, { "name", "Boosted" }, { "rig_id", "Boosted" }, { "chain", { stage } } };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

// A device with two selectors of its own (a voice that picks the capture and an on/off
// mode) and a switch-like tone section.
void writeSwitchedPack (const juce::File& devices)
{
    const auto folder = devices.getChildFile ("Switched");
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/dark.nam").replaceWithText (tw::test::linearCapture (6, 0.5f, 32));
    folder.getChildFile ("models/bright.nam").replaceWithText (tw::test::linearCapture (7, -0.4f, 32));
    nlohmann::json files = nlohmann::json::array();
    for (const char* voice : { "dark", "bright" })
        for (const char* mode : { "OFF", "ON" })
            files.push_back ({ { "file", std::string ("models/") + voice + ".nam" }, { "settings", { { "Voice", voice }, { "Mode", mode } } } });
    const nlohmann::json controls = { { { "name", "Voice" }, { "values", { "dark", "bright" } } },
                                      { { "name", "Mode" }, { "values", { "OFF", "ON" } } } };
    auto shelf = [] (double db) { return nlohmann::json { { "type", "low_shelf" }, { "hz", 100.0 }, { "q", 0.7 }, { "gain_db", db } }; };
    const nlohmann::json deep = { { "name", "Deep" },
                                  { "sweep", 0 },
                                  { "reference", "off" },
                                  { "grid", { { "points", 1 } } },
                                  { "positions",
                                    { { { "value", "off" }, { "sections", { shelf (0.0) } } },
                                      { { "value", "on" }, { "sections", { shelf (6.0) } } } } } };
    const nlohmann::json stage = { { "kind", "nam" },
                                   { "slot", "amp" },
                                   { "gear", { { "make", "Brightwell" }, { "model", "Switched" } } },
                                   { "controls", controls },
                                   { "files", files },
                                   { "tone", { deep } } };
    const nlohmann::json rig = { { "format", "toneset" }, { "name", "Switched" }, { "rig_id", "Switched" }, { "chain", { stage } } };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

// A device captured at two gain positions that sound apart (the second one later), packed.
void writeDialedPack (const juce::File& devices)
{
    const auto folder = devices.getChildFile ("Dialed");
    folder.getChildFile ("models").createDirectory();
    for (const auto& [file, lag] : { std::pair { "low", 0 }, std::pair { "high", 6 } })
    {
        const auto text = tw::test::linearCapture (lag, 0.5f, 32);
        const auto bytes = qorb::pack (text.data(), text.size(), {});
        folder.getChildFile (juce::String ("models/") + file + ".qorb").replaceWithData (bytes.data(), bytes.size());
    }
    const nlohmann::json files = { { { "file", "models/low.qorb" }, { "settings", { { "Drive", "0" } } } },
                                   { { "file", "models/high.qorb" }, { "settings", { { "Drive", "10" } } } } };
    const nlohmann::json controls = { { { "name", "Drive" }, { "role", "gain" }, { "sweep", 10 }, { "values", { "0", "10" } } } };
    const nlohmann::json stage = { { "kind", "nam" },
                                   { "slot", "amp" },
                                   { "gear", { { "make", "Brightwell" }, { "model", "Dialed" } } },
                                   { "controls", controls },
                                   { "files", files } };
    const nlohmann::json rig = { { "format", "toneset" }, { "name", "Dialed" }, { "rig_id", "Dialed" }, { "chain", { stage } } };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

// A device with tone controls of its own: a treble shelf, a mid band and the knob that moves
// the mid band's frequency.
void writeTonedPack (const juce::File& devices)
{
    const auto folder = devices.getChildFile ("Toned");
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/amp.nam").replaceWithText (tw::test::linearCapture (0, 0.5f, 32));
    const nlohmann::json treble = { { "name", "treble" }, { "sweep", 10 }, { "reference", "5" }, { "default", "7" },
                                    { "sections", { { { "type", "high_shelf" }, { "hz", 3000.0 }, { "q", 0.7 }, { "range_db", { -12.0, 12.0 } } } } } };
    const nlohmann::json mid = { { "name", "mid" }, { "sweep", 4 }, { "reference", "2" }, { "default", "1" },
                                 { "sections", { { { "type", "bell" }, { "hz", 500.0 }, { "q", 1.0 }, { "range_db", { -6.0, 6.0 } }, { "hz_by", "freq" } } } } };
    const nlohmann::json freq = { { "name", "freq" }, { "sweep", 4 }, { "reference", "2" },
                                  { "positions", { { { "value", "0" }, { "norm", 0.0 }, { "hz", 250.0 } },
                                                   { { "value", "2" }, { "norm", 0.5 }, { "hz", 500.0 } },
                                                   { { "value", "4" }, { "norm", 1.0 }, { "hz", 1000.0 } } } } };
    const nlohmann::json stage = { { "kind", "nam" },
                                   { "slot", "amp" },
                                   { "gear", { { "make", "Brightwell" }, { "model", "Toned" } } },
                                   { "files", { { { "file", "models/amp.nam" } } } },
                                   { "tone", { treble, mid, freq } } };
    const nlohmann::json rig = { { "format", "toneset" }, { "name", "Toned" }, { "rig_id", "Toned" }, { "chain", { stage } } };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

// Two devices of two channels each, and a single-channel one.
void writePacks (const juce::File& devices)
{
    writeDevicePack (devices, "Twin Clean", "Twin", tw::test::linearCapture (0, 0.5f, 32));
    writeDevicePack (devices, "Twin Lead", "Twin", tw::test::linearCapture (5, -0.25f, 32));
    writeDevicePack (devices, "Vox Normal", "Vox", tw::test::linearCapture (2, 0.8f, 32));
    writeDevicePack (devices, "Vox Bright", "Vox", tw::test::linearCapture (3, 0.3f, 32));
    writeDevicePack (devices, "Solo", {}, taggedCapture (1, 0.6f, -18.0), true);
    writeDevicePack (devices, "Wrecked", {}, "{ \"architecture\": \"Linear\", \"weights\": 7 }");
    writeBoostedPack (devices);
    writeSwitchedPack (devices);
    writeDialedPack (devices);
    writeTonedPack (devices);
    const auto boutique = devices.getChildFile ("Boutique");
    boutique.createDirectory();
    writeDevicePack (boutique, "Kite", {}, tw::test::linearCapture (4, 0.7f, 32));
}

std::unique_ptr<tw::AmpProcessor> makeProcessor()
{
    tw::test::writePacksOnce (writePacks);
    auto p = tw::test::ampOnlyRig (256);
    p->timerCallback(); // the first tick reads the library
    return p;
}

std::unique_ptr<CapturedBlockPanel> makePanel (tw::AmpProcessor& p)
{
    auto panel = std::make_unique<CapturedBlockPanel> (p, p.getCapturedBlock(), "Amp", "preamp", 0, p.getPostEqTap(), p.getPreEqTap());
    panel->setBounds (0, 0, 900, 300);
    return panel;
}

void settle (tw::AmpProcessor& p)
{
    ASSERT_TRUE (tw::test::settle (p, { true, 30 }));
}

std::vector<float> noise()
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> d (-0.1f, 0.1f);
    std::vector<float> x (12000);
    for (auto& v : x)
        v = d (random);
    return x;
}

float plain (tw::AmpProcessor& p, const char* id)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// Catches the next menu the panel shows instead of opening it.
struct MenuCatcher
{
    MenuCatcher()
    {
        tw::setMenuHook ([this] (const juce::PopupMenu& m, const juce::PopupMenu::Options&, std::function<void (int)> cb) {
            menu = m;
            callback = std::move (cb);
            ++shown;
        });
    }
    ~MenuCatcher() { tw::setMenuHook ({}); }

    // Items by text (a submenu's items follow it), with their ids and ticks.
    std::vector<std::tuple<juce::String, int, bool>> items() const
    {
        std::vector<std::tuple<juce::String, int, bool>> out;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            out.emplace_back (item.isSeparator ? "--" : item.text, item.itemID, item.isTicked);
        }
        return out;
    }
    int idOf (const juce::String& text) const
    {
        for (const auto& [t, id, ticked] : items())
            if (t == text)
                return id;
        ADD_FAILURE() << "no item " << text;
        return 0;
    }

    juce::PopupMenu menu;
    std::function<void (int)> callback;
    int shown = 0;
};

int packIndex (tw::AmpProcessor& p, const juce::String& title)
{
    return tw::test::indexOf (p, title);
}
} // namespace

TEST (AmpStation, CircuitTokensGiveTheDeviceParts)
{
    using Part = CapturedBlockPanel::CircuitPart;
    struct Case
    {
        const char* text;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        { "tube: 2, bjt, fet: 0, valve: 3, ic: 20", { { 1, 2 }, { 2, 1 }, { 6, 12 } } },
        { " NPN : 4 ,, Transformer, tape:x", { { 2, 4 }, { 7, 1 } } },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CapturedBlockPanel::circuitParts (c.text), c.parts) << c.text;
}

TEST (AmpStation, ShowsTheSelectedDeviceAndItsChannels)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Twin Lead"));
    settle (*p);
    auto panel = makePanel (*p);

    EXPECT_EQ (panel->getDeviceTitle(), "Brightwell Twin Lead");
    EXPECT_EQ (panel->getCircuit(), (std::vector<CapturedBlockPanel::CircuitPart> { { 1, 2 }, { 2, 1 } }));
    ASSERT_EQ (panel->getDeviceSelector().items.size(), 1u);
    EXPECT_EQ (panel->getDeviceSelector().items[0].name, "Twin");
    ASSERT_NE (panel->getChannelLever(), nullptr);
    EXPECT_EQ (panel->getChannelLever()->names.joinIntoString ("|"), "Twin Clean|Twin Lead");
    EXPECT_EQ (panel->getChannelLever()->selected, 1);
    EXPECT_TRUE (panel->showsBoost());

    // A single-channel device has no lever.
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    panel->refreshDevice();
    EXPECT_EQ (panel->getChannelLever(), nullptr);
    EXPECT_EQ (panel->getDeviceTitle(), "Brightwell Solo");

    // A host or preset choosing the device: the processor's tick selects it, the panel follows.
    setPlain (*p, "preamp_device", (float) packIndex (*p, "Vox Bright"));
    settle (*p);
    panel->tick();
    EXPECT_EQ (panel->getDeviceTitle(), "Brightwell Vox Bright");
    ASSERT_NE (panel->getChannelLever(), nullptr);
    EXPECT_EQ (panel->getChannelLever()->selected, panel->getChannelLever()->names.indexOf ("Vox Bright"));
}

// Each channel keeps its settings: A -> B -> A -> B gives every channel's values back and
// the output of its own capture; a saved and restored state keeps the memory.
TEST (AmpStation, ChannelMemoryThroughTheProcessor)
{
    auto p = makeProcessor();
    const int a = packIndex (*p, "Twin Clean"), b = packIndex (*p, "Twin Lead");
    auto panel = makePanel (*p);
    CapturedBlockPanel::selectChannel (*p, a);
    settle (*p);
    auto channels = p->getParameterTree().state.getChildWithName ("AmpChannels");
    const int firstTurn = (int) channels.getProperty ("turn", 0);
    const auto input = noise();
    setPlain (*p, "preamp_gain", 7.0f);
    setPlain (*p, "preamp_meas2", 0.9f);
    settle (*p); // the timer hands the settings to the rig
    play (*p, input);
    const auto heardA = play (*p, input);

    ASSERT_NE (panel->getChannelLever(), nullptr);
    panel->getChannelLever()->onChannel (1); // to B, as the lever asks
    settle (*p);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Twin Lead");
    EXPECT_NEAR (plain (*p, "preamp_meas2"), 0.5f, 1e-3f); // a first visit starts in the middle
    setPlain (*p, "preamp_gain", 3.0f);
    settle (*p);
    play (*p, input);
    const auto heardB = play (*p, input);
    EXPECT_GT (largestDifference (heardA, heardB), 0.01f);

    struct Step
    {
        int pack;
        float gain;
        const std::vector<float>& heard;
    };
    for (const auto& step : { Step { a, 7.0f, heardA }, Step { b, 3.0f, heardB }, Step { a, 7.0f, heardA } })
    {
        ASSERT_TRUE (CapturedBlockPanel::selectChannel (*p, step.pack));
        panel->refreshDevice();
        settle (*p);
        EXPECT_NEAR (plain (*p, "preamp_gain"), step.gain, 1e-3f);
        play (*p, input);
        EXPECT_LT (largestDifference (play (*p, input), step.heard), 1e-5f);
    }
    // Choosing the channel that is already selected does nothing.
    EXPECT_FALSE (CapturedBlockPanel::selectChannel (*p, a));

    // Four channels left: A, B, A, B's turns count on from the first choice.
    EXPECT_EQ ((int) channels.getProperty ("turn"), firstTurn + 4);
    EXPECT_EQ ((int) CapturedBlockPanel::channelMemoryNode (channels, "Twin Lead", false).getProperty ("turn"), firstTurn + 4);
    EXPECT_EQ ((int) CapturedBlockPanel::channelMemoryNode (channels, "Twin Clean", false).getProperty ("turn"), firstTurn + 3);

    // Saved and restored into a new processor: B still has its gain, and the device opens
    // on the channel left most recently.
    juce::MemoryBlock saved;
    p->getStateInformation (saved);
    panel.reset();
    p.reset();
    auto q = makeProcessor();
    q->setStateInformation (saved.getData(), (int) saved.getSize());
    settle (*q);
    auto restored = makePanel (*q);
    const auto tree = tw::device::DeviceLibrary::buildFolders (q->getCapturedBlock().packs);
    const auto* twin = CapturedBlockPanel::findDeviceEntry (tree, b);
    ASSERT_NE (twin, nullptr);
    EXPECT_EQ (CapturedBlockPanel::defaultChannel (*q, *twin), b);
    ASSERT_TRUE (CapturedBlockPanel::selectChannel (*q, b));
    settle (*q);
    EXPECT_NEAR (plain (*q, "preamp_gain"), 3.0f, 1e-3f);
    EXPECT_EQ (q->getCapturedBlock().selectedName, "Twin Lead");

    // Back and forth after the restart: each channel's settings and sound come back.
    for (const auto& step : { Step { a, 7.0f, heardA }, Step { b, 3.0f, heardB }, Step { a, 7.0f, heardA } })
    {
        ASSERT_TRUE (CapturedBlockPanel::selectChannel (*q, step.pack));
        restored->refreshDevice();
        settle (*q);
        EXPECT_NEAR (plain (*q, "preamp_gain"), step.gain, 1e-3f);
        play (*q, input);
        EXPECT_LT (largestDifference (play (*q, input), step.heard), 1e-5f);
    }
}

// A pack is remembered under its id, or under "name:" and its display name when it has none
// (two such packs of one name share a memory); a device never left opens on the pack with
// the preferred id, else on its first.
TEST (AmpStation, ChannelKeysAndTheChannelADeviceOpensOn)
{
    auto pack = [] (const char* id, const char* title, const char* name) {
        tw::device::DeviceLibrary::Pack p;
        p.rigId = id;
        p.title = title;
        p.name = name;
        return p;
    };
    struct Case
    {
        tw::device::DeviceLibrary::Pack pack;
        const char* key;
    };
    for (const auto& c : { Case { pack ("ir-1", "Lead", "Alias"), "ir-1" }, Case { pack ("", "Lead", "Alias"), "name:Lead" },
                           Case { pack ("", "", "Alias"), "name:Alias" } })
        EXPECT_EQ (CapturedBlockPanel::deviceKey (c.pack), c.key);
    juce::ValueTree channels ("AmpChannels");
    const auto first = CapturedBlockPanel::channelMemoryNode (channels, CapturedBlockPanel::deviceKey (pack ("", "Lead", "a")), true);
    EXPECT_EQ (CapturedBlockPanel::channelMemoryNode (channels, CapturedBlockPanel::deviceKey (pack ("", "Lead", "b")), true), first);
    EXPECT_EQ (channels.getNumChildren(), 1);

    auto p = makeProcessor();
    const int a = packIndex (*p, "Twin Clean"), b = packIndex (*p, "Twin Lead");
    ASSERT_FALSE (p->getParameterTree().state.getChildWithName ("AmpChannels").isValid());
    const CapturedBlockPanel::Entry twin { "Twin", { a, b }, { "Twin Clean", "Twin Lead" } };
    EXPECT_EQ (CapturedBlockPanel::defaultChannel (*p, twin), a);
    auto& packs = p->getCapturedBlock().packs;
    const auto id = packs.getReference (b).rigId;
    packs.getReference (b).rigId = "ir-x-ch2-poweramp-67e9";
    EXPECT_EQ (CapturedBlockPanel::defaultChannel (*p, twin), b);
    packs.getReference (b).rigId = id;
    EXPECT_EQ (CapturedBlockPanel::defaultChannel (*p, CapturedBlockPanel::Entry {}), -1);
}

// The device menu lists the devices with their remembered channel and switches what plays.
TEST (AmpStation, DeviceMenuSwitchesTheAmpHeard)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    settle (*p);
    auto panel = makePanel (*p);
    const auto input = noise();
    play (*p, input);
    const auto heardSolo = play (*p, input);

    MenuCatcher catcher;
    panel->showDeviceMenu();
    ASSERT_EQ (catcher.shown, 1);
    // Loose packs are the user's devices; a folder of packs is a submenu after a separator.
    auto shownItems = [&catcher] {
        std::vector<std::pair<juce::String, bool>> shown;
        for (const auto& [text, id, ticked] : catcher.items())
            if (id != tw::onfirst::onItemId)
                shown.emplace_back (text, ticked);
        return shown;
    };
    using Shown = std::vector<std::pair<juce::String, bool>>;
    EXPECT_EQ (shownItems(), (Shown { { "--", false }, { "Boosted", false }, { "Dialed", false }, { "Solo", true }, { "Switched", false }, { "Toned", false },
                                      { "Twin", false }, { "Vox", false }, { "Wrecked", false }, { "--", false }, { "Boutique", false }, { "Kite", false } }));

    // A device inside a folder ticks the folder too.
    catcher.callback (catcher.idOf ("Kite"));
    settle (*p);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Kite");
    panel->showDeviceMenu();
    EXPECT_EQ (shownItems(), (Shown { { "--", false }, { "Boosted", false }, { "Dialed", false }, { "Solo", false }, { "Switched", false }, { "Toned", false },
                                      { "Twin", false }, { "Vox", false }, { "Wrecked", false }, { "--", false }, { "Boutique", true }, { "Kite", true } }));

    panel->showDeviceMenu();
    catcher.callback (catcher.idOf ("Twin"));
    settle (*p);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Twin Clean"); // never left: its first channel
    EXPECT_EQ (panel->getDeviceSelector().items[0].name, "Twin");
    play (*p, input);
    EXPECT_GT (largestDifference (play (*p, input), heardSolo), 0.01f);

    // A result that arrives after the panel is gone does nothing.
    panel->showDeviceMenu();
    panel.reset();
    catcher.callback (catcher.idOf ("Vox"));
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Twin Clean");
}

// A device whose capture does not read says why on the panel; the amp before plays on.
TEST (AmpStation, AFailedPackKeepsThePreviousAmpPlaying)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    settle (*p);
    auto panel = makePanel (*p);
    const auto input = noise();
    play (*p, input);
    const auto heardSolo = play (*p, input);

    MenuCatcher catcher;
    panel->showDeviceMenu();
    catcher.callback (catcher.idOf ("Wrecked"));
    settle (*p);
    panel->tick();
    EXPECT_TRUE (panel->getShownStatus().containsIgnoreCase ("amp.nam")) << panel->getShownStatus();
    play (*p, input);
    EXPECT_LT (largestDifference (play (*p, input), heardSolo), 1e-6f);
}

// A capture file that would not play (2,000 random bytes here) is not in the device menu:
// the menu's end names it and says why, from the first time it opens.
TEST (AmpStation, TheDeviceMenuNamesTheCaptureFilesLeftOut)
{
    tw::test::writePacksOnce (writePacks);
    const auto broken = tw::device::DeviceLibrary::devicesFolder (tw::productName (tw::rigProduct())).getChildFile ("broken.nam");
    juce::MemoryBlock bytes (2000);
    juce::Random (49).fillBitsRandomly (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (broken.replaceWithData (bytes.getData(), bytes.getSize()));
    {
        auto p = makeProcessor();
        auto panel = makePanel (*p);
        MenuCatcher catcher;
        panel->showDeviceMenu();
        std::vector<std::pair<juce::String, bool>> shown;
        for (juce::PopupMenu::MenuItemIterator it (catcher.menu, true); it.next();)
            shown.emplace_back (it.getItem().isSeparator ? juce::String ("--") : it.getItem().text, it.getItem().isEnabled);
        ASSERT_GE (shown.size(), 3u);
        const std::vector<std::pair<juce::String, bool>> end (shown.end() - 3, shown.end());
        EXPECT_EQ (end, (std::vector<std::pair<juce::String, bool>> {
                            { "--", true }, { "LEFT OUT", true }, { "\"broken.nam\" was left out: it is damaged or not a capture.", false } }));
        for (const auto& [text, enabled] : shown)
            EXPECT_FALSE (text.equalsIgnoreCase ("broken")) << "listed as a device";
    }
    broken.deleteFile();
}

TEST (AmpStation, BoostMenuSetsTheOutputBoost)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    MenuCatcher catcher;
    setPlain (*p, "out_boost", 4.0f);
    panel->showBoostMenu();
    ASSERT_EQ (catcher.shown, 1);
    for (const auto& [text, id, ticked] : catcher.items())
        EXPECT_TRUE (! ticked || id == tw::onfirst::onItemId) << text; // +4 dB is none of the steps

    struct Case
    {
        const char* item;
        float db;
        const char* latch;
    };
    for (const auto& c : { Case { "+6 dB", 6.0f, "+6" }, Case { "-3 dB", -3.0f, "-3" }, Case { "0 dB", 0.0f, "0" } })
    {
        panel->showBoostMenu();
        catcher.callback (catcher.idOf (c.item));
        EXPECT_NEAR (plain (*p, "out_boost"), c.db, 1e-4f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (panel->getBoostKey().latchText, c.latch);
    }
}

// The BOOST key toggles the stage's boost, or steps the device's own boost selector.
TEST (AmpStation, BoostKeyTogglesOrStepsTheBoostSelector)
{
    auto p = makeProcessor();
    // The device parameter starts on Solo, so Boosted is visited for the first time below.
    setPlain (*p, "preamp_device", (float) packIndex (*p, "Solo"));
    settle (*p);
    auto panel = makePanel (*p);
    EXPECT_EQ (panel->getBoostRow(), -1);
    panel->boostClick();
    EXPECT_NEAR (plain (*p, "preamp_boost"), 1.0f, 1e-6f);
    panel->boostClick();
    EXPECT_NEAR (plain (*p, "preamp_boost"), 0.0f, 1e-6f);

    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Boosted"));
    settle (*p);
    panel->refreshDevice();
    ASSERT_EQ (panel->getBoostRow(), 0);
    EXPECT_NEAR (plain (*p, "preamp_sel1"), 1.0f, 1e-6f); // a first visit rests the boost on "off"
    EXPECT_TRUE (panel->showsBoost());
    for (const auto& [from, to] : { std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 2.0f }, std::pair { 2.0f, 0.0f } })
    {
        setPlain (*p, "preamp_sel1", from);
        panel->boostClick();
        EXPECT_NEAR (plain (*p, "preamp_sel1"), to, 1e-6f) << from;
    }

    // The gain dial has a step per captured gain position and lands on them unless SMOOTH is on.
    EXPECT_EQ (panel->getGainKnob().getSteps(), 3);
    EXPECT_EQ (panel->getGainKnob().getTooltip(), "DRIVE");
    for (float smooth : { 0.0f, 1.0f })
    {
        setPlain (*p, "preamp_smooth", smooth);
        EXPECT_EQ (panel->getGainKnob().snapToSteps, smooth < 0.5f);
    }
}

// Counts the gestures a parameter reports to its host.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};

// A guitar device's own selectors become segmented switches bound to their parameters: a
// flip is one gesture and switches the capture heard; a tone section shaped like a switch
// stays with the EQ section.
TEST (AmpStation, SelectorSwitchesChangeTheCaptureHeard)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Switched"));
    settle (*p);
    auto panel = makePanel (*p);
    ASSERT_EQ (panel->getDeviceTitle(), "Brightwell Switched");

    const auto& voice = panel->getSelectorRow (0);
    const auto& mode = panel->getSelectorRow (1);
    ASSERT_NE (voice.segmented, nullptr);
    ASSERT_NE (mode.segmented, nullptr);
    EXPECT_EQ (voice.toggle, nullptr);
    EXPECT_EQ (voice.segmented->labels.joinIntoString ("|"), "dark|bright");
    EXPECT_EQ (mode.segmented->labels.joinIntoString ("|"), "OFF|ON");
    EXPECT_FALSE (voice.onOff);
    EXPECT_TRUE (mode.onOff);
    EXPECT_TRUE (voice.segmented->isVisible());
    EXPECT_FALSE (voice.segmented->getBounds().isEmpty());
    EXPECT_EQ (voice.segmented->getTooltip(), juce::String::fromUTF8 ("Voice:   dark   \xc2\xb7   bright"));
    EXPECT_EQ (panel->getToneSwitch (0), nullptr);
    EXPECT_EQ (panel->getBoostRow(), -1);
    EXPECT_EQ (panel->getLeverRow(), -1);
    EXPECT_TRUE (panel->showsBoost());

    const auto input = noise();
    play (*p, input);
    const auto dark = play (*p, input);

    auto* sel1 = p->getParameterTree().getParameter ("preamp_sel1");
    ASSERT_NE (sel1, nullptr);
    GestureCount gestures (*sel1);
    voice.segmented->onChange (1);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NEAR (plain (*p, "preamp_sel1"), 1.0f, 1e-6f);
    EXPECT_EQ (voice.segmented->index, 1);
    settle (*p);
    play (*p, input);
    const auto bright = play (*p, input);
    EXPECT_GT (largestDifference (dark, bright), 0.05f);

    // A host or undo moving the selector shows on the switch without sending it back.
    setPlain (*p, "preamp_sel1", 0.0f);
    EXPECT_EQ (voice.segmented->index, 0);
    EXPECT_EQ (gestures.begins, 1);

    // Another device takes the rows away.
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    settle (*p);
    panel->refreshDevice();
    EXPECT_EQ (panel->getSelectorRow (0).segmented, nullptr);
    EXPECT_EQ (panel->getSelectorRow (1).segmented, nullptr);
}

// On a bass product the same device shows its first selector on the channel lever (it has no
// channels of its own), the on/off one as a toggle and its switch-like tone section as a tone
// switch; the lever and the tone switch each send one gesture, and the tone switch is heard.
TEST (AmpStation, BassDeviceGetsLeverSelectorAndToneSwitch)
{
    static const auto bassRig = [] {
        auto product = tw::rigProduct();
        product.isBass = 1;
        return product;
    }();
    tw::test::writePacksOnce (writePacks);
    auto p = tw::test::ampOnlyRig (bassRig, 48000.0, 256);
    p->timerCallback();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Switched"));
    settle (*p);
    auto panel = makePanel (*p);
    ASSERT_EQ (panel->getDeviceTitle(), "Brightwell Switched");

    EXPECT_EQ (panel->getLeverRow(), 0);
    ASSERT_NE (panel->getChannelLever(), nullptr);
    EXPECT_EQ (panel->getChannelLever()->names.joinIntoString ("|"), "dark|bright");
    const auto& mode = panel->getSelectorRow (1);
    ASSERT_NE (mode.toggle, nullptr);
    EXPECT_EQ (mode.segmented, nullptr);
    EXPECT_EQ (mode.toggle->labels.joinIntoString ("|"), "OFF|ON");
    EXPECT_FALSE (panel->showsBoost());
    auto* deep = panel->getToneSwitch (0);
    ASSERT_NE (deep, nullptr);
    EXPECT_EQ (deep->title, "Deep");
    EXPECT_EQ (deep->labels.joinIntoString ("|"), "off|on");
    EXPECT_EQ (deep->getTooltip(), juce::String::fromUTF8 ("Deep:   off  flat   \xc2\xb7   on  more lows"));
    EXPECT_EQ (panel->getToneSwitch (1), nullptr);

    auto* sel1 = p->getParameterTree().getParameter ("preamp_sel1");
    GestureCount leverGestures (*sel1);
    panel->getChannelLever()->onChannel (1);
    EXPECT_EQ (leverGestures.begins, 1);
    EXPECT_EQ (leverGestures.ends, 1);
    EXPECT_NEAR (plain (*p, "preamp_sel1"), 1.0f, 1e-6f);
    EXPECT_EQ (panel->getChannelLever()->selected, 1);

    // A low tone: the switch's shelf lifts it by about 6 dB.
    std::vector<float> input (12000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.1f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 50.0 * (double) i / 48000.0);
    auto rms = [] (const std::vector<float>& x) {
        double sum = 0.0;
        for (size_t i = x.size() / 2; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (x.size() - x.size() / 2));
    };
    settle (*p);
    play (*p, input);
    const auto flat = play (*p, input);
    auto* meas1 = p->getParameterTree().getParameter ("preamp_meas1");
    ASSERT_NE (meas1, nullptr);
    GestureCount toneGestures (*meas1);
    deep->onChange (1);
    EXPECT_EQ (toneGestures.begins, 1);
    EXPECT_EQ (toneGestures.ends, 1);
    EXPECT_NEAR (meas1->getValue(), 1.0f, 1e-6f);
    settle (*p);
    play (*p, input);
    const auto deeper = play (*p, input);
    ASSERT_GT (rms (flat), 1e-4);
    EXPECT_GT (20.0 * std::log10 (rms (deeper) / rms (flat)), 3.0);
}

// A device without sweepable tone sections shows the universal EQ whatever the mode says.
TEST (AmpStation, EqModeFallsBackToTheUniversalEq)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    settle (*p);
    auto panel = makePanel (*p);
    for (float mode : { 0.0f, 1.0f })
    {
        setPlain (*p, "preamp_eq_mode", mode);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_FALSE (panel->showsDeviceTone());
        ASSERT_EQ (panel->getEq().getKnobs().size(), 4u);
        EXPECT_EQ (panel->getEq().getKnobs().front()->getKnobName(), "LO");
    }
}

TEST (AmpStation, NativeBandsKeepTheSectionNumbering)
{
    using Section = vardo::rigplayer::Section;
    auto swept = [] (const char* name, std::vector<double> first, std::vector<double> last) {
        Section s;
        s.name = name;
        s.sweep = 10;
        s.grid = { 100.0, 10000.0, (int) first.size() };
        s.positions.resize (3);
        s.positions.front().db = std::move (first);
        s.positions.back().db = std::move (last);
        return s;
    };
    std::vector<Section> sections;
    sections.push_back (swept ("bass", { 0, 6, 0 }, { 0, 0, 0 }));
    Section switchLike;
    switchLike.name = "bright";
    sections.push_back (switchLike); // a switch gives no band
    sections.push_back (swept ("treble", { 0, 0, 0 }, { 1, 2, 9 }));
    auto inverted = swept ("mid", { 0, 0, 0 }, { 0, 0, 0 });
    inverted.trusted.levels = 3;
    inverted.trusted.loHz = 800.0;
    inverted.trusted.hiHz = 400.0;
    sections.push_back (inverted); // an inverted range is left out

    const auto bands = CapturedBlockPanel::nativeBands (sections, "preamp");
    ASSERT_EQ (bands.size(), 2u);
    EXPECT_EQ (bands[0].name, "BASS");
    EXPECT_EQ (bands[0].paramId, "preamp_meas1");
    EXPECT_NEAR (bands[0].markerHz, 1000.0, 1e-6);
    EXPECT_EQ (bands[1].paramId, "preamp_meas3");
    EXPECT_NEAR (bands[1].markerHz, 10000.0, 1e-6);
    EXPECT_EQ (bands[1].steps, 3);
    EXPECT_EQ (bands[1].colour, juce::Colour (0xff62d2a2));
}

// Six bands take the five band colours and start again; a section that moves a frequency
// names it at each knob position, in Hz below 1 kHz (a decimal under 10 Hz) and in kHz above.
TEST (AmpStation, NativeBandColoursAndFrequencyLabels)
{
    using Section = vardo::rigplayer::Section;
    std::vector<Section> sections (6);
    for (size_t i = 0; i < sections.size(); ++i)
    {
        sections[i].name = "tone" + std::to_string (i);
        sections[i].sweep = 2;
        sections[i].positions.resize (3);
    }
    const double hz[] = { 12.4, 8.26, 1260.0 };
    for (size_t p = 0; p < 3; ++p)
    {
        sections[5].positions[p].value = std::to_string (p);
        sections[5].positions[p].hz = hz[p];
    }
    const auto bands = CapturedBlockPanel::nativeBands (sections, "preamp");
    ASSERT_EQ (bands.size(), 6u);
    const juce::uint32 colours[] = { 0xff5ec8ff, 0xff62d2a2, 0xffb388ff, 0xfff06292, 0xff4dd0e1, 0xff5ec8ff };
    for (size_t i = 0; i < bands.size(); ++i)
        EXPECT_EQ (bands[i].colour, juce::Colour (colours[i])) << i;
    EXPECT_FALSE (bands[0].hzText);
    ASSERT_TRUE (bands[5].hzText);
    EXPECT_EQ (bands[5].hzText (0.0), "12 Hz");
    EXPECT_EQ (bands[5].hzText (0.5), "8.3 Hz");
    EXPECT_EQ (bands[5].hzText (1.0), "1.3 kHz");
}

// The device tone adds its placed curves (read along log frequency) and its tone bands.
TEST (AmpStation, DeviceToneAddsCurvesAndBands)
{
    const std::vector<double> grid { 100.0, 1000.0, 10000.0 };
    const std::vector<double> curves[2] = { { 0.0, 6.0, 0.0 }, { -2.0, -2.0, -2.0 } };
    std::vector<vardo::rigplayer::BandCoefficients> bands[2];
    bands[1].push_back ({ 2.0, 0.0, 0.0, 0.0, 0.0 }); // twice the level: +6.02 dB everywhere
    struct Case
    {
        double hz, db;
    };
    for (const auto& c : { Case { 50.0, -2.0 + 6.0206 }, Case { 1000.0, 4.0 + 6.0206 }, Case { std::sqrt (1000.0 * 10000.0), 1.0 + 6.0206 },
                           Case { 20000.0, -2.0 + 6.0206 } })
        EXPECT_NEAR (CapturedBlockPanel::deviceToneDb (grid, curves, bands, 48000.0, c.hz), c.db, 1e-3) << c.hz;
    // A curve that does not match the grid adds nothing.
    const std::vector<double> odd[2] = { { 1.0, 2.0 }, {} };
    EXPECT_NEAR (CapturedBlockPanel::deviceToneDb (grid, odd, bands, 0.0, 500.0), 6.0206, 1e-3);
}

// After a change to another device of as many channels, the lever asks for the new
// device's channels, not the old one's.
TEST (AmpStation, ReusedLeverServesTheNewDevice)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Twin Clean"));
    settle (*p);
    auto panel = makePanel (*p);
    auto* lever = panel->getChannelLever();
    ASSERT_NE (lever, nullptr);

    ASSERT_TRUE (CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Vox Normal")));
    panel->refreshDevice();
    ASSERT_EQ (panel->getChannelLever(), lever);
    EXPECT_EQ (lever->names.joinIntoString ("|"), "Vox Bright|Vox Normal");
    const int bright = lever->names.indexOf ("Vox Bright");
    lever->onChannel (bright);
    settle (*p);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Vox Bright");
    EXPECT_EQ (lever->selected, bright);
    lever->onChannel (7); // beyond the device's channels
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Vox Bright");
}

TEST (AmpStation, ThreeColumnsOfANarrowBody)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    struct Case
    {
        int width;
        int left, middle, right;
    };
    // The body is the panel less 12 px each side; the left column takes its 160 first.
    for (const auto& c : { Case { 24 + 100, 100, 0, 0 }, Case { 24 + 200, 160, 24, 0 }, Case { 24 + 400, 160, 150, 58 } })
    {
        panel->setSize (c.width, 300);
        const auto columns = panel->getColumns();
        EXPECT_EQ (columns[0].getWidth(), c.left) << c.width;
        EXPECT_EQ (columns[1].getWidth(), c.middle) << c.width;
        EXPECT_EQ (columns[2].getWidth(), c.right) << c.width;
    }
}

TEST (AmpStation, SpectraFlagIsSharedPerProduct)
{
    auto* a = tw::prefs::cachedFlag (tw::rigProduct());
    EXPECT_EQ (a, tw::prefs::cachedFlag (tw::rigProduct()));
    EXPECT_TRUE (*a); // no setting stored: spectra shown
}

namespace
{
juce::Image paintPanel (juce::Component& panel);
}

// With no device pack installed the panel and its device menu tell a new user how to add
// captures: which files, into which folder; the menu opens that folder.
TEST (AmpStation, NoPackInstalled)
{
    tw::test::writePacksOnce (writePacks);
    const auto devices = tw::device::DeviceLibrary::devicesFolder (tw::productName (tw::rigProduct()));
    const auto aside = devices.getSiblingFile ("devices-aside");
    ASSERT_TRUE (devices.moveFileTo (aside));
    {
        auto p = tw::test::ampOnlyRig (256);
        p->timerCallback();
        auto panel = makePanel (*p);
        EXPECT_EQ (CapturedBlockPanel::selectedDeviceIndex (*p), -1);
        EXPECT_TRUE (panel->getDeviceTitle().isEmpty());
        EXPECT_TRUE (panel->getDeviceSelector().items.empty());
        EXPECT_EQ (panel->getChannelLever(), nullptr);
        EXPECT_FALSE (panel->showsBoost());
        EXPECT_FALSE (panel->getGainKnob().isVisible());
        const auto folder = devices.getFullPathName();
        const auto hint = CapturedBlockPanel::noCapturesHint (tw::productName (tw::rigProduct()));
        EXPECT_EQ (hint, "No captures yet: the amp passes your guitar through.\nPut .nam, .qorb or .toneset.zip files into\n" + folder
                             + "\nand start again.");
        // Under the home folder the path is shortened, as a user would type it.
        const auto realHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", devices.getParentDirectory().getParentDirectory().getFullPathName().toRawUTF8(), 1);
        EXPECT_TRUE (CapturedBlockPanel::noCapturesHint (tw::productName (tw::rigProduct())).contains ("\n~/Tonewell/Devices\n"));
        setenv ("HOME", realHome.toRawUTF8(), 1);

        // The menu as a model: the hint's lines cannot be chosen, the last item opens the folder.
        const auto script = aside.getSiblingFile ("opener.sh");
        const auto log = aside.getSiblingFile ("opened.txt");
        script.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + log.getFullPathName() + "'\n", false, false, "\n");
        script.setExecutePermission (true);
        panel->folderOpener = script.getFullPathName();
        MenuCatcher catcher;
        panel->showDeviceMenu();
        ASSERT_EQ (catcher.shown, 1);
        std::vector<std::pair<juce::String, bool>> shown;
        for (juce::PopupMenu::MenuItemIterator it (catcher.menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.itemID != tw::onfirst::onItemId)
                shown.emplace_back (item.isSeparator ? juce::String ("--") : item.text,
                                    item.isEnabled && ! item.isSeparator && ! item.isSectionHeader);
        }
        using Shown = std::vector<std::pair<juce::String, bool>>;
        EXPECT_EQ (shown, (Shown { { "--", false }, { "NO CAPTURES YET", false }, { "The amp passes your guitar through.", false },
                                   { "Put .nam, .qorb or .toneset.zip files into", false }, { folder, false },
                                   { "and start again.", false }, { "--", false }, { "Open the Devices folder", true } }));
        catcher.callback (CapturedBlockPanel::openDevicesFolderId);
        for (int i = 0; i < 200 && log.loadFileAsString().isEmpty(); ++i)
            juce::Thread::sleep (10);
        EXPECT_EQ (log.loadFileAsString(), folder);
        script.deleteFile();
        log.deleteFile();

        // The panel paints the hint under "No device loaded", in its light text colour.
        const auto image = paintPanel (*panel);
        const auto columns = panel->getColumns();
        const auto lower = columns[0].getUnion (columns[1]).withTrimmedTop (columns[0].getHeight() / 2);
        int lit = 0;
        for (int y = lower.getY(); y < lower.getBottom(); ++y)
            for (int x = lower.getX(); x < lower.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                lit += (c.getRed() > 0x80 && c.getBlue() > 0x90) ? 1 : 0;
            }
        EXPECT_GT (lit, 200) << "no hint painted";
        EXPECT_FALSE (CapturedBlockPanel::selectChannel (*p, 0));
        EXPECT_FALSE (p->getParameterTree().state.getChildWithName ("AmpChannels").isValid());
    }
    ASSERT_TRUE (aside.moveFileTo (devices));
}

namespace
{
// Whether `lines` are `text` broken only between words or after a path's '/', each line
// within `width` pixels of `font`. A line ending in an ellipsis stands for one name cut short.
::testing::AssertionResult breaksOnlyAtBoundaries (const juce::String& text, const juce::StringArray& lines, const juce::Font& font,
                                                   float width)
{
    const auto ellipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));
    const auto isGap = [&text] (int i) { return text[i] == ' ' || text[i] == '\n'; };
    int at = 0;
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        if (font.getStringWidthFloat (line) > width)
            return ::testing::AssertionFailure() << "line " << i << " \"" << line << "\" is wider than " << width;
        while (at < text.length() && isGap (at))
            ++at;
        const bool cut = line.endsWith (ellipsis);
        const auto shown = cut ? line.dropLastCharacters (1) : line;
        if (text.substring (at, at + shown.length()) != shown)
            return ::testing::AssertionFailure() << "line " << i << " \"" << line << "\" is not the text's next part";
        at += shown.length();
        while (cut && at < text.length() && ! isGap (at) && text[at - 1] != '/')
            ++at;
        if (at < text.length() && ! isGap (at) && text[at - 1] != '/')
            return ::testing::AssertionFailure() << "line " << i << " \"" << line << "\" ends inside a word";
    }
    while (at < text.length() && isGap (at))
        ++at;
    if (at < text.length())
        return ::testing::AssertionFailure() << "the lines leave out \"" << text.substring (at) << "\"";
    return ::testing::AssertionSuccess();
}

// The number of lines JUCE lays the joined lines out in, in `width` pixels of `font`.
size_t laidOutLines (const juce::StringArray& lines, const juce::Font& font, float width)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (font, lines.joinIntoString ("\n"), 0.0f, 0.0f, width, juce::Justification::centred);
    std::set<float> baselines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        baselines.insert (glyphs.getGlyph (i).getBaselineY());
    return baselines.size();
}
} // namespace

// The first-start hint breaks between words, and a folder path that does not fit a line
// after one of its '/', never inside a folder's name (the font's own fitting gave
// "Devic" / "es" in a narrow block). JUCE lays the lines out as they are.
TEST (AmpStation, NoPackHintBreaksBetweenWordsAndFolders)
{
    const juce::Font font (13.0f);
    const juce::String path = "~/.local/share/Quarrybell/Tonewell/Devices";
    const auto text = "No captures yet: the amp passes your guitar through.\nPut .nam, .qorb or .toneset.zip files into\n" + path
                    + "\nand start again.";
    const auto width = [&font] (const juce::String& s) { return font.getStringWidthFloat (s); };
    const auto ellipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));
    struct Case
    {
        const char* what;
        float width;
        juce::StringArray pathLines; // the path's lines, in order; empty: only the rules are checked
        bool cutsNames;
    };
    const Case cases[] = {
        { "wide", 2000.0f, { path }, false },
        { "the width that cut the name", width ("~/.local/share/Quarrybell/Tonewell/Devic") + 0.5f,
          { "~/.local/share/Quarrybell/Tonewell/", "Devices" }, false },
        { "as narrow as a folder", std::max (width ("Quarrybell/"), width (".toneset.zip")) + 0.5f, { "Quarrybell/" }, false },
        { "narrower than a name", width ("Tone" + ellipsis) + 0.5f, {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto lines = CapturedBlockPanel::hintLines (text, font, c.width);
        EXPECT_TRUE (breaksOnlyAtBoundaries (text, lines, font, c.width));
        EXPECT_EQ (laidOutLines (lines, font, c.width), (size_t) lines.size());
        if (! c.pathLines.isEmpty())
        {
            const int first = lines.indexOf (c.pathLines[0]);
            ASSERT_GE (first, 0) << lines.joinIntoString (" | ");
            for (int i = 1; i < c.pathLines.size(); ++i)
                EXPECT_EQ (lines[first + i], c.pathLines[i]) << lines.joinIntoString (" | ");
        }
        EXPECT_EQ (lines.joinIntoString ("\n").contains (ellipsis), c.cutsNames) << lines.joinIntoString (" | ");
    }
    EXPECT_EQ (CapturedBlockPanel::hintLines (text, font, 2000.0f), juce::StringArray::fromLines (text));
}

// The panel paints the hint in those lines: each line of the font's height, centred in the
// hint's area, as wide as the font makes it.
TEST (AmpStation, NoPackHintPaintsItsLines)
{
    tw::test::writePacksOnce (writePacks);
    const auto devices = tw::device::DeviceLibrary::devicesFolder (tw::productName (tw::rigProduct()));
    const auto aside = devices.getSiblingFile ("devices-aside");
    ASSERT_TRUE (devices.moveFileTo (aside));
    {
        auto p = tw::test::ampOnlyRig (256);
        p->timerCallback();
        auto panel = makePanel (*p);
        const juce::Font font (13.0f);
        const auto hint = CapturedBlockPanel::noCapturesHint (tw::productName (tw::rigProduct()));
        bool brokeThePath = false;
        for (int panelWidth : { 900, 300, 220 })
        {
            SCOPED_TRACE (panelWidth);
            panel->setSize (panelWidth, 300);
            const auto area = panel->noCapturesHintArea();
            const auto lines = CapturedBlockPanel::hintLines (hint, font, (float) area.getWidth());
            EXPECT_TRUE (breaksOnlyAtBoundaries (hint, lines, font, (float) area.getWidth()));
            brokeThePath = brokeThePath || ! lines.contains (devices.getFullPathName());
            const auto image = paintPanel (*panel);
            const auto lineHeight = font.getHeight();
            for (int i = 0; i < lines.size(); ++i)
            {
                const int top = juce::roundToInt ((float) area.getY() + (float) i * lineHeight);
                const int bottom = juce::roundToInt ((float) area.getY() + (float) (i + 1) * lineHeight);
                int left = image.getWidth(), right = -1;
                for (int y = top; y < bottom && y < image.getHeight(); ++y)
                    for (int x = area.getX() - 8; x < area.getRight() + 8; ++x)
                    {
                        const auto c = image.getPixelAt (x, y);
                        if (c.getRed() > 0x50 && c.getBlue() > 0x60)
                        {
                            left = std::min (left, x);
                            right = std::max (right, x + 1);
                        }
                    }
                const float textWidth = font.getStringWidthFloat (lines[i]);
                const float expectedLeft = (float) area.getX() + ((float) area.getWidth() - textWidth) / 2.0f;
                EXPECT_NEAR (left, expectedLeft, 3.0f) << "line " << i << " \"" << lines[i] << "\"";
                EXPECT_NEAR (right, expectedLeft + textWidth, 3.0f) << "line " << i << " \"" << lines[i] << "\"";
            }
        }
        EXPECT_TRUE (brokeThePath) << "no width was narrow enough to break " << devices.getFullPathName();
    }
    ASSERT_TRUE (aside.moveFileTo (devices));
}

// A device whose rig names no make or model (a user's own capture) is a device all the same:
// its gain dial and SMOOTH tag show.
TEST (AmpStation, ADeviceWithoutMakeOrModelKeepsItsDial)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Boosted"));
    settle (*p);
    auto panel = makePanel (*p);
    ASSERT_NE (p->getCapturedBlock().loadedRig(), nullptr);
    EXPECT_TRUE (panel->getDeviceTitle().isEmpty());
    EXPECT_TRUE (panel->getGainKnob().isVisible());
    EXPECT_TRUE (panel->getSmoothTag().isVisible());
    panel->setPictureExpanded (true);
    panel->setPictureExpanded (false);
    EXPECT_TRUE (panel->getGainKnob().isVisible());
    EXPECT_TRUE (panel->getSmoothTag().isVisible());
}

namespace
{
juce::MouseEvent pressAt (juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto p = at.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

juce::Image paintPanel (juce::Component& panel)
{
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    panel.paintEntireComponent (g, false);
    return image;
}

double rmsDb (const std::vector<float>& x)
{
    double sum = 0.0;
    for (size_t i = x.size() / 2; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum / (double) (x.size() - x.size() / 2) + 1e-30);
}

std::vector<float> sine (double hz, size_t n = 12000)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = 0.1f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / 48000.0);
    return x;
}

// The rig marked bass, with the bass blocks' parameters (the BLEND among them); it reads
// the rig's device folder.
const tw::Product& bassRigProduct()
{
    static const auto product = [] {
        auto p = tw::rigProduct();
        p.isBass = 1;
        p.extendLayout = [] (const tw::Product& product, juce::AudioProcessorValueTreeState::ParameterLayout& layout) {
            tw::devtools::addBassParameters (product, layout);
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "amp_blend_wet", 1 }, "Blend",
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f));
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "amp_blend_hz", 1 }, "Blend Hz",
                                                                     juce::NormalisableRange<float> (80.0f, 250.0f), 150.0f));
        };
        return p;
    }();
    return product;
}

std::unique_ptr<tw::AmpProcessor> makeBassProcessor()
{
    tw::test::writePacksOnce (writePacks);
    auto p = tw::test::ampOnlyRig (bassRigProduct(), 48000.0, 256);
    p->timerCallback();
    return p;
}
} // namespace

// The SMOOTH tag under the gain dial switches how the dial plays between two captures: a
// press is one gesture on the parameter, the tag and its tooltip follow the parameter, and
// between two captures the blend of both sounds apart from the one capture it steps to.
TEST (AmpStation, SmoothTagSwitchesBetweenBlendAndStep)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Dialed"));
    setPlain (*p, "preamp_gain", 4.0f);
    setPlain (*p, "preamp_smooth", 1.0f);
    settle (*p);
    auto panel = makePanel (*p);
    auto& tag = panel->getSmoothTag();
    ASSERT_TRUE (tag.isVisible());
    EXPECT_EQ (tag.getWidth(), CapturedBlockPanel::smoothTagWidth());
    EXPECT_TRUE (panel->getColumns()[0].contains (tag.getBounds()));
    EXPECT_GE (tag.getY(), panel->getGainKnob().getBottom()); // under the dial
    EXPECT_TRUE (tag.on);
    EXPECT_TRUE (tag.getTooltip().startsWith ("SMOOTH: between two captures both play"));

    const auto input = noise();
    play (*p, input);
    const auto blended = play (*p, input);

    auto* smooth = p->getParameterTree().getParameter ("preamp_smooth");
    GestureCount gestures (*smooth);
    tag.mouseDown (pressAt (tag, { 5, 5 }));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NEAR (plain (*p, "preamp_smooth"), 0.0f, 1e-6f);
    EXPECT_FALSE (tag.on);
    EXPECT_EQ (tag.getTooltip(), "STEP: the dial lands on the captured positions; settled, one model runs");
    EXPECT_TRUE (panel->getGainKnob().snapToSteps);
    settle (*p);
    play (*p, input);
    const auto stepped = play (*p, input);
    EXPECT_GT (largestDifference (blended, stepped), 0.02f);

    // A host or undo turning it back shows on the tag without another gesture.
    setPlain (*p, "preamp_smooth", 1.0f);
    EXPECT_TRUE (tag.on);
    EXPECT_EQ (gestures.begins, 1);
}

// A click on a selector row's name, beside its switch, steps the switch on (wrapping) as one
// gesture and switches the capture heard; a right click or a click elsewhere does nothing.
TEST (AmpStation, ClickOnASelectorNameStepsItsSwitch)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Switched"));
    settle (*p);
    auto panel = makePanel (*p);
    const auto& voice = panel->getSelectorRow (0);
    ASSERT_NE (voice.segmented, nullptr);
    const auto area = voice.labelArea;
    ASSERT_FALSE (area.isEmpty());
    EXPECT_TRUE (area.contains (voice.segmented->getBounds()));
    EXPECT_GE (area.getY(), panel->getSmoothTag().getBottom()); // the rows stack under the SMOOTH tag
    const juce::Point<int> name (area.getRight() - 4, area.getCentreY());

    const auto input = noise();
    play (*p, input);
    const auto dark = play (*p, input);
    auto* sel1 = p->getParameterTree().getParameter ("preamp_sel1");
    GestureCount gestures (*sel1);

    panel->mouseDown (pressAt (*panel, name, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (gestures.begins, 0);
    panel->mouseDown (pressAt (*panel, { 2, 2 }));
    EXPECT_EQ (gestures.begins, 0);

    panel->mouseDown (pressAt (*panel, name));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NEAR (plain (*p, "preamp_sel1"), 1.0f, 1e-6f);
    EXPECT_EQ (voice.segmented->index, 1);
    settle (*p);
    play (*p, input);
    EXPECT_GT (largestDifference (dark, play (*p, input)), 0.05f);

    panel->mouseDown (pressAt (*panel, name)); // past the last value: back to the first
    EXPECT_NEAR (plain (*p, "preamp_sel1"), 0.0f, 1e-6f);
    EXPECT_EQ (gestures.begins, 2);

    // The name painted is the value, or name and value where the value means nothing alone.
    EXPECT_EQ (CapturedBlockPanel::specLine ("Mode", " on "), "MODE ON");
    EXPECT_EQ (CapturedBlockPanel::specLine (" Gain ", "-2.5"), "GAIN -2.5");
    EXPECT_EQ (CapturedBlockPanel::specLine ("Voice", "bright"), "BRIGHT");
}

// The EQ's RESET also brings the device's own tone controls back to the device's resting
// positions (0.5 where it names none), but only while the EQ shows the device's tone.
TEST (AmpStation, ResetBringsTheDeviceToneBackToItsDefaults)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Toned"));
    setPlain (*p, "preamp_eq_mode", 0.0f);
    settle (*p);
    auto panel = makePanel (*p);
    ASSERT_TRUE (panel->showsDeviceTone());

    auto moveAway = [&p] {
        for (int i = 1; i <= 6; ++i)
            setPlain (*p, ("preamp_meas" + juce::String (i)).toRawUTF8(), 0.1f);
    };
    MenuCatcher catcher;
    moveAway();
    const auto highs = sine (6000.0);
    settle (*p);
    play (*p, highs);
    const double dark = rmsDb (play (*p, highs));
    panel->getEq().showResetMenu ({ 10, 10 });
    ASSERT_EQ (catcher.shown, 1);
    catcher.callback (100);
    // treble rests on 7 of 10, mid on 1 of 4, the frequency knob names none, nor do 4 to 6.
    const float expected[] = { 0.7f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (plain (*p, ("preamp_meas" + juce::String (i + 1)).toRawUTF8()), expected[i], 1e-4f) << i;
    settle (*p);
    play (*p, highs);
    EXPECT_GT (rmsDb (play (*p, highs)) - dark, 6.0); // the treble is heard back up

    // A switch-like control rests on the position it names, spread over 0 to 1.
    vardo::rigplayer::Section switched;
    switched.positions.resize (3);
    switched.positions[0].value = "a";
    switched.positions[1].value = "b";
    switched.positions[2].value = "c";
    switched.defaultValue = "b";
    auto unnamed = switched;
    unnamed.defaultValue = "zz";
    auto single = switched;
    single.positions.resize (1);
    single.defaultValue = "a";
    const auto positions = CapturedBlockPanel::deviceDefaultPositions ({ switched, unnamed, single });
    EXPECT_EQ (positions, (std::array<float, 6> { 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f }));
    switched.defaultValue = "c";
    EXPECT_EQ (CapturedBlockPanel::deviceDefaultPositions ({ switched })[0], 1.0f);

    setPlain (*p, "preamp_eq_mode", 1.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_FALSE (panel->showsDeviceTone());
    moveAway();
    panel->getEq().showResetMenu ({ 10, 10 });
    catcher.callback (100);
    EXPECT_NEAR (plain (*p, "preamp_meas1"), 0.1f, 1e-4f);
}

// A device with tone controls of its own: in Device Tone the EQ row shows its bands bound to
// their measure parameters, the frequency knob names its frequency, and turning the treble
// is heard; the universal EQ comes back with the mode. A bass product shows them too.
TEST (AmpStation, DeviceToneShowsTheDevicesOwnBands)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Toned"));
    setPlain (*p, "preamp_eq_mode", 0.0f);
    settle (*p);
    auto panel = makePanel (*p);
    ASSERT_TRUE (panel->showsDeviceTone());
    const auto& knobs = panel->getEq().getKnobs();
    ASSERT_EQ (knobs.size(), 3u);
    EXPECT_EQ (knobs[0]->getKnobName(), "TREBLE");
    EXPECT_TRUE (panel->getEq().pairName.text.startsWith ("MID ")) << panel->getEq().pairName.text; // named with its frequency
    struct Label
    {
        double position;
        const char* text;
    };
    for (const auto& l : { Label { 0.0, "250 Hz" }, Label { 0.25, "354 Hz" }, Label { 0.5, "500 Hz" }, Label { 1.0, "1.0 kHz" } })
        EXPECT_EQ (knobs[2]->textForValue (l.position), l.text) << l.position;
    // Bands without curves mark where their bands move most; only the frequency knob names Hz.
    const auto bands = CapturedBlockPanel::nativeBands (p->getCapturedBlock().player.effectiveSections(), "preamp");
    ASSERT_EQ (bands.size(), 3u);
    EXPECT_NEAR (bands[0].markerHz, 3000.0, 1e-6);
    EXPECT_NEAR (bands[1].markerHz, 500.0, 1e-6);
    EXPECT_EQ (bands[2].paramId, "preamp_meas3");
    EXPECT_EQ (bands[0].hzText, nullptr);
    EXPECT_EQ (bands[1].hzText, nullptr);
    ASSERT_NE (bands[2].hzText, nullptr);

    // The treble knob is the first tone control: turning it up lifts the highs.
    const auto highs = sine (6000.0);
    setPlain (*p, "preamp_meas1", 0.5f);
    settle (*p);
    play (*p, highs);
    const double middle = rmsDb (play (*p, highs));
    knobs[0]->setValue (1.0, juce::sendNotificationSync);
    EXPECT_NEAR (plain (*p, "preamp_meas1"), 1.0f, 1e-4f);
    settle (*p);
    play (*p, highs);
    EXPECT_GT (rmsDb (play (*p, highs)) - middle, 6.0);

    setPlain (*p, "preamp_eq_mode", 1.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (panel->showsDeviceTone());
    EXPECT_EQ (panel->getEq().getKnobs().front()->getKnobName(), "LO");

    // A bass product plays a device's own tone whatever the mode says, and shows it.
    panel.reset();
    auto b = makeBassProcessor();
    CapturedBlockPanel::selectChannel (*b, packIndex (*b, "Toned"));
    settle (*b);
    auto bassPanel = makePanel (*b);
    EXPECT_TRUE (bassPanel->showsDeviceTone());
    EXPECT_EQ (bassPanel->getEq().getKnobs().front()->getKnobName(), "TREBLE");
    CapturedBlockPanel::selectChannel (*b, packIndex (*b, "Solo"));
    settle (*b);
    bassPanel->refreshDevice();
    EXPECT_FALSE (bassPanel->showsDeviceTone());
    EXPECT_NE (bassPanel->getEq().getKnobs().front()->getKnobName(), "TREBLE");
}

// The bass BLEND rail stands at the right end of the gain column, and moving it mixes the
// clean lows in: the output changes.
TEST (AmpStation, BassBlendRailMixesTheCleanLowsIn)
{
    auto p = makeBassProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    settle (*p);
    auto panel = makePanel (*p);
    auto* rail = panel->getBlendRail();
    ASSERT_NE (rail, nullptr);
    EXPECT_TRUE (rail->isVisible());
    EXPECT_EQ (rail->getParentComponent(), panel.get());
    EXPECT_EQ (rail->getTooltip(), "BLEND: 100% AMP, 0% CLEAN LOWS");
    const auto left = panel->getColumns()[0];
    EXPECT_TRUE (left.contains (rail->getBounds()));
    EXPECT_GE (rail->getX(), left.getRight() - 66);
    EXPECT_EQ (rail->getHeight(), left.getHeight());
    EXPECT_LE (panel->getGainKnob().getRight(), left.getRight() - 66); // the dial keeps clear of it

    const auto lows = sine (60.0);
    rail->setValueFromUser (1.0f);
    settle (*p);
    play (*p, lows);
    const auto amp = play (*p, lows);
    rail->setValueFromUser (0.0f);
    EXPECT_NEAR (plain (*p, "amp_blend_wet"), 0.0f, 1e-6f);
    settle (*p);
    play (*p, lows);
    EXPECT_GT (largestDifference (amp, play (*p, lows)), 0.01f);

    // A guitar product has no rail.
    auto g = makeProcessor();
    EXPECT_EQ (makePanel (*g)->getBlendRail(), nullptr);
}

// The header tells the engaged capture's loudness tag, or that it plays raw; where the room
// beside the device name is short it says less, down to "RAW" with its tooltip.
TEST (AmpStation, LoudnessTagInTheHeader)
{
    using L = CapturedBlockPanel::StageLoudness;
    const L tagged { true, true, -18.0, 1 }, raw { true, false, 0.0, 2 }, rawToo { true, false, 0.0, 3 }, same { true, true, -18.0, 1 };
    struct Case
    {
        double mix;
        L first, second;
        int shortness;
        const char* text;
    };
    const Case cases[] = {
        { 0.0, tagged, raw, 0, "-18.0 dB tagged" },
        { 0.25, tagged, raw, 0, "-18.0 dB tagged, of two" },
        { 0.25, tagged, same, 0, "-18.0 dB tagged" }, // one model twice is not two
        { 0.75, tagged, raw, 0, "no loudness tag on the louder of two - plays raw" },
        { 1.0, tagged, raw, 0, "no loudness tag - plays raw" },
        { 0.75, tagged, rawToo, 1, "no loudness tag - plays raw" },
        { 0.25, tagged, raw, 1, "-18.0 dB tagged" },
        { 0.75, raw, rawToo, 2, "RAW" },
        { 0.0, tagged, raw, 2, "-18.0 dB tagged" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CapturedBlockPanel::loudnessText (c.mix, c.first, c.second, c.shortness), c.text) << c.mix << " " << c.shortness;

    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    settle (*p);
    auto panel = makePanel (*p);
    paintPanel (*panel);
    EXPECT_EQ (panel->getLoudnessTag(), "-18.0 dB tagged");
    EXPECT_TRUE (panel->getRawMarkArea().isEmpty());

    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Twin Clean"));
    settle (*p);
    panel->refreshDevice();
    auto image = paintPanel (*panel);
    EXPECT_EQ (panel->getLoudnessTag(), "no loudness tag - plays raw");
    EXPECT_EQ (panel->tooltipAt ({ 800, 10 }), "");

    // Narrow: only "RAW" fits, in orange at the end of the header; its box has the tooltip.
    panel->setSize (300, 300);
    image = paintPanel (*panel);
    ASSERT_EQ (panel->getLoudnessTag(), "RAW");
    const auto box = panel->getRawMarkArea();
    ASSERT_FALSE (box.isEmpty());
    EXPECT_LE (box.getRight(), 300.0f - 27.0f + 0.5f);
    EXPECT_GE (box.getX(), (float) panel->getDeviceSelector().getRight());
    // Orange in the box off the header's own (orange) frame line, which the tag masks.
    const auto orangeIn = [&box, &panel] (const juce::Image& painted) {
        int n = 0;
        const float line = (float) panel->headerHeight / 2.0f;
        for (int y = (int) box.getY(); y < (int) box.getBottom(); ++y)
            for (int x = (int) box.getX(); x < (int) box.getRight(); ++x)
            {
                const auto c = painted.getPixelAt (x, y);
                const bool orange = c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 110;
                n += orange && std::abs ((float) y + 0.5f - line) > 2.5f ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT (orangeIn (image), 8);
    const auto inside = box.getTopLeft().toInt() + juce::Point<int> (1, 1);
    EXPECT_EQ (panel->tooltipAt (inside), "No loudness tag: plays raw");
    EXPECT_EQ (panel->tooltipAt ({ (int) std::ceil (box.getRight()) + 1, inside.y }), "");

    // Switched off (a developer picture whose page letters the tag itself), the header shows
    // no tag and no tooltip; switched on again, it says as much as before.
    panel->setLoudnessTagShown (false);
    image = paintPanel (*panel);
    EXPECT_EQ (panel->getLoudnessTag(), "");
    EXPECT_EQ (orangeIn (image), 0);
    EXPECT_EQ (panel->tooltipAt (inside), "");
    panel->setLoudnessTagShown (true);
    paintPanel (*panel);
    EXPECT_EQ (panel->getLoudnessTag(), "RAW");
}

// A bass device's switches (a selector shown as a toggle and a tone switch) share the EQ row
// with the string-count and style toggles, which take the place of the cut columns.
TEST (AmpStation, BassSwitchesShareTheEqRow)
{
    auto p = makeBassProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Switched"));
    settle (*p);
    auto panel = makePanel (*p);
    auto& eq = panel->getEq();
    auto* mode = panel->getSelectorRow (1).toggle.get();
    auto* deep = panel->getToneSwitch (0);
    ASSERT_NE (mode, nullptr);
    ASSERT_NE (deep, nullptr);
    const auto right = panel->getColumns()[2];
    const int r = std::min (right.getHeight(), 72), top = right.getBottom() - r;
    EXPECT_TRUE (eq.strSwitch.isVisible());
    EXPECT_TRUE (eq.stylSwitch.isVisible());
    EXPECT_FALSE (eq.hpfSlope.isVisible());
    EXPECT_FALSE (eq.lpfSwitch.isVisible());
    EXPECT_EQ (eq.strSwitch.getBounds(), juce::Rectangle<int> (right.getX(), top + r / 3 - 12, eq.strSwitch.getWidth(), 24));
    EXPECT_EQ (mode->getBounds(), juce::Rectangle<int> (right.getX(), top + 2 * r / 3 - 12, eq.strSwitch.getWidth(), 24));
    EXPECT_EQ (deep->getRight(), right.getRight());
    EXPECT_EQ (deep->getY(), mode->getY());
    EXPECT_EQ (eq.stylSwitch.getRight(), right.getRight());
    EXPECT_EQ (mode->switchX, eq.strSwitch.switchX); // captions aligned
    EXPECT_EQ (deep->switchX, eq.stylSwitch.switchX);
    for (const auto& knob : eq.getKnobs())
        EXPECT_TRUE (knob->getX() >= mode->getRight() && knob->getRight() <= deep->getX()) << knob->getKnobName();

    // A device without switches gives the cut columns back.
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    settle (*p);
    panel->refreshDevice();
    EXPECT_FALSE (eq.strSwitch.isVisible());
    EXPECT_TRUE (eq.hpfSlope.isVisible());
    EXPECT_EQ (eq.hpfSlope.getX(), panel->getColumns()[2].getX());
}

// The view setting puts the row of EQ knobs above the picture.
TEST (AmpStation, EqRowAboveThePicture)
{
    auto p = makeProcessor();
    CapturedBlockPanel::selectChannel (*p, packIndex (*p, "Solo"));
    settle (*p);
    auto panel = makePanel (*p);
    const auto right = panel->getColumns()[2];
    auto knobsBelow = [&panel] { return panel->getEq().getKnobs().front()->getY() >= panel->getPictureArea().getBottom(); };
    EXPECT_TRUE (knobsBelow());
    EXPECT_EQ (panel->getPictureArea().getY(), right.getY());

    panel->eqRowOnTop = true;
    panel->resized();
    EXPECT_FALSE (knobsBelow());
    EXPECT_EQ (panel->getEq().getKnobs().front()->getY(), right.getY());
    EXPECT_LE (panel->getEq().getKnobs().front()->getBottom(), panel->getPictureArea().getY());
    EXPECT_EQ (panel->getPictureArea().getBottom(), right.getBottom());
    EXPECT_EQ (panel->getEq().curve.getBounds(), panel->getPictureArea());
    EXPECT_EQ (panel->getBoostKey().getY(), right.getY() + (72 - 24) / 2); // level with the row
}

// The DEVICE and PHOTO pictures show the sheet of the device the panel shows, read again
// whenever the panel refreshes its device.
TEST (AmpStation, TheDevicePicturesShowTheSelectedDevicesSheet)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    panel->refreshDevice();
    const auto& sheet = panel->getDeviceSheet();
    ASSERT_FALSE (sheet.linesA.isEmpty()) << "a device plays: its sheet has lines";
    EXPECT_EQ (sheet.linesA[0], p->getCapturedBlock().selectedName);
    for (int mode : { 5, 6 })
    {
        auto* page = dynamic_cast<tw::DeviceSheet*> (panel->getPicture (mode));
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (page->getContent().linesA, sheet.linesA);
        EXPECT_EQ (page->getMode(), mode);
    }
}
