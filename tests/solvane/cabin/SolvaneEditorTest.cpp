// The MorrowgateAmp editor on the tests' cabin art: how it opens (and when it does not), where
// the world sits, and what the lever, columns, knob, cabinet screen, wheel, medallion and
// menus do to the sound and the world.
#include "SolvaneFixture.h"

#include "FaceProbe.h"
#include "FakeDrive.h"
#include "devices/DeviceLibrary.h"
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
    editor.tapTempo();
    editor.spots[1]->action(); // CLEAN
    EXPECT_FALSE (amp.bypassed());
    EXPECT_EQ (editor.rig.channelIndex(), 0);
    EXPECT_FALSE (editor.tapping) << "an open tap edit closes before the channel changes";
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
// The face keys: a dark body with an orange outline on the lit register, the history keys'
// arrows in cream while their list has a step and dimmed while it is empty.
TEST (SolvaneEditor, TheFaceKeysDimWithAnEmptyHistoryAndLightTheirRegister)
{
    Solvane amp;
    auto& editor = amp.open();
    auto& history = amp.processor->getWorkspace();
    const juce::Colour cream (0xffefe4c9), orange (0xffff8a3d);
    const auto count = [] (face::PushButton& key, juce::Colour colour) { return face::test::countNear (face::test::paintOf (key), colour, 30); };

    amp.set ("delay_mix", 40.0f);
    history.commit();
    ASSERT_FALSE (history.activeSlot().undo.empty());
    ASSERT_TRUE (history.activeSlot().redo.empty());
    EXPECT_GT (count (*editor.undoKey, cream), 10) << "an undo to make: a bright arrow";
    EXPECT_EQ (count (*editor.redoKey, cream), 0) << "nothing to redo: a dim one";
    const auto body = face::test::paintOf (*editor.redoKey).getPixelAt (4, editor.redoKey->getHeight() / 2);
    EXPECT_EQ (body.getARGB(), 0xff15110eu);
    editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_GT (count (*editor.redoKey, cream), 10);

    ASSERT_EQ (history.active, 0);
    EXPECT_GT (count (*editor.registerKeys[0], orange), 10) << "the active register";
    EXPECT_EQ (count (*editor.registerKeys[1], orange), 0);
    EXPECT_GT (count (*editor.registerKeys[1], cream), 10) << "its letter in cream";
}

// Every control of the face names itself above its box while the pointer is over it.
TEST (SolvaneEditor, ItsControlsNameThemselvesUnderThePointer)
{
    Solvane amp;
    auto& editor = amp.open();
    const std::pair<juce::Component*, const char*> named[] = {
        { &editor.telegraph, "TELEGRAPH" },
        { editor.columns[SolvaneEditor::delay].get(), "DELAY" },
        { editor.columns[SolvaneEditor::phaser].get(), "PHASER" },
        { editor.columns[SolvaneEditor::reverb].get(), "REVERB" },
        { editor.cabinetScreen.get(), "CABINET" },
        { &editor.driveKnob, "GAIN" },
        { editor.compKnob.get(), "COMP" },
        { editor.undoKey.get(), "UNDO" },
        { editor.redoKey.get(), "REDO" },
        { editor.registerKeys[0].get(), "REGISTER A" },
        { editor.registerKeys[3].get(), "REGISTER D" },
    };
    for (const auto& [target, name] : named)
    {
        SCOPED_TRACE (name);
        SolvaneEditor::Hover* hover = nullptr;
        for (const auto& h : editor.hovers)
            if (h->target == target)
                hover = h.get();
        ASSERT_NE (hover, nullptr);
        const auto event = face::test::mouseAt (*target, {});
        hover->mouseEnter (event);
        EXPECT_TRUE (editor.nameTag.isVisible());
        EXPECT_EQ (editor.nameTag.text, name);
        // Centred 14 above the box, unless the stage's edge keeps the tag in.
        const auto b = target->getBoundsInParent().toFloat();
        const auto tag = editor.nameTag.getBounds().toFloat();
        EXPECT_NEAR (tag.getCentreY(), b.getY() - 14.0f, 1.0f);
        if (tag.getRight() < (float) editor.stage.getWidth())
        {
            EXPECT_NEAR (tag.getCentreX(), b.getCentreX(), 1.5f);
        }
        hover->mouseExit (event);
        EXPECT_FALSE (editor.nameTag.isVisible());
    }
}

// A press on the lever released where it began changes no channel, and the face is laid out
// again for what plays: here the cabinet screen takes up a cabinet chosen behind its back.
TEST (SolvaneEditor, ReleasingTheLeverWhereItStoodLaysTheFaceOutAgain)
{
    Solvane amp;
    auto& editor = amp.open();
    auto& lever = editor.telegraph;
    const int channel = editor.rig.channelIndex(), place = lever.detent;
    editor.rig.setCabinetIndex ((editor.rig.cabinetIndex() + 4) % 12);
    ASSERT_NE (editor.cabinetScreen->shownText, editor.cabinetText());

    const juce::Point<float> handle (lever.handleX, lever.coordOf (lever.position));
    lever.mouseDown (face::test::mouseAt (lever, handle));
    lever.mouseUp (face::test::mouseAt (lever, handle, juce::ModifierKeys::leftButtonModifier, 1, handle));
    EXPECT_EQ (lever.detent, place);
    EXPECT_EQ (editor.rig.channelIndex(), channel);
    EXPECT_EQ (editor.cabinetScreen->shownText, editor.cabinetText());
}

// The sketch under the cabinet screen follows the cabinet the screen previews, then the one
// that plays; with the cabinet out it shows none.
TEST (SolvaneEditor, TheCabinetSketchShowsThePreviewedThenThePlayingCabinet)
{
    Solvane amp;
    auto& editor = amp.open();
    auto& rig = editor.rig;
    for (int i = 0; i < 3000 && amp.processor->currentCabIr().from.isEmpty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_TRUE (amp.processor->currentCabIr().from.isNotEmpty()) << "the channel's drawn cabinet plays";
    editor.cabSketch.refresh();
    EXPECT_EQ (editor.cabSketch.shownText(), rig.cabinetSlot (rig.cabinetIndex()));
    EXPECT_GE (editor.cabSketch.model(), 0);
    EXPECT_EQ (editor.stage.findChildWithID ("cabinet-picture"), &editor.cabSketch);
    EXPECT_EQ (editor.cabSketch.getBounds(), juce::Rectangle<int> (1279, 819, 150, 96));

    const int other = (rig.cabinetIndex() + 5) % 12;
    editor.cabinetScreen->onChange (other);
    EXPECT_EQ (editor.cabSketch.shownText(), rig.cabinetSlot (other)) << "the preview shows at once";
    editor.cabinetScreen->onCommit (other);
    EXPECT_EQ (rig.cabinetIndex(), other);
    EXPECT_EQ (editor.cabSketch.shownText(), rig.cabinetSlot (other));

    rig.setCabOn (false);
    editor.refreshChannel();
    EXPECT_TRUE (editor.cabSketch.shownText().isEmpty());
    EXPECT_EQ (face::test::inkBounds (face::test::paintOf (editor.cabSketch), 0), juce::Rectangle<int>());
}

// What the face takes over from the console as the cabin wants it: the learn overlay drawn
// inside the tuner instrument, a cabinet strip without detent marks, and engraved words in
// the case the cabin gives them.
TEST (SolvaneEditor, TheLearnOverlayTheCabinetStripAndTheEngravedWordsAreTheCabins)
{
    Solvane amp;
    auto& editor = amp.open();
    EXPECT_EQ (editor.learnGlass.inset, juce::Point<float> (10.0f, 4.0f));
    EXPECT_EQ (editor.learnGlass.getBounds(), juce::Rectangle<int> (117, 610, 300, 135));
    EXPECT_GT (editor.stage.getIndexOfChildComponent (&editor.learnGlass), editor.stage.getIndexOfChildComponent (&editor.cabinLayers));
    EXPECT_FALSE (editor.cabinetScreen->stepped);
    EXPECT_LT (editor.cabinetScreen->fader.tickCount, 1);

    // A tone name without a sign is engraved as it is written, not in capitals (the layers
    // painted as over the live world: engravings only).
    editor.cabinLayers.liveWorld = [] { return true; };
    const auto engraved = [&editor] (const char* text) {
        editor.cabinLayers.labels = { { text, { 800, 843 }, 76, 96 } };
        juce::Image image (juce::Image::ARGB, 140, 40, true);
        juce::Graphics g (image);
        g.setOrigin ({ -730, -753 });
        editor.cabinLayers.paint (g);
        return image;
    };
    const auto mixed = engraved ("Drive"), capitals = engraved ("DRIVE");
    int differing = 0;
    for (int y = 0; y < mixed.getHeight(); ++y)
        for (int x = 0; x < mixed.getWidth(); ++x)
            differing += mixed.getPixelAt (x, y) != capitals.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 20);
}

} // namespace tonewell::solvane::test

namespace tonewell::solvane::test
{
// A well is engraved under each tone knob the channel lays and nowhere else: none on a cabin
// without captures, one per knob under CLEAN's five and DIRTY's six.
TEST (SolvaneEditor, AToneWellSitsUnderEveryKnobTheChannelLaysAndNoneWithoutACapture)
{
    juce::TemporaryFile home ("home");
    ScopedEnv data ("XDG_DATA_HOME", home.getFile().getFullPathName().toStdString());
    const auto wellCentres = [] (SolvaneEditor& editor) {
        std::vector<juce::Point<float>> centres;
        for (const auto& label : editor.cabinLayers.labels)
            centres.push_back (label.centre);
        return centres;
    };
    const auto knobCentres = [] (SolvaneEditor& editor) {
        std::vector<juce::Point<float>> centres;
        for (const auto& knob : editor.knobs)
            if (knob != nullptr && knob->isVisible())
                centres.push_back (knob->getBounds().toFloat().getCentre());
        return centres;
    };
    {
        Solvane bare;
        auto& editor = bare.open();
        EXPECT_TRUE (knobCentres (editor).empty());
        EXPECT_TRUE (editor.cabinLayers.labels.empty()) << "no capture, no wells";
    }

    const auto pack = [] (const char* capture, std::initializer_list<const char*> names) {
        juce::StringArray tone;
        for (const char* name : names)
            tone.add (R"({"name":")" + juce::String (name) + R"(","sweep":10,"reference":"0","default":"5","grid":{"points":1},)"
                      + R"("positions":[{"value":"0","norm":0,"db":[0]},{"value":"10","norm":1,"db":[0]}]})");
        const auto folder = device::DeviceLibrary::devicesFolder ("MorrowgateAmp").getChildFile (capture);
        folder.createDirectory();
        folder.getChildFile ("rig.json").replaceWithText (R"({"format":"toneset","rig_id":")" + juce::String (capture) + R"(","name":"x",)"
                                                          + R"("chain":[{"kind":"nam","files":[{"file":"a.nam"}],"tone":[)"
                                                          + tone.joinIntoString (",") + "]}]}");
    };
    const auto& entries = solvane::channels().entries;
    pack (entries[0].capture, { "Gain", "Bass", "Middle", "Treble", "Presence" });
    pack (entries[1].capture, { "Gain", "Bass", "Low Mid", "High Mid", "Treble", "Drive" });
    Solvane amp;
    auto& editor = amp.open();
    for (int place : { 1, 2 })
    {
        SCOPED_TRACE (place == 1 ? "CLEAN" : "DIRTY");
        editor.moveLever (place, true);
        const auto knobsLaid = knobCentres (editor), wells = wellCentres (editor);
        EXPECT_EQ (knobsLaid.size(), place == 1 ? 5u : 6u);
        ASSERT_EQ (wells.size(), knobsLaid.size());
        for (size_t i = 0; i < wells.size(); ++i)
            EXPECT_LT (wells[i].getDistanceFrom (knobsLaid[i]), 1.0f) << i;
    }
}
} // namespace tonewell::solvane::test
