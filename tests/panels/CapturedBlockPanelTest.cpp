// The AMP station over a running rig processor: device packs written by the test, chosen
// from the panel's menus and channel lever, heard through the whole processor.
#include "../processor/RigProcessorRun.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"
#include "editor/CachedFlag.h"
#include "panels/CapturedBlockPanel.h"
#include "devices/BandSet.h"
#include "devices/CapturedBlock.h"

#include <gtest/gtest.h>

#include <random>

namespace tw = tonewell;

namespace
{
using tw::CapturedBlockPanel;
using tw::test::largestDifference;
using tw::test::play;
using tw::test::setPlain;

// A pack folder whose rig is one Linear capture, grouped into a device by `family`.
void writeDevicePack (const juce::File& devices, const juce::String& name, const juce::String& family, const std::string& capture)
{
    const auto folder = devices.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/amp.nam").replaceWithText (capture);
    nlohmann::json stage = { { "kind", "nam" },
                             { "slot", "amp" },
                             { "circuit", "tube: 2, bjt, fet: 0" },
                             { "gear", { { "make", "Brightwell" }, { "model", name.toStdString() } } },
                             { "files", { { { "file", "models/amp.nam" } } } } };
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

// Two devices of two channels each, and a single-channel one.
void writePacks (const juce::File& devices)
{
    writeDevicePack (devices, "Twin Clean", "Twin", tw::test::linearCapture (0, 0.5f, 32));
    writeDevicePack (devices, "Twin Lead", "Twin", tw::test::linearCapture (5, -0.25f, 32));
    writeDevicePack (devices, "Vox Normal", "Vox", tw::test::linearCapture (2, 0.8f, 32));
    writeDevicePack (devices, "Vox Bright", "Vox", tw::test::linearCapture (3, 0.3f, 32));
    writeDevicePack (devices, "Solo", {}, tw::test::linearCapture (1, 0.6f, 32));
    writeDevicePack (devices, "Wrecked", {}, "{ \"architecture\": \"Linear\", \"weights\": 7 }");
    writeBoostedPack (devices);
    writeSwitchedPack (devices);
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
    EXPECT_EQ (shownItems(), (Shown { { "--", false }, { "Boosted", false }, { "Solo", true }, { "Switched", false }, { "Twin", false }, { "Vox", false },
                                      { "Wrecked", false }, { "--", false }, { "Boutique", false }, { "Kite", false } }));

    // A device inside a folder ticks the folder too.
    catcher.callback (catcher.idOf ("Kite"));
    settle (*p);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Kite");
    panel->showDeviceMenu();
    EXPECT_EQ (shownItems(), (Shown { { "--", false }, { "Boosted", false }, { "Solo", false }, { "Switched", false }, { "Twin", false }, { "Vox", false },
                                      { "Wrecked", false }, { "--", false }, { "Boutique", true }, { "Kite", true } }));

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

// With no device pack installed the panel says so and offers no device menu.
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
        MenuCatcher catcher;
        panel->showDeviceMenu();
        EXPECT_EQ (catcher.shown, 0);
        EXPECT_FALSE (CapturedBlockPanel::selectChannel (*p, 0));
        EXPECT_FALSE (p->getParameterTree().state.getChildWithName ("AmpChannels").isValid());
    }
    ASSERT_TRUE (aside.moveFileTo (devices));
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
