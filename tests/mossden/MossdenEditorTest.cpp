// The cockpit editor on the test art: how it opens (developer channel, window view, one
// history step), its switch row, corner faders and guard, the cockpit picture's cache and
// live layer, and its hooks: steering on the glass, the window menu, channel keys.
#include "MossdenFixture.h"

#include "appkit/SettingsStore.h"
#include "editor/UiText.h"
#include "face/FaceFont.h"
#include "face/FactoryMissingEditor.h"
#include "face/MossdenGeometry.h"
#include "mossden/Cockpit.h"
#include "mossden/SkyModes.h"
#include "products/Rig.h"

#include "FaceProbe.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

namespace tonewell::mossden::test
{
using face::test::mouseAt;

namespace
{
// Both the tests and the editor use this one named store, and its values outlive a test. A value
// set here before an editor opens is what that editor starts from, so tests that change "window"
// or "stars" set them again at their end.
vardo::appkit::SettingsStore& settings()
{
    return vardo::appkit::SettingsStore::forName (juce::String ("MossdenAmp"));
}

// Counts the history entries of the active slot. The number means little alone: tests take it
// before and after an action and compare the two.
size_t undoSteps (AmpProcessor& p)
{
    return p.getWorkspace().activeSlot().undo.size();
}

// Reads a parameter in its own units instead of the host's 0..1, so a test can compare decibels.
// The pointer is used unchecked, so the id has to name an existing parameter.
float plainValue (MossdenEditor& editor, const char* id)
{
    auto* p = editor.parameter (id);
    return p->convertFrom0to1 (p->getValue());
}

juce::KeyPress key (juce::juce_wchar c)
{
    return juce::KeyPress ((int) c, juce::ModifierKeys(), c);
}
} // namespace

TEST (MossdenEditor, OpensOnlyOnTheCockpitArt)
{
    Amp amp;
    juce::TemporaryFile empty;
    // TemporaryFile only picks an unused name. Creating a directory there gives a path that exists
    // and holds no art.
    empty.getFile().createDirectory();
    {
        ScopedEnv nowhere ("MOSSDEN_ART_DIR", empty.getFile().getFullPathName().toStdString());
        std::unique_ptr<juce::AudioProcessorEditor> missing (amp.processor->createEditor());
        EXPECT_NE (dynamic_cast<ui::FactoryMissingEditor*> (missing.get()), nullptr);
    }
    // The same processor opens again once the inner scope has ended, so the earlier refusal has
    // left nothing behind that blocks it.
    EXPECT_NO_THROW (amp.open());
}

TEST (MossdenEditor, TheDevelopersChannelIsOneHistoryStepAndGarbageMeansClean)
{
    // Fixes the sky for the whole test: the variable wins over the stored "stars" value, so a
    // choice left in the store has no influence here.
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    {
        Amp amp;
        // Taken before the editor opens, because opening is what applies the channel and adds the
        // history entry.
        const auto before = undoSteps (*amp.processor);
        ScopedEnv detent ("MOSSDEN_DETENT", "2");
        auto& editor = amp.open();
        EXPECT_EQ (juce::String (editor.rig.channels.entries[(size_t) editor.rig.channelIndex()].name), "Crunch");
        EXPECT_EQ (editor.lever.detent, 2);
        EXPECT_EQ (editor.lever.position, 2.0f);
        // The lever's four detents 0..3 are spread over a flight of 0..1, so detent 2 gives 2/3.
        EXPECT_FLOAT_EQ (editor.space.flight, 2.0f / 3);
        EXPECT_EQ (undoSteps (*amp.processor), before + 1);
    }
    struct Case
    {
        const char* value;
        int channel;
    };
    // Leading digits count and the result is held to 0..3: "3abc" gives 3, "17" comes down to 3,
    // and "x9", with no digit in front, gives 0.
    for (const auto c : { Case { "x9", 0 }, Case { "3abc", 3 }, Case { "", 0 }, Case { "17", 3 } })
    {
        Amp amp;
        ScopedEnv detent ("MOSSDEN_DETENT", c.value);
        auto& editor = amp.open();
        EXPECT_EQ (editor.rig.channelIndex(), c.channel) << c.value;
        EXPECT_EQ (editor.lever.detent, c.channel) << c.value;
    }
}

TEST (MossdenEditor, TheStoredWindowViewIsClamped)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    struct Case
    {
        juce::var stored;
        int view;
    };
    // The views run from 0 to 5, so 9 becomes 5 and -4 becomes 0, while 1 passes through
    // unchanged.
    for (const auto& c : { Case { 9, 5 }, Case { -4, 0 }, Case { 1, 1 } })
    {
        // Stored before the Amp is made, since the editor takes up its view while opening.
        settings().set ("window", c.stored);
        Amp amp;
        auto& editor = amp.open();
        EXPECT_EQ (editor.monitor.mode, c.view) << c.stored.toString();
        EXPECT_EQ (editor.monitor.isVisible(), c.view != 0);
        // View 0 shows no monitor, and a hidden monitor must not keep its timer running.
        EXPECT_EQ (editor.monitor.isTimerRunning(), c.view != 0);
    }
    // Puts back view 3, so that a test running later in this process does not start from the last
    // case's view.
    settings().set ("window", 3);
}

TEST (MossdenEditor, TheSwitchRowIsMeasuredInTheLetteringItsCaptionsArePaintedIn)
{
    // The captions as the cockpit letters them: the face font, tracked 0.04, in capitals.
    const auto width = [] (const char* s) { return face::textWidth (face::font (17.9609375f).withExtraKerningFactor (0.04f), s); };
    // Neighbouring captions are centred one pitch apart, so a pair needs half of each width plus
    // the gap. The widest pair sets the pitch for the whole row: captions 30 and 50 wide would
    // need 40 + 7.5 = 47.5.
    const float pitch = std::max ({ (width ("HPF") + width ("LPF")) / 2, (width ("FAT") + width ("BRIGHT")) / 2,
                                    (width ("BRIGHT") + width ("DEPTH")) / 2, (width ("DEPTH") + width ("PRES")) / 2 })
                        + 7.5f;
    const auto row = places().keyRow;
    EXPECT_FLOAT_EQ (row.pitch, pitch);
    EXPECT_FLOAT_EQ (row.width, 4 * pitch);
    // Cell centres lie at 0.5, 1.5, 2.5 and 3.5 pitches from the row's left edge. The row is
    // placed from its right: the last caption's measured right edge has to meet 1418.
    EXPECT_NEAR (row.x + 3.5f * pitch + width ("PRES") / 2, 1418.0f, 1e-3f);

    // And as painted: "PRES" centred on the fourth cell leaves its last ink just short of 1418
    // (the trailing tracking and the glyph's own margin), nowhere else.
    artFolder();
    Cockpit cockpit;
    cockpit.setBounds (0, 0, 1672, 941);
    face::ConsoleLayout::Key key;
    key.text = "PRES";
    key.captionBox = juce::Rectangle<float> (120, 20).withCentre ({ row.x + 3.5f * pitch, 588.5f });
    // The layout receives just this one key, placed by hand, so the caption can be checked without
    // a whole editor.
    cockpit.layout.keyPlaces.push_back (key);
    juce::Image live (juce::Image::ARGB, 1672, 941, true);
    {
        juce::Graphics g (live);
        cockpit.paintLive (g);
    }
    // Only this strip around the caption is searched, so other live painting cannot count as its
    // ink. The strip's position is added back to return to cockpit coordinates.
    const juce::Rectangle<int> band (1200, 570, 400, 38);
    const auto ink = face::test::inkBounds (live.getClippedImage (band), 24) + band.getPosition();
    // getRight() is one past the last column, hence the -1. The two bounds together allow the last
    // ink column to be 1415 to 1418.
    EXPECT_LE (ink.getRight() - 1, 1418);
    EXPECT_GE (ink.getRight() - 1, 1415);
    EXPECT_NEAR ((float) ink.getWidth(), width ("PRES"), 3.0f) << "the caption's ink spans its measured width";
}

TEST (MossdenEditor, TheGateFaderSweepsItsRangeAsOneStepAndGreysWhenTheGateIsOff)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    Amp amp;
    auto& editor = amp.open();
    auto& fader = editor.gateFader;
    const auto before = undoSteps (*amp.processor);
    fader.onGestureStart();
    // 0.125 is exact in binary, so the sum reaches 1.0 without rounding and the ninth call is the
    // fader's top end. A step such as 0.1 could miss it.
    for (float p = 0; p <= 1.0f; p += 0.125f)
        fader.onChange (p);
    EXPECT_NEAR (plainValue (editor, "gate_threshold"), -40.0f, 0.05f);
    fader.onChange (0);
    EXPECT_NEAR (plainValue (editor, "gate_threshold"), -70.0f, 0.05f);
    fader.onChange (1);
    fader.onGestureEnd();
    // Everything between gesture start and end, eleven changes here, has to collapse into a single
    // undo step.
    EXPECT_EQ (undoSteps (*amp.processor), before + 1);

    auto* threshold = editor.parameter ("gate_threshold");
    // The change comes from the parameter's side this time. -80 dB lies below the fader's lower
    // end of -70, so the fader has to rest at 0 and not go outside its range.
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-80.0f));
    EXPECT_EQ (fader.getValue(), 0.0f);

    editor.limiterFader.onGestureStart();
    editor.limiterFader.onChange (0.5f);
    editor.limiterFader.onGestureEnd();
    // Half travel falls midway between two parameter steps, so -1.5 and -1.6 are both right
    // answers. Each is 0.05 away, which the tolerance of 0.06 just admits.
    EXPECT_NEAR (plainValue (editor, "limiter_ceiling"), -1.55f, 0.06f); // the parameter steps by 0.1 dB

    auto* gateOn = editor.parameter ("gate_on");
    gateOn->setValueNotifyingHost (0.0f);
    // The fader fades when the gate goes off and comes back when it goes on, in both cases through
    // the parameter and not through a click.
    EXPECT_FLOAT_EQ (fader.getAlpha(), 0.6f);
    gateOn->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (fader.getAlpha(), 1.0f);
}

TEST (MossdenEditor, TheCornerFadersTurnOnTheirSlotsAndNameTheirValueAboveThem)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    Amp amp;
    auto& editor = amp.open();
    editor.setSize (1672, 941);
    struct Case
    {
        face::ColumnFader& fader;
        face::mossden::CornerSlot slot;
        const char* word;
    };
    const Case cases[] = { { editor.gateFader, face::mossden::gateSlot, "GATE" }, { editor.limiterFader, face::mossden::limiterSlot, "LIMITER" } };
    for (const auto& c : cases)
    {
        auto& fader = c.fader;
        // Maps a point of the fader through its placement and rotation into stage coordinates,
        // where the slots are given.
        const auto onStage = [&] (juce::Point<float> local) { return editor.stage.getLocalPoint (&fader, local); };
        const auto centre = fader.getLocalBounds().toFloat().getCentre();
        EXPECT_NEAR (onStage (centre).x, c.slot.x, 0.75f) << c.word;
        EXPECT_NEAR (onStage (centre).y, c.slot.y, 0.75f) << c.word;
        // The fader's up, mirrored for the limiter, turned by the slot's angle.
        const auto up = onStage (centre.translated (0, -20)) - onStage (centre);
        // A vector of length 20 pointing up, turned clockwise by the slot's angle, becomes (20 sin
        // a, -20 cos a). At angle 0 that is (0, -20), straight up; the y sign is negative because
        // y grows downwards.
        EXPECT_NEAR (up.x, 20 * std::sin (c.slot.angle), 0.05f) << c.word;
        EXPECT_NEAR (up.y, -20 * std::cos (c.slot.angle), 0.05f) << c.word;

        fader.onGestureStart();
        fader.onChange (0.5f);
        // For a turned fader this is the upright box around it, larger than the fader itself. The
        // name tag is centred over that box and ends 0 to 8 pixels above it.
        const auto box = editor.stage.getLocalArea (&fader, fader.getLocalBounds());
        ASSERT_TRUE (editor.nameTag.isVisible()) << c.word;
        EXPECT_TRUE (editor.nameTag.text.startsWith (juce::String (c.word) + "  ")) << editor.nameTag.text;
        const auto tag = editor.nameTag.getBoundsInParent();
        EXPECT_NEAR ((float) tag.getCentreX(), box.toFloat().getCentreX(), 2.5f) << c.word;
        EXPECT_LE (tag.getBottom(), box.getY()) << c.word;
        EXPECT_GE (tag.getBottom(), box.getY() - 8) << c.word;
        fader.onGestureEnd();
        // The tag lives only as long as the gesture, so the next fader in the loop starts without
        // one.
        EXPECT_FALSE (editor.nameTag.isVisible()) << c.word;
    }
}

TEST (MossdenEditor, TheGuardDrivesTheBoostAndFollowsIt)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    Amp amp;
    auto& editor = amp.open();
    auto& guard = editor.guard;
    // Clicks differ in height alone. At y 150 the first click just opens the guard and the second
    // switches the boost on; at y 10 a click on the open guard takes the boost off again.
    const auto click = [&guard] (float y) { guard.mouseDown (mouseAt (guard, { 80, y })); };
    click (150);
    EXPECT_EQ (plainValue (editor, "preamp_boost"), 0.0f);
    click (150);
    EXPECT_EQ (plainValue (editor, "preamp_boost"), 1.0f);
    click (10);
    EXPECT_EQ (plainValue (editor, "preamp_boost"), 0.0f);

    // A preset or automation moves the guard without a callback.
    editor.setBoost (true);
    // Setting the boost from outside has to both open the guard and switch it on, since a closed
    // guard would hide the state. Switching it off closes the guard as well.
    EXPECT_TRUE (guard.isOpen());
    EXPECT_TRUE (guard.isOn());
    editor.setBoost (false);
    EXPECT_FALSE (guard.isOpen());

    // A right click asks for the turbo's output menu and leaves the guard as it was.
    std::vector<juce::String> shown;
    // Takes the menu in place of showing it and notes the first item's text, or an empty string if
    // there are no items. The result callback is left uncalled, so nothing gets chosen.
    setMenuHook ([&shown] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
        juce::PopupMenu::MenuItemIterator it (menu);
        shown.push_back (it.next() ? it.getItem().text : juce::String());
    });
    guard.mouseDown (mouseAt (guard, { 80, 150 }, juce::ModifierKeys::rightButtonModifier));
    // The hook holds a reference to the local list above, so it is removed before that list goes
    // away.
    setMenuHook ({});
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0], "TURBO OUTPUT");
    EXPECT_FALSE (guard.isOpen());
    EXPECT_EQ (plainValue (editor, "preamp_boost"), 0.0f);
}

TEST (MossdenEditor, AHeldFilterKeySinksAndComesBackUnlitWhenReleasedOutside)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    Amp amp;
    auto& editor = amp.open();
    auto& hpf = *editor.keys[0];
    // Runs the key's animation by hand, without a message loop, until its timer stops. The limit
    // of 600 ticks keeps a spring that never settles from hanging the test.
    const auto settle = [&hpf] {
        for (int i = 0; i < 600 && hpf.isTimerRunning(); ++i)
            hpf.timerCallback();
    };
    // The key's mean brightness: a pressed cap is smaller, lower and darker.
    const auto shade = [&hpf] {
        const auto painted = face::test::paintOf (hpf);
        double sum = 0;
        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
                sum += painted.getPixelAt (x, y).getBrightness();
        return (float) (sum / (painted.getWidth() * painted.getHeight()));
    };
    // Both readings are taken with the spring at rest; a reading in mid-movement would depend on
    // timing.
    settle();
    const float atRest = shade();
    hpf.mouseDown (mouseAt (hpf, hpf.getLocalBounds().getCentre().toFloat()));
    settle();
    EXPECT_GT (hpf.pressSpring().position, 0.9f);
    const float held = shade();
    EXPECT_LT (held, atRest - 0.02f) << "the held key's cap has sunk";
    // The release lands outside the key's bounds, which cancels the press: the cap rises and the
    // filter stays off.
    hpf.mouseUp (mouseAt (hpf, { -50, -50 }));
    settle();
    EXPECT_FALSE (hpf.isLit());
    EXPECT_NEAR (shade(), atRest, 0.002f);
}

TEST (MossdenCockpit, TheCacheFollowsThePixelScaleAndTheLiveLayerTheHistory)
{
    artFolder();
    Cockpit cockpit;
    cockpit.setBounds (0, 0, 1672, 941);
    // Paints the cockpit under a given pixel scale, as a display would ask for it. The small image
    // and clip keep each paint cheap, while the scale is what decides about the cache.
    const auto paintAt = [&cockpit] (float scale) {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (0, 0, 10, 10);
        cockpit.paint (g);
    };
    paintAt (1.0f);
    EXPECT_EQ (cockpit.baseRenders, 1);
    // A scale 0.0005 away from the cached one reuses the picture, while 0.002 away renders it
    // anew. Tiny rounding differences in the scale therefore cost no render.
    paintAt (1.0005f);
    EXPECT_EQ (cockpit.baseRenders, 1);
    paintAt (1.002f);
    EXPECT_EQ (cockpit.baseRenders, 2);

    cockpit.activeSlot = 2;
    cockpit.canUndo = false;
    juce::Image live (juce::Image::ARGB, 1672, 941, true);
    {
        juce::Graphics g (live);
        cockpit.paintLive (g);
    }
    // Accepts nearly opaque orange: strong red, middling green and little blue. The wide ranges
    // leave room for antialiasing at the probed pixel.
    const auto isAccent = [&live] (int x, int y) {
        const auto p = live.getPixelAt (x, y);
        return p.getAlpha() > 200 && p.getRed() > 200 && p.getGreen() > 100 && p.getGreen() < 170 && p.getBlue() < 100;
    };
    // With slot 2 active and nothing to undo, this point alone among the six probed on row 29 may
    // carry the accent.
    EXPECT_TRUE (isAccent (967, 29));
    for (int x : { 626, 726, 834, 901, 1035 })
        EXPECT_FALSE (isAccent (x, 29)) << x;
}

//==============================================================================
TEST (MossdenHooks, ADragAcrossTheGlassSteersAndAStillClickOpensTheMenu)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    Amp amp;
    auto& editor = amp.open();
    editor.setSize (1672, 941);
    std::vector<juce::StringArray> menus;
    // Replaces the showing of the menu and keeps one list of headers for each opening, so the test
    // can count openings as well as check their content.
    editor.showWindowMenu = [&menus] (juce::PopupMenu& menu) {
        juce::StringArray headers;
        for (const auto& item : itemsOf (menu))
            if (item.header)
                headers.add (item.text);
        menus.push_back (headers);
    };
    auto& stage = editor.stage;
    const juce::Point<float> start (400, 150);
    editor.mouseDown (mouseAt (stage, start));
    ASSERT_TRUE (editor.steeringDrag);
    // The start point is passed along as the press position, so the drag measures 171 pixels from
    // there. Full steer takes 342, hence 0.5; at 700 the value stays at 1.
    editor.mouseDrag (mouseAt (stage, start + juce::Point<float> (171, 0), juce::ModifierKeys::leftButtonModifier, 1, start));
    EXPECT_FLOAT_EQ (editor.space.steer, 0.5f);
    editor.mouseDrag (mouseAt (stage, start + juce::Point<float> (342, 0), juce::ModifierKeys::leftButtonModifier, 1, start));
    EXPECT_FLOAT_EQ (editor.space.steer, 1.0f);
    editor.mouseDrag (mouseAt (stage, start + juce::Point<float> (700, 0), juce::ModifierKeys::leftButtonModifier, 1, start));
    EXPECT_FLOAT_EQ (editor.space.steer, 1.0f);
    // Letting go centres the steering at once. Because the pointer has travelled, this release
    // must not count as a click and open the menu.
    editor.mouseUp (mouseAt (stage, start + juce::Point<float> (700, 0), juce::ModifierKeys::leftButtonModifier, 1, start));
    EXPECT_FLOAT_EQ (editor.space.steer, 0.0f);
    EXPECT_TRUE (menus.empty());

    editor.mouseDown (mouseAt (stage, start));
    editor.mouseUp (mouseAt (stage, start));
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0], juce::StringArray ({ "WINDOW", "STARS" }));

    // Where the cockpit is painted, or with the right button, the press is the console's.
    for (const auto& press : { std::pair (juce::Point<float> (400, 280), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)),
                               std::pair (juce::Point<float> (100, 150), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)),
                               std::pair (start, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)) })
    {
        // The first two points fail by position and the third by its button: it is the very point
        // that began a steering drag above with the left button.
        EXPECT_FALSE (editor.onClearGlass (press.first) && press.second.isLeftButtonDown()) << press.first.toString();
    }
    editor.mouseDown (mouseAt (editor.lever, { 200, 136 }));
    EXPECT_FALSE (editor.steeringDrag);
}

TEST (MossdenHooks, ArrowKeysSteerTogetherToNothingAndLosingFocusLetsGo)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    Amp amp;
    auto& editor = amp.open();
    // The first flag is the left arrow and the second the right. Held together they cancel to 0,
    // and the right one alone gives full steer, 1.
    editor.steering.keysChanged (true, true);
    EXPECT_EQ (editor.space.steer, 0.0f);
    editor.steering.keysChanged (false, true);
    EXPECT_EQ (editor.space.steer, 1.0f);
    editor.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (editor.space.steer, 0.0f);
    // Without the focus the arrows are the console's (which has no use for them).
    EXPECT_FALSE (editor.keyStateChanged (true));

    editor.steering.dragSteer = 0.7f;
    // Shown first because hiding an already hidden component is no change in JUCE, and the editor
    // would then hear nothing of it.
    editor.setVisible (true);
    editor.setVisible (false);
    EXPECT_EQ (editor.space.steer, 0.0f);
    // Hiding has to clear the stored drag too; otherwise the steer of 0.7 would be back the next
    // time steering is worked out.
    EXPECT_EQ (editor.steering.dragSteer.load(), 0.0f);
}

TEST (MossdenHooks, NumberKeysMoveTheLeverAndTheChannel)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    Amp amp;
    auto& editor = amp.open();
    // Keys count from 1 and channels from 0, so '4' selects channel 3. With four channels '5' and
    // '0' have no target and are passed on by returning false.
    EXPECT_TRUE (editor.channelKey (key ('4')));
    EXPECT_EQ (editor.rig.channelIndex(), 3);
    EXPECT_EQ (editor.lever.detent, 3);
    EXPECT_FALSE (editor.channelKey (key ('5')));
    EXPECT_FALSE (editor.channelKey (key ('0')));
    editor.lever.dragging = true;
    // While the lever is held the key is still consumed, but the channel stays at 3. The hand on
    // the lever wins over keys and over chooseChannel alike.
    EXPECT_TRUE (editor.channelKey (key ('2')));
    EXPECT_EQ (editor.rig.channelIndex(), 3);
    editor.chooseChannel (1);
    EXPECT_EQ (editor.rig.channelIndex(), 3);
    editor.lever.dragging = false;
    editor.chooseChannel (1);
    EXPECT_EQ (editor.rig.channelIndex(), 1);
    // Index 4 is one past the last channel and is ignored, not clamped to 3.
    editor.chooseChannel (4);
    EXPECT_EQ (editor.rig.channelIndex(), 1);

    // The console's own channel changes move the lever without calling it back.
    editor.showChannel (7);
    // The lever clamps 7 to its last detent, the still sky takes the number as given, and the rig
    // keeps channel 1, which shows that no callback came from the lever.
    EXPECT_EQ (editor.lever.detent, 3);
    EXPECT_EQ (editor.stillSky.channel, 7);
    EXPECT_EQ (editor.rig.channelIndex(), 1);
}

TEST (MossdenHooks, TheWindowMenuOffersViewsSkiesAndTheFullScreenOnlyStandalone)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    for (auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        // Set on each pass, because choosing "Stars only" further down stores view 0 and would
        // leave the second pass without "Shape" ticked.
        settings().set ("window", 3);
        Amp amp (wrapper);
        auto& editor = amp.open();
        juce::PopupMenu menu;
        editor.addWindowSections (menu);
        const auto items = itemsOf (menu);
        const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        EXPECT_EQ (find (items, "Full screen") != nullptr, standalone);
        juce::StringArray texts;
        for (const auto& item : items)
            texts.add (item.text);
        juce::StringArray expected { "WINDOW", "Stars only", "Spectrum", "Wave", "Shape", "Envelope", "Transfer" };
        if (standalone)
            expected.add ("Full screen");
        expected.addArray (juce::StringArray { "STARS", "OpenGL", "CPU", "Off", "Lit by the guitar" });
        EXPECT_EQ (texts, expected);
        EXPECT_TRUE (find (items, "Shape")->ticked);
        EXPECT_TRUE (find (items, "CPU")->ticked);
        EXPECT_FALSE (find (items, "Lit by the guitar")->enabled);

        // Runs the item's action as a click would. The choice has to reach both the monitor and
        // the store.
        find (items, "Stars only")->action();
        EXPECT_EQ (editor.monitor.mode, 0);
        EXPECT_FALSE (editor.monitor.isVisible());
        EXPECT_EQ ((int) settings().get ("window", -1), 0);
        find (items, "Off")->action();
        // The environment variable only decides the sky at opening: a choice made from the menu is
        // stored and takes effect at once.
        EXPECT_EQ ((juce::String) settings().get ("stars", {}).toString(), "off");
        EXPECT_TRUE (editor.stillSky.isVisible());
        EXPECT_FALSE (editor.space.isVisible());
    }
    settings().set ("window", 3);
    settings().set ("stars", "opengl");
}

TEST (MossdenHooks, AFailedOpenGlIsGreyedAndTheCpuSkyStandsIn)
{
    settings().set ("stars", "opengl");
    Amp amp;
    auto& editor = amp.open();
    EXPECT_EQ (editor.skyMode, 0);
    ASSERT_NE (editor.glSky, nullptr);
    EXPECT_FALSE (editor.space.isVisible());
    // The context has not started here (no window); a failure it reports is found 800 ms on.
    editor.glSky->failed = true;
    // Set by hand in place of the delayed check, so applySky() can be tested without waiting and
    // without a real context.
    editor.glFailed = true;
    editor.applySky();
    EXPECT_EQ (editor.glSky, nullptr);
    EXPECT_TRUE (editor.space.isVisible());

    juce::PopupMenu menu;
    editor.addWindowSections (menu);
    const auto items = itemsOf (menu);
    const auto* gl = find (items, juce::String (juce::CharPointer_UTF8 ("OpenGL \xe2\x80\x94 not available here")));
    ASSERT_NE (gl, nullptr);
    EXPECT_FALSE (gl->enabled);
    EXPECT_FALSE (gl->ticked);
    EXPECT_TRUE (find (items, "CPU")->ticked);
    EXPECT_FALSE (find (items, "Lit by the guitar")->enabled);
    EXPECT_EQ (settings().get ("stars", {}).toString(), "opengl");
}

TEST (MossdenHooks, TheRunsSkySwitchIsNotStored)
{
    settings().set ("stars", "off");
    ScopedEnv sky ("MOSSDEN_SKY", "CPU");
    Amp amp;
    auto& editor = amp.open();
    // The variable wins over the stored "off", and its capitals do not matter. Mode 1 is the CPU
    // sky.
    EXPECT_EQ (editor.skyMode, 1);
    EXPECT_TRUE (editor.space.isVisible());
    EXPECT_EQ (settings().get ("stars", {}).toString(), "off");
    settings().set ("stars", "opengl");
}
} // namespace tonewell::mossden::test

namespace tonewell::mossden::test
{
// Lit by the guitar, in this build as in every other: the processor hands the sky the
// loudest peak and the sharpest attack since the last take, and the sky flares with them.
TEST (MossdenHooks, LitByTheGuitarTheSkyHearsThePickingAndFlares)
{
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");
    Amp amp;
    auto& editor = amp.open();
    // The argument is the state before the flip: false switches the light on here, and true
    // switches it off at the end.
    editor.flipLit (false);
    ASSERT_TRUE (editor.litByGuitar());
    auto& processor = *amp.processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 256);
    // 38 quiet blocks are 9728 samples, about 203 ms at 48 kHz, which lets the slow energy settle
    // low. The two loud blocks then last about 11 ms, so they stand out as an attack.
    for (int block = 0; block < 40; ++block)
    {
        // Near silence, then a hard pick at -12 dBFS.
        const float level = block < 38 ? 0.001f : 0.25f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, level * std::sin ((float) (block * 256 + i) * 0.06f));
        processor.processBlock (buffer, midi);
    }
    const auto heard = editor.hear();
    EXPECT_NEAR (heard.level, 0.25f, 0.02f);
    // 8 dB as a ratio of energies is 10^(8/10), about 6.3.
    EXPECT_GT (heard.ratio, 6.3f) << "an attack of at least 8 dB over the slow energy";
    Flight flight;
    stepFlight (flight, 1.0 / 60, 0, 0, heard);
    EXPECT_GE (uniformsOf (flight).shine, 0.8f);

    // Nothing processed since: the take falls back to the input level and a steady ratio.
    const auto again = editor.hear();
    // The first hear() has taken the peak and the attack away, so a second one without new audio
    // reports a ratio of 1, meaning no attack.
    EXPECT_FLOAT_EQ (again.ratio, 1.0f);
    // Decibels become a linear level through 10^(dB/20); -12 dB, for example, gives about 0.25.
    EXPECT_NEAR (again.level, std::pow (10.0f, processor.meters.inputLevelDb.load() / 20), 1e-4f);
    editor.flipLit (true);
    EXPECT_FALSE (editor.litByGuitar());
    processor.releaseResources();
}

//==============================================================================
namespace
{
// Paints the component with its children into a cleared picture in plain memory. The flag passed
// to paintEntireComponent leaves the component's own alpha out of account.
juce::Image paintedWhole (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// As the window repaints: the areas cleared, then everything painted through them.
void repaintOnly (juce::Component& c, juce::Image& image, const juce::RectangleList<int>& areas)
{
    // Without clearing, translucent painting would pile up on the old pixels and differ from a
    // fresh paint.
    for (const auto& r : areas)
        image.clear (r);
    juce::Graphics g (image);
    g.reduceClipRegion (areas);
    c.paintEntireComponent (g, true);
}

// The largest difference of the premultiplied channels of one pixel.
int gapAt (const juce::Image& a, const juce::Image& b, int x, int y)
{
    // Premultiplied values weigh colour by opacity, so a difference in the colour of a nearly
    // transparent pixel hardly counts, as it hardly shows.
    const auto p = a.getPixelAt (x, y).getPixelARGB(), q = b.getPixelAt (x, y).getPixelARGB();
    return std::max ({ std::abs ((int) p.getRed() - (int) q.getRed()), std::abs ((int) p.getGreen() - (int) q.getGreen()),
                       std::abs ((int) p.getBlue() - (int) q.getBlue()), std::abs ((int) p.getAlpha() - (int) q.getAlpha()) });
}

// Returns 0 for equal pictures and then leaves the point untouched. Otherwise the point is the
// first pixel, row by row, that has the largest gap. Both pictures must have the same size.
int largestGap (const juce::Image& a, const juce::Image& b, juce::Point<int>& where)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const int gap = gapAt (a, b, x, y);
            if (gap > worst)
            {
                worst = gap;
                where = { x, y };
            }
        }
    return worst;
}

// Blocks of a tone into the monitor's taps: its level, its pitch and a little noise.
void play (dsp::AmpMonitor& taps, float level, float step, int blocks, juce::Random& random)
{
    // The phase is static, so each call carries the wave on from where the last one stopped and
    // "the tone goes on" has no jump in it.
    std::array<float, 128> dry {}, wet {};
    static float phase = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        for (size_t i = 0; i < dry.size(); ++i)
        {
            phase += step;
            // The noise is scaled by the level, so level 0 gives true silence. The wet signal is
            // the dry one bent by tanh: a peak of 0.3 becomes about 0.72.
            dry[i] = level * std::sin (phase) + 0.01f * level * random.nextFloat();
            wet[i] = std::tanh (3.0f * dry[i]);
        }
        taps.feed (dry.data(), wet.data(), (int) dry.size());
    }
}
} // namespace

TEST (MossdenWindowShape, ATickRepaintsOnlyWhatTheTracesCoverAndThatEqualsAFullPaint)
{
    Amp amp;
    auto& editor = amp.open();
    editor.setSize (1672, 941);
    auto& monitor = editor.monitor;
    monitor.mode = face::Monitor::shape;
    monitor.setVisible (true);
    auto& taps = amp.processor->getAmpMonitorFeed();
    taps.prepare (48000.0);
    struct Frame
    {
        const char* what;
        float level, step;
        int blocks;
    };
    // Each block is 128 samples, so 17 blocks bring 2176 new samples and 6 bring 768. The sequence
    // covers small movements, growth, shrinking to silence and the return, since old traces must
    // be erased as well as new ones drawn.
    const Frame frames[] = {
        { "a tone", 0.3f, 0.07f, 17 },
        { "the tone goes on", 0.3f, 0.07f, 6 },
        { "louder and higher", 0.6f, 0.11f, 6 },
        { "back to the tone", 0.3f, 0.07f, 17 },
        { "silence fills the rings", 0.0f, 0.07f, 17 },
        { "the tone again", 0.3f, 0.07f, 17 },
    };
    editor.skyMode = offSky;
    editor.applySky();
    // A fixed seed makes the noise the same on each run.
    juce::Random random (5);
    juce::RectangleList<int> asked;
    // Collects the areas the monitor asks for, in editor coordinates, in place of repainting them.
    monitor.repaintArea = [&] (juce::Rectangle<int> r) { asked.add (editor.getLocalArea (&monitor, r)); };
    // The first paint makes the cockpit's cache; from the second on the band is drawn whole.
    auto shown = paintedWhole (editor);
    shown = paintedWhole (editor);
    ASSERT_TRUE (monitor.composesBand (juce::Graphics (shown)));
    const auto band = editor.getLocalArea (&monitor, monitor.bandArea());
    bool someFrameWasSmaller = false;
    for (const auto& f : frames)
    {
        play (taps, f.level, f.step, f.blocks, random);
        // Cleared right before the tick, so the list holds the requests of this frame alone.
        asked.clear();
        monitor.timerCallback();
        ASSERT_FALSE (asked.isEmpty()) << f.what;
        EXPECT_TRUE (band.contains (asked.getBounds())) << f.what;
        someFrameWasSmaller |= asked.getBounds().getHeight() < band.getHeight() || asked.getNumRectangles() > 1;
        // The picture carries over from frame to frame, so an area the monitor forgot to ask for
        // keeps stale pixels and shows up as a gap against the full paint.
        repaintOnly (editor, shown, asked);
        juce::Point<int> where;
        EXPECT_EQ (largestGap (shown, paintedWhole (editor), where), 0) << f.what << " at " << where.toString();
    }
    // Asking for the whole band each time would pass the pixel comparison, so at least one frame
    // has to ask for less.
    EXPECT_TRUE (someFrameWasSmaller);

    // Over the CPU sky the face's monitor draws between the layers and repaints its band itself.
    editor.skyMode = cpuSky;
    editor.applySky();
    shown = paintedWhole (editor);
    EXPECT_FALSE (monitor.composesBand (juce::Graphics (shown)));
    asked.clear();
    play (taps, 0.3f, 0.07f, 6, random);
    monitor.timerCallback();
    EXPECT_TRUE (asked.isEmpty());
    // The callback refers to the local list, which is destroyed before the Amp and its editor, so
    // it is taken off first.
    monitor.repaintArea = nullptr;
}

TEST (MossdenWindowShape, TheBandDrawnWholeLooksAsTheLayersDo)
{
    Amp amp;
    auto& editor = amp.open();
    editor.setSize (1672, 941);
    editor.skyMode = offSky;
    editor.applySky();
    auto& monitor = editor.monitor;
    monitor.mode = face::Monitor::shape;
    monitor.setVisible (true);
    auto& taps = amp.processor->getAmpMonitorFeed();
    taps.prepare (48000.0);
    juce::Random random (9);
    play (taps, 0.4f, 0.06f, 17, random);
    // The first paint makes the cockpit's cache, which the band's whole picture takes its glass from.
    auto whole = paintedWhole (editor);
    ASSERT_TRUE (monitor.composesBand (juce::Graphics (whole)));
    whole = paintedWhole (editor);
    // Without the sky's picture the three layers draw the band, each its own part.
    const auto sky = monitor.skyPicture;
    // Taking the sky's picture away is what makes the monitor fall back to the layers; it is put
    // back right after that paint.
    monitor.skyPicture = nullptr;
    const auto layered = paintedWhole (editor);
    monitor.skyPicture = sky;
    // Away from the traces sky and glass are the layers' pixels; along them the traces are
    // the stroke's within antialiasing rounding.
    const auto band = editor.getLocalArea (&monitor, monitor.bandArea());
    // One span for each column of the band, with rows counted from the band's top and the bottom
    // row excluded.
    const auto& covered = monitor.tracesCovered();
    int away = 0, traced = 0, far = 0;
    long total = 0;
    for (int y = band.getY(); y < band.getBottom(); ++y)
        for (int x = band.getX(); x < band.getRight(); ++x)
        {
            const auto& span = covered[(size_t) (x - band.getX())];
            const int row = y - band.getY();
            const int gap = gapAt (whole, layered, x, y);
            // Two extra rows on either side take in the soft edge of the stroke. A span from 10 to
            // 20 counts rows 8 to 21 as traced and the rest as away, where a gap of 2 levels at
            // most is accepted.
            if (row < span.top - 2 || row >= span.bottom + 2)
            {
                away += gap > 2 ? 1 : 0;
                continue;
            }
            ++traced;
            total += gap;
            far += gap > 64 ? 1 : 0;
        }
    EXPECT_EQ (away, 0);
    // Without enough traced pixels the averages below would say nothing, and with none the
    // division would fail.
    ASSERT_GT (traced, 1000);
    EXPECT_LE ((double) total / traced, 10.0);
    // At most 3 in 100 traced pixels may differ by more than 64 levels, written in whole numbers:
    // with 2000 traced, 60 pass and 61 do not.
    EXPECT_LE (far * 100, 3 * traced) << far << " of " << traced;
}
} // namespace tonewell::mossden::test
