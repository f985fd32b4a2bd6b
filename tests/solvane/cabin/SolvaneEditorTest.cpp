// The MorrowgateAmp editor on the tests' cabin art: how it opens (and when it does not), where
// the world sits, and what the lever, columns, knob, cabinet screen, wheel, medallion and
// menus do to the sound and the world.
#include "SolvaneFixture.h"

#include "FakeDrive.h"
#include "face/FactoryMissingEditor.h"
#include "products/SolvaneProduct.h"

#include <gtest/gtest.h>

namespace tonewell::solvane::test
{
TEST (SolvaneEditor, AFreshAmpPlaysDirtyThroughAPlateAndOpensItsCabinAsOneEdit)
{
    Solvane amp;
    EXPECT_EQ (amp.processor->getParameterTree().getParameter ("solvane_channel")->getCurrentValueAsText(), "Dirty");
    EXPECT_EQ (amp.processor->getParameterTree().getParameter ("reverb_type")->getCurrentValueAsText(), "Plate");
    EXPECT_NEAR (amp.value ("reverb_mix"), 15.0f, 1e-4f);
    EXPECT_NEAR (amp.value ("delay_mix"), 0.0f, 1e-4f);

    const auto before = amp.processor->getWorkspace().activeSlot().undo.size();
    auto& editor = amp.open();
    EXPECT_LE (amp.processor->getWorkspace().activeSlot().undo.size(), before + 1);
    // The console's own size, as every amp console opens.
    EXPECT_EQ (editor.getWidth(), 1024);
    EXPECT_EQ (editor.getHeight(), 576);
    EXPECT_EQ (editor.telegraph.detent, 2);
    EXPECT_EQ (editor.cabin.lit, 0.0f);
    // The world host and the editor's GL context come with the world built in, and only then.
    EXPECT_EQ (editor.windscreen != nullptr, (bool) worldFactory());
    EXPECT_EQ (editor.glContext.getTargetComponent() == &editor, (bool) worldFactory());
#if TONEWELL_SOLVANE_WORLD
    EXPECT_NE (editor.drive, nullptr);
#endif
    for (const char* id : { "lever", "delay", "phaser", "reverb", "comp", "squeeze", "cabinet", "medallion", "gate", "limiter",
                            "delay-plate", "sign-park", "sign-comp" })
        EXPECT_NE (editor.stage.findChildWithID (id), nullptr) << id;
}

TEST (SolvaneEditor, WithoutItsArtItShowsTheMissingDataScreenAndBuildsNoWorld)
{
    const auto builtIn = worldFactory();
    int worlds = 0;
    worldFactory() = [&worlds] {
        ++worlds;
        return std::unique_ptr<brasslark::Drive> (new brasslark::test::FakeDrive());
    };
    {
        Solvane amp;
        juce::TemporaryFile empty;
        empty.getFile().createDirectory();
        ScopedEnv nowhere ("SOLVANE_ART_DIR", empty.getFile().getFullPathName().toStdString());
        ScopedEnv noFactory ("TONEWELL_FACTORY_DIR", empty.getFile().getFullPathName().toStdString());
        std::unique_ptr<juce::AudioProcessorEditor> missing (amp.processor->createEditor());
        EXPECT_NE (dynamic_cast<ui::FactoryMissingEditor*> (missing.get()), nullptr);
        EXPECT_EQ (missing->getWidth(), 720);
        EXPECT_EQ (missing->getHeight(), 420);
        empty.getFile().deleteRecursively();
    }
    EXPECT_EQ (worlds, 0);
    // A constructor that throws leaves the host the plain parameter view.
    worldFactory() = []() -> std::unique_ptr<brasslark::Drive> { throw std::runtime_error ("no world today"); };
    {
        Solvane amp;
        std::unique_ptr<juce::AudioProcessorEditor> fallback (amp.processor->createEditor());
        EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (fallback.get()), nullptr);
    }
    worldFactory() = builtIn;
}

TEST (SolvaneEditor, TheStageFillsTheWindowByItsWidthUnlessItsHeightDecides)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> stage;
    };
    const Case cases[] = { { 1672, 941, { 0, 0, 1672, 941 } },  { 1672, 1200, { 0, 130, 1672, 941 } }, { 2000, 941, { 164, 0, 1672, 941 } },
                           { 1920, 1080, { 0, 0, 1920, 1081 } }, { 2000, 1000, { 112, 0, 1777, 1000 } } };
    for (const auto& c : cases)
        EXPECT_EQ (SolvaneEditor::stageRectFor (c.w, c.h), c.stage) << c.w << "x" << c.h;
    EXPECT_EQ (SolvaneEditor::lightScaleFor (1.0f, 400), 0.25f);
    EXPECT_EQ (SolvaneEditor::lightScaleFor (2.0f, 1672), 2.0f);
    EXPECT_EQ (SolvaneEditor::lightScaleFor (1.0f, 1000), 0.625f);
}

TEST (SolvaneEditor, ParkBypassesKeepingTheChannelAndCleanComesBackOnChannelOne)
{
    Solvane amp;
    auto& editor = amp.open();
    ASSERT_EQ (editor.rig.channelIndex(), 1);
    editor.spots[0]->action(); // PARK
    EXPECT_TRUE (amp.bypassed());
    EXPECT_EQ (editor.rig.channelIndex(), 1);
    EXPECT_EQ (editor.telegraph.detent, 0);
    editor.spots[1]->action(); // CLEAN
    EXPECT_FALSE (amp.bypassed());
    EXPECT_EQ (editor.rig.channelIndex(), 0);
    // Keys 1 and 2 move the lever; 3 is no channel. chooseChannel(2) parks, 5 is ignored.
    EXPECT_TRUE (editor.channelKey (juce::KeyPress ('2')));
    EXPECT_EQ (editor.rig.channelIndex(), 1);
    EXPECT_FALSE (editor.channelKey (juce::KeyPress ('3')));
    editor.chooseChannel (2);
    EXPECT_TRUE (amp.bypassed());
    editor.chooseChannel (5);
    EXPECT_TRUE (amp.bypassed());
    // The host's bypass shows on the lever without moving the channel.
    amp.processor->getBypassParameter()->setValueNotifyingHost (0.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (editor.telegraph.detent, 2);
}

TEST (SolvaneEditor, ColumnsKnobAndCabinetScreenActOnTheSound)
{
    Solvane amp;
    auto& editor = amp.open();
    auto& phaser = *editor.columns[SolvaneEditor::phaser];
    EXPECT_TRUE (phaser.isEnabled());
    amp.set ("phaser_mix", 40.0f);
    phaser.onGestureStart();
    phaser.onChange (0.7f);
    EXPECT_GT (amp.value ("phaser_on"), 0.5f);
    EXPECT_NEAR (amp.value ("phaser_mix"), 70.0f, 0.1f);
    phaser.onChange (0.0f); // the cap at its foot
    phaser.onGestureEnd();
    EXPECT_LT (amp.value ("phaser_on"), 0.5f);
    EXPECT_NEAR (amp.value ("phaser_mix"), 70.0f, 0.1f);

    auto& delay = *editor.columns[SolvaneEditor::delay];
    delay.onGestureStart();
    delay.onChange (0.25f);
    delay.onGestureEnd();
    EXPECT_NEAR (amp.value ("delay_mix"), 25.0f, 0.1f);
    amp.set ("reverb_mix", 60.0f);
    EXPECT_NEAR (editor.columns[SolvaneEditor::reverb]->getValue(), 0.6f, 1e-3f);

    editor.compKnob->onGestureStart();
    editor.compKnob->onChange (0.75f);
    editor.compKnob->onGestureEnd();
    EXPECT_NEAR (amp.value ("comp_threshold"), -36.0f, 0.1f);

    // Released on the notch it started from, the cabinet slider changes nothing, even while
    // the cabinet is out.
    auto& rig = editor.rig;
    const int slot = rig.cabinetIndex();
    rig.setCabOn (false);
    editor.cabinetScreen->onCommit (slot);
    EXPECT_EQ (rig.cabinetIndex(), slot);
    EXPECT_FALSE (rig.cabOn());
    EXPECT_EQ (editor.cabinetText(), "OFF");
    // Passing another notch and settling selects it and switches the cabinet in.
    const int other = (slot + 3) % 12;
    editor.cabinetScreen->onChange (other);
    editor.cabinetScreen->onCommit (other);
    EXPECT_EQ (rig.cabinetIndex(), other);
    EXPECT_TRUE (rig.cabOn());
    EXPECT_EQ (editor.cabinetPreview, -1);
    EXPECT_FALSE (editor.cabinetText().isEmpty());
    EXPECT_FALSE (editor.cabinetText().containsChar (':'));
}

TEST (SolvaneEditor, TheWheelTheWindowsAndTheMedallionTakeThePointer)
{
    Solvane amp;
    auto& editor = amp.open();
    const juce::Point<float> hub (836, 577);

    // A press within 12 px of the hub grabs the wheel but does not turn it.
    editor.mouseDown (stageEvent (editor, hub + juce::Point<float> (5, 5), hub + juce::Point<float> (5, 5), false));
    EXPECT_EQ (editor.dragMode, 1);
    editor.mouseDrag (stageEvent (editor, hub + juce::Point<float> (8, -6), hub, true));
    EXPECT_EQ (editor.cabin.wheelDeg, 0.0f);
    // Out on the rim it follows the pointer, and stops at 90 degrees.
    editor.mouseDrag (stageEvent (editor, hub + juce::Point<float> (0, -200), hub, true));
    editor.mouseDrag (stageEvent (editor, hub + juce::Point<float> (200, 0), hub, true));
    EXPECT_NEAR (editor.cabin.wheelDeg, 90.0f, 1e-3f);
    editor.mouseDrag (stageEvent (editor, hub + juce::Point<float> (0, 200), hub, true));
    EXPECT_NEAR (editor.cabin.wheelDeg, 90.0f, 1e-3f);
    EXPECT_NEAR (editor.steering.baseSteer.load(), 1.0f, 1e-6f);
    editor.mouseUp (stageEvent (editor, hub + juce::Point<float> (0, 200), hub, true));
    EXPECT_EQ (editor.steering.baseSteer.load(), 0.0f);
    EXPECT_TRUE (amp.links.empty());

    // A window drag of 418 px steers fully.
    const juce::Point<float> sky (200, 200);
    editor.mouseDown (stageEvent (editor, sky, sky, false));
    EXPECT_EQ (editor.dragMode, 2);
    editor.mouseDrag (stageEvent (editor, sky + juce::Point<float> (418, 0), sky, true));
    EXPECT_EQ (editor.steering.dragSteer.load(), 1.0f);
    editor.mouseUp (stageEvent (editor, sky + juce::Point<float> (418, 0), sky, true));
    EXPECT_EQ (editor.steering.dragSteer.load(), 0.0f);

    // A click on the medallion that moves 3 px at most opens the product page; 5 px does not.
    for (float moved : { 3.0f, 5.0f })
    {
        amp.links.clear();
        editor.mouseDown (stageEvent (editor, hub + juce::Point<float> (20, 0), hub + juce::Point<float> (20, 0), false));
        editor.mouseUp (stageEvent (editor, hub + juce::Point<float> (20 + moved, 0), hub + juce::Point<float> (20, 0), moved > 0));
        EXPECT_EQ (amp.links.size(), moved <= 3.0f ? 1u : 0u) << moved;
    }
    EXPECT_TRUE (amp.links.empty() || amp.links[0].startsWith ("http"));

    // The arrow keys steer through JUCE's own key codes; the files a user drops are refused.
    EXPECT_TRUE (editor.steering.keysChanged (false, true));
    EXPECT_EQ (editor.steering.keySteer.load(), 1.0f);
    editor.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (editor.steering.keySteer.load(), 0.0f);
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ "/tmp/cab.wav" }));
}

TEST (SolvaneEditor, EffectMenusReadTheirParameters)
{
    Solvane amp;
    auto& editor = amp.open();
    amp.set ("reverb_type", 3.0f);
    juce::PopupMenu reverb;
    SolvaneEditor::buildEffectMenu (reverb, editor, SolvaneEditor::reverb);
    const auto items = itemsOf (reverb);
    ASSERT_GE (items.size(), 10u);
    const char* types[] = { "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (items[(size_t) i].text, types[i]);
        EXPECT_EQ (items[(size_t) i].ticked, i == 3) << types[i];
        EXPECT_EQ (items[(size_t) i].id, i + 1);
    }
    EXPECT_TRUE (items[6].separator);
    EXPECT_EQ (items[7].text, "PLACE");
    EXPECT_EQ (items[8].id, 9001);
    EXPECT_EQ (items[9].id, 9002);

    amp.set ("phaser_rate", 1.3f);
    juce::PopupMenu phaser;
    SolvaneEditor::buildEffectMenu (phaser, editor, SolvaneEditor::phaser);
    const MenuItem* rate = nullptr;
    const auto top = itemsOf (phaser);
    for (const auto& i : top)
        if (i.text == "RATE")
            rate = &i;
    ASSERT_NE (rate, nullptr);
    juce::PopupMenu::MenuItemIterator it (phaser);
    const juce::PopupMenu* rateMenu = nullptr;
    while (it.next())
        if (it.getItem().text == "RATE")
            rateMenu = it.getItem().subMenu.get();
    ASSERT_NE (rateMenu, nullptr);
    const auto steps = itemsOf (*rateMenu);
    const auto* custom = findItem (steps, "1.3 Hz (custom)");
    ASSERT_NE (custom, nullptr);
    EXPECT_TRUE (custom->ticked);
    EXPECT_FALSE (custom->enabled);
    EXPECT_EQ (steps[4].text, "WARP, 6 Hz");
    EXPECT_EQ (steps[5].text, "1.3 Hz (custom)");

    // The delay's POST entry moves the delay behind the cabinet and nothing else.
    const float mix = amp.value ("delay_mix"), division = amp.value ("delay_div");
    editor.applyEffectChoice (SolvaneEditor::delay, 9002);
    EXPECT_EQ (amp.value ("delay_place"), 1.0f);
    EXPECT_EQ (amp.value ("delay_mix"), mix);
    EXPECT_EQ (amp.value ("delay_div"), division);
    editor.applyEffectChoice (SolvaneEditor::reverb, 2);
    EXPECT_EQ (amp.processor->getParameterTree().getParameter ("reverb_type")->getCurrentValueAsText(), "Room");
}

TEST (SolvaneEditor, TheLandscapeSectionStoresItsChoicesAndKnowsWhenTheViewFailed)
{
    const auto builtIn = worldFactory();
    worldFactory() = [] { return std::unique_ptr<brasslark::Drive> (new brasslark::test::FakeDrive()); };
    Solvane amp;
    auto& editor = amp.open();
    worldFactory() = builtIn;
    ASSERT_NE (editor.windscreen, nullptr);
    auto& store = vardo::appkit::SettingsStore::forName (amp.processor->getProduct());

    const auto landscape = [&editor] {
        juce::PopupMenu menu;
        editor.addWindowSections (menu);
        return itemsOf (menu);
    };
    auto items = landscape();
    ASSERT_NE (findItem (items, "LANDSCAPE"), nullptr);
    EXPECT_TRUE (findItem (items, "The view")->enabled);
    findItem (items, "Still")->action();
    EXPECT_EQ (store.get ("landscape", "").toString(), "still");
    EXPECT_EQ (editor.windscreen->mode, 2);
    items = landscape();
    EXPECT_FALSE (findItem (items, "30 frames a second")->enabled);
    findItem (items, "30 frames a second")->action();
    EXPECT_EQ ((int) store.get ("landscape_fps", 0), 30);
    EXPECT_EQ (editor.windscreen->refreshHz, 30);
    const bool lit = findItem (items, "Lit by the guitar")->ticked;
    findItem (items, "Lit by the guitar")->action();
    items = landscape();
    EXPECT_NE (findItem (items, "Lit by the guitar")->ticked, lit);
    findItem (items, "Lit by the guitar")->action();
    items = landscape();
    EXPECT_EQ (findItem (items, "Lit by the guitar")->ticked, lit);

    editor.chooseView (0);
    editor.windscreen->glFailed = true;
    items = landscape();
    EXPECT_FALSE (findItem (items, "The view")->enabled);
    EXPECT_TRUE (findItem (items, "The view")->ticked);
    EXPECT_TRUE (findItem (items, "1993")->enabled);
    editor.chooseFrameRate (60);
}
} // namespace tonewell::solvane::test
