// A real amp console with device packs written by the test: a channel change re-lays its
// knobs, keys, captions and the picture's copy; the cabinet slider steps the cabinets; keys,
// clicks and the refresh tick act through the console's own entry points.
#include "AmpFixture.h"
#include "ConsoleFixture.h"
#include "FaceProbe.h"

#include "console/PictureLayout.h"
#include "panels/LoadBreakdown.h"
#include "products/MossdenProduct.h"

namespace tonewell::face::test
{
namespace
{
using Mods = juce::ModifierKeys;

// Mossden with a three-knob CLEAN channel with a boost and a VOICE A/B/C switch and a two-knob EDGE
// channel with a BRIGHT toggle, in a home and a factory of the test's own.
struct HandsConsole : ::testing::Test
{
    juce::TemporaryFile home { "home" };
    ScopedEnv data { "XDG_DATA_HOME", home.getFile().getFullPathName().toStdString() };
    ScopedEnv factory { "TONEWELL_FACTORY_DIR", home.getFile().getChildFile ("factory").getFullPathName().toStdString() };
    FaceArt art = ConsoleFixture::plainArt();
    std::unique_ptr<juce::AudioProcessor> owner;
    AmpProcessor* processor = nullptr;
    std::unique_ptr<Console> console;

    void SetUp() override
    {
        const auto& table = mossden::channels();
        amps_test::writePacksFor ("MossdenAmp", table);
        amps_test::writePack ("MossdenAmp", table.entries[1].capture,
                              amps_test::sweptSection ("Bass", 5) + "," + amps_test::sweptSection ("Treble", 5),
                              R"({"name":"Bright","values":["off","on"]})");
    }

    void open (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        console.reset();
        owner = products::createForCode ("Mssd", wrapper);
        processor = &dynamic_cast<AmpProcessor&> (*owner);
        console = std::make_unique<Console> (*processor, std::make_unique<BackdropPicture> (juce::Image()),
                                             *StandInFace::placesFor ("MossdenAmp"), StandInFace::lookOf (art));
    }

    void TearDown() override
    {
        console.reset();
        owner.reset();
        home.getFile().deleteRecursively();
    }

    channels::Rig& rig() { return amps_test::engineOf (*processor).rig; }
    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterTree().getParameter (id); }

    std::vector<int> visibleKeySlots() const
    {
        std::vector<int> slots;
        for (int slot = 2; slot < 8; ++slot)
            if (console->keys[slot]->isVisible())
                slots.push_back (slot);
        return slots;
    }

    // Every shown knob and key sits where the layout says, and the picture holds the same layout.
    void expectLaidOut (size_t knobs)
    {
        const auto& layout = console->layout;
        ASSERT_EQ (layout.knobPlaces.size(), knobs);
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ (console->knobs[k]->isVisible(), k < (int) knobs) << k;
            EXPECT_EQ (console->knobSpots[k]->isVisible(), k < (int) knobs) << k;
            if (k < (int) knobs)
            {
                EXPECT_EQ (console->knobs[k]->getBounds(), layout.knobPlaces[(size_t) k].box.toNearestInt()) << k;
                EXPECT_EQ (console->knobSpots[k]->getBounds(), layout.knobPlaces[(size_t) k].captionBox.toNearestInt()) << k;
            }
        }
        for (size_t j = 0; j < console->keyControls.size(); ++j)
        {
            const auto slot = console->keyControls[j].slot;
            EXPECT_EQ (console->keys[slot]->getBounds(),
                       layout.keyPlaces[(size_t) layout.firstControlKey + j].box.toNearestInt()) << slot;
        }
        EXPECT_TRUE (PictureLayout::same (console->picture->layout, layout));
    }
};

TEST_F (HandsConsole, AChannelChangeReLaysKnobsKeysCaptionsAndThePicture)
{
    open();
    console->setSize (1672, 941);
    ASSERT_EQ (rig().channelIndex(), 0);
    expectLaidOut (3);
    EXPECT_EQ (console->layout.knobPlaces[0].caption, "GAIN");
    // This product has no boost key of its own: the device's boost switch takes one.
    EXPECT_EQ (visibleKeySlots(), (std::vector<int> { 2, 3, 4, 5 })) << "the boost toggle and the voice switch's three keys";
    EXPECT_EQ (console->keyCaptions[2], "BOOST");
    EXPECT_EQ (console->keyCaptions[4], "B");
    // The lit key follows the voice selector, moved as automation would.
    amps_test::set (*processor, "preamp_sel2", 2.0f);
    EXPECT_TRUE (console->keys[5]->isLit());
    EXPECT_FALSE (console->keys[3]->isLit());

    console->chooseChannel (1);
    expectLaidOut (2);
    EXPECT_EQ (console->layout.knobPlaces[0].caption, "BASS");
    EXPECT_EQ (visibleKeySlots(), (std::vector<int> { 2 })) << "one key for the bright toggle";
    EXPECT_EQ (console->keyCaptions[2], "BRIGHT");
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ (console->knobParameterIds[k], rig().knobParameterId (1, k)) << k;

    // The knobs of the new channel move their parameters.
    auto& bass = param (console->knobParameterIds[0].toRawUTF8());
    console->knobs[0]->onGestureStart();
    console->knobs[0]->onChange (0.9f);
    console->knobs[0]->onGestureEnd();
    EXPECT_NEAR (bass.getValue(), 0.9f, 1e-4f);

    console->chooseChannel (0);
    expectLaidOut (3);
    EXPECT_EQ (visibleKeySlots(), (std::vector<int> { 2, 3, 4, 5 }));
}

TEST_F (HandsConsole, APointerOnAKnobsCaptionNamesTheKnob)
{
    open();
    for (int channel : { 0, 1 })
    {
        console->chooseChannel (channel);
        const auto& places = console->layout.knobPlaces;
        for (size_t k = 0; k < places.size(); ++k)
        {
            SCOPED_TRACE (places[k].caption);
            auto& spot = *console->knobSpots[k];
            // The spot, not the painted face under it, is what the pointer finds there.
            const auto centre = spot.getBounds().getCentre();
            ASSERT_EQ (console->stage.getComponentAt (centre), &spot);
            spot.mouseEnter (mouseAt (spot, spot.getLocalBounds().getCentre().toFloat()));
            EXPECT_TRUE (console->nameTag.isVisible());
            EXPECT_EQ (console->nameTag.text, places[k].caption);
            const juce::Point<float> above { places[k].captionBox.getCentreX(), places[k].captionBox.getCentreY() - 26.0f };
            EXPECT_LT (console->nameTag.getBounds().toFloat().getCentre().getDistanceFrom (above), 1.5f);
            spot.mouseExit (mouseAt (spot, {}));
            EXPECT_FALSE (console->nameTag.isVisible());
        }
    }
    // A spot whose knob the channel lacks is hidden and names nothing.
    ASSERT_LT (console->layout.knobPlaces.size(), 6u);
    auto& spare = *console->knobSpots[5];
    EXPECT_FALSE (spare.isVisible());
    spare.mouseEnter (mouseAt (spare, {}));
    EXPECT_FALSE (console->nameTag.isVisible());
}

TEST_F (HandsConsole, TheCabinetSliderStepsTheDrawnCabinetsAndFollowsTheRig)
{
    open();
    auto& slider = *console->cabinetSlider;
    const int count = (int) rig().channels.cabinets.size();
    ASSERT_GE (count, 2);
    EXPECT_EQ (slider.getSteps(), count);
    EXPECT_TRUE (slider.isEnabled());

    slider.setNormalised (3.0f / (float) (count - 1));
    EXPECT_EQ (rig().cabinetIndex(), 3);
    EXPECT_TRUE (rig().cabOn());
    const auto third = console->cabinetLegend.valueText;
    EXPECT_TRUE (third.isNotEmpty());
    EXPECT_EQ (console->cabinetLegend.caption, "CAB");

    // A change made elsewhere (a preset, the drawn-cabinet menu) brings the slider along.
    rig().setCabinetIndex (5);
    console->refreshChannel();
    EXPECT_FLOAT_EQ (slider.getValue(), 5.0f / (float) (count - 1));
    EXPECT_NE (console->cabinetLegend.valueText, third);
    rig().setCabOn (false);
    console->refreshCabinet();
    EXPECT_EQ (console->cabinetLegend.valueText, "OFF");
}

struct HandKeyCase
{
    const char* what;
    juce::KeyPress key;
    bool used;
    std::function<void (HandsConsole&)> expect;
};

juce::KeyPress press (int code, int mods = 0, juce::juce_wchar text = 0)
{
    return juce::KeyPress (code, Mods (mods), text);
}

TEST_F (HandsConsole, KeysUndoPickRegistersAndSwitchTheGate)
{
    open();
    auto& gain = param ("preamp_gain");
    auto& history = processor->getWorkspace();
    gain.setValueNotifyingHost (0.2f);
    history.commit();
    gain.setValueNotifyingHost (0.7f);
    history.commit();

    const int command = Mods::commandModifier, shift = Mods::shiftModifier;
    auto gateIs = [] (bool on) {
        return [on] (HandsConsole& t) {
            EXPECT_EQ (t.param ("gate_on").getValue() > 0.5f, on);
            EXPECT_EQ (t.console->nameTag.text, on ? "GATE ON" : "GATE OFF");
        };
    };
    auto slotIs = [] (int slot) {
        return [slot] (HandsConsole& t) {
            EXPECT_EQ (t.processor->getWorkspace().active, slot);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (t.console->registerKeys[i]->isLit(), i == slot) << i;
        };
    };
    auto gainIs = [] (float value) { return [value] (HandsConsole& t) { EXPECT_FLOAT_EQ (t.param ("preamp_gain").getValue(), value); }; };
    const bool gateWasOn = param ("gate_on").getValue() > 0.5f;

    const std::vector<HandKeyCase> cases {
        { "Ctrl+Z undoes", press ('z', command), true, gainIs (0.2f) },
        { "Ctrl+Shift+Z redoes", press ('Z', command | shift), true, gainIs (0.7f) },
        { "Ctrl+Z again", press ('z', command), true, gainIs (0.2f) },
        { "Ctrl+Y redoes", press ('y', command), true, gainIs (0.7f) },
        { "B picks register B", press ('b'), true, slotIs (1) },
        { "D picks register D", press ('D'), true, slotIs (3) },
        { "Cyrillic Es picks register C", press (0x0441, 0, 0x0441), true, slotIs (2) },
        { "A picks register A", press ('a'), true, slotIs (0) },
        { "G switches the gate", press ('g'), true, gateIs (! gateWasOn) },
        { "Cyrillic Pe switches it back", press (0x041F), true, gateIs (gateWasOn) },
        { "E is nobody's", press ('e'), false, slotIs (0) },
        { "F11 is the host's in a plug-in", press (juce::KeyPress::F11Key), false, [] (HandsConsole& t) { EXPECT_FALSE (t.console->fullScreen); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        console->tapTempo();
        EXPECT_EQ (console->keyPressed (c.key), c.used);
        EXPECT_EQ (console->tapping, ! c.used) << "a used key closes an open tap first";
        console->endTap();
        c.expect (*this);
    }
}

TEST_F (HandsConsole, ClicksOnTheFaceReachTheirControls)
{
    open();
    console->setSize (1672, 941);
    auto& stage = console->stage;
    const auto centreOf = [] (juce::Component& c) { return c.getBounds().getCentre().toFloat(); };
    int menus = 0;
    console->shelf.showMenu = [&] (juce::PopupMenu) { ++menus; };

    // A plain click on the tuner switches it; the click lands on the picture's area.
    const bool tunerWasOn = param ("tuner_on").getValue() > 0.5f;
    ASSERT_EQ (stage.getComponentAt (centreOf (console->tunerFace).roundToInt()), &stage)
        << "the painted face passes its clicks to the stage";
    console->mouseDown (mouseAt (stage, centreOf (console->tunerFace)));
    EXPECT_NE (param ("tuner_on").getValue() > 0.5f, tunerWasOn);

    // A right click on the CAB legend opens the drawn-cabinet menu of this product.
    console->mouseDown (mouseAt (stage, centreOf (console->cabinetLegend), Mods::rightButtonModifier));
    EXPECT_EQ (menus, 1);

    // A double click on the gate lamp starts a gate learn.
    console->mouseDoubleClick (mouseAt (stage, centreOf (console->gateLamp), Mods::leftButtonModifier, 2));
    EXPECT_TRUE (console->gateLearner.isRunning());
    console->gateLearner.cancel();

    // Outside the stage a plain click does nothing.
    console->mouseDown (mouseAt (*console, { 2.0f, 2.0f }));
    EXPECT_EQ (param ("tuner_on").getValue() > 0.5f, ! tunerWasOn);

    // The CPU reading opens the load breakdown on the console's one sheet.
    console->cpuLegend.onClick();
    ASSERT_NE (console->sheets.current(), nullptr);
    EXPECT_NE (dynamic_cast<LoadBreakdown*> (console->sheets.current()->content.get()), nullptr);
    EXPECT_EQ (console->sheets.current()->getBounds(), console->getLocalBounds());

    // The PRESET legend, a register key's right click and the drive knob's right click each
    // open their menu.
    const std::pair<const char*, std::function<void()>> openers[] = {
        { "preset", [&] { console->presetLegend.onClick(); } },
        { "register D", [&] { console->registerKeys[3]->onPopup(); } },
        { "drive", [&] { console->driveKnob.onPopup(); } },
    };
    for (const auto& [name, openMenu] : openers)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        openMenu();
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "no " << name << " menu opened";
    }

    // A product that draws its cabinets takes no files.
    const auto wav = home.getFile().getChildFile ("cab.wav");
    ASSERT_TRUE (wav.create().wasOk());
    EXPECT_FALSE (console->isInterestedInFileDrag ({ wav.getFullPathName() }));
}

TEST_F (HandsConsole, TheTickShowsLoadAndAStandaloneProgramsMemory)
{
    struct Case
    {
        const char* what;
        juce::AudioProcessor::WrapperType wrapper;
        std::optional<std::uint64_t> bytes;
        bool shown;
        const char* text;
    };
    const std::vector<Case> cases {
        { "a program", juce::AudioProcessor::wrapperType_Standalone, std::uint64_t (1536) << 20, true, "1.5 GB" },
        { "a program that cannot read it", juce::AudioProcessor::wrapperType_Standalone, std::nullopt, false, "" },
        { "a plug-in", juce::AudioProcessor::wrapperType_VST3, std::uint64_t (300) << 20, false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (c.wrapper);
        console->footprint = [&c] { return c.bytes; };
        processor->hostLoad.store (91.0f);
        console->tickCount = 0;
        console->timerCallback();
        EXPECT_EQ (console->memoryLegend.isVisible(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ (console->memoryLegend.valueText, c.text);
        }
        EXPECT_EQ (console->cpuLegend.valueText, "91%");
        EXPECT_EQ (console->cpuLegend.valueInk, console->ink.accent) << "a heavy load reads in the accent colour";
        console.reset();
    }
}
} // namespace
} // namespace tonewell::face::test
