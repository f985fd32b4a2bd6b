// The cockpit's parts on their own: the art set and its override folder, the still skies,
// the channel lever's clicks, drags and springs, the turbo guard's sequence and its kept
// picture, and which ticks of the windshield's monitor ask for a repaint.
#include "MossdenFixture.h"

#include "mossden/GuardButton.h"
#include "mossden/Lever.h"
#include "mossden/StillSky.h"
#include "mossden/WindowMonitor.h"

#include "FaceProbe.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace tonewell::mossden::test
{
using face::test::mouseAt;

TEST (MossdenArt, EachFileComesFromTheOverrideFolderOnlyWhenItIsAFileThere)
{
    artFolder();
    juce::TemporaryFile partial;
    partial.getFile().createDirectory();
    // The width of 8 is what identifies this picture in the loaded set.
    face::writeWebp (partial.getFile().getChildFile ("throttle-grip.webp"), plain (8, 4, juce::Colours::white), 90.0f);
    partial.getFile().getChildFile ("cockpit.webp").createDirectory(); // a folder by a picture's name is no picture
    // Set before loadArtSet() is called, since the set has to be looked up in the folder this
    // names. The variable covers the rest of the test.
    ScopedEnv only ("MOSSDEN_ART_DIR", partial.getFile().getFullPathName().toStdString());

    const auto set = loadArtSet();
    EXPECT_EQ (set.throttleGrip.getWidth(), 8);
    // Everything else would come from the shared data folder, which the tests do not have.
    EXPECT_FALSE (set.cockpit.isValid());
    EXPECT_FALSE (set.guardOpen.isValid());
    EXPECT_FALSE (set.lamps[0].isValid());
}

TEST (MossdenArt, StillSkiesClampTheChannelAndADamagedOneLeavesTheBackground)
{
    artFolder();
    struct Case
    {
        // channel is what is asked for, shown the still expected for it: -1 falls back to 0 and 7
        // to 3.
        int channel, shown;
    };
    for (const auto c : { Case { -1, 0 }, Case { 0, 0 }, Case { 2, 2 }, Case { 3, 3 }, Case { 7, 3 } })
    {
        const auto image = skyStill (c.channel);
        ASSERT_TRUE (image.isValid()) << c.channel;
        const auto p = image.getPixelAt (32, 6);
        // The stills are lossy JPEG pictures, so a flat colour may come back a few steps off.
        EXPECT_NEAR (p.getRed(), stillColour (c.shown).getRed(), 12) << c.channel;
        EXPECT_NEAR (p.getBlue(), stillColour (c.shown).getBlue(), 12) << c.channel;
    }

    juce::TemporaryFile damaged;
    damaged.getFile().createDirectory();
    // Twelve bytes are not a whole picture. The file exists but cannot be decoded, which is a
    // different path from a file that is missing.
    const unsigned char header[] = { 0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01 };
    damaged.getFile().getChildFile ("sky-edge.jpg").replaceWithData (header, sizeof (header));
    ScopedEnv broken ("MOSSDEN_ART_DIR", damaged.getFile().getFullPathName().toStdString());
    StillSky sky;
    sky.setBounds (0, 0, 40, 10);
    // Channel 1 is the one whose still is sky-edge.jpg, the damaged file.
    sky.channel = 1;
    const auto painted = face::test::paintOf (sky);
    // The paint still fills the component with an opaque colour, so a failed picture does not
    // leave it transparent.
    EXPECT_EQ (painted.getPixelAt (20, 5), juce::Colour (0xff010104));
    EXPECT_FALSE (sky.source.isValid());
}

TEST (MossdenArt, TwoEditorsLoadTheArtOnce)
{
    Amp first, second;
    first.open();
    // Read after the first editor has opened: an earlier test in the same process may already have
    // loaded the art, so just the change in the count means anything.
    const int loads = artLoads();
    second.open();
    EXPECT_EQ (artLoads(), loads);
    EXPECT_EQ (&art(), &art());
}

//==============================================================================
struct LeverRig
{
    // Members are built in the order they are declared, so the picture has to stand before the
    // lever that takes it.
    juce::Image grip = plain (316, 100, juce::Colour (0xff8090a0));
    Lever lever { grip };
    std::vector<int> detents;
    std::vector<float> positions;
    int releases = 0;

    LeverRig()
    {
        lever.setBounds (0, 0, 295, 217);
        lever.onDetent = [this] (int d) { detents.push_back (d); };
        lever.onPosition = [this] (float p) { positions.push_back (p); };
        lever.onRelease = [this] { ++releases; };
    }

    // Runs the spring by calling the timer by hand, without a message loop. The limit of 600 ticks
    // ends the test with a failed check if the spring does not come to rest.
    void settle()
    {
        for (int i = 0; i < 600 && lever.isTimerRunning(); ++i)
            lever.timerCallback();
    }
};

TEST (MossdenLever, ANameClickPicksItsDetentAtOnceAndSpringsThere)
{
    struct Case
    {
        // The detent is (y - 50) / 43, rounded and held to 0..3. 71.5 gives exactly 0.5 and goes
        // to 0, 72 gives 0.51 and goes to 1, 300 gives 5.8 and is held at 3.
        float y;
        int detent;
    };
    // Names centred on 50, 93, 136, 179; halfway between CLEAN and EDGE rounds to the even one.
    for (const auto c : { Case { 136, 2 }, Case { 71.5f, 0 }, Case { 72, 1 }, Case { 300, 3 }, Case { -40, 0 } })
    {
        LeverRig rig;
        // x = 200 is on the names; the drags below press at x = 60, on the lever's column.
        rig.lever.mouseDown (mouseAt (rig.lever, { 200, c.y }));
        rig.lever.mouseUp (mouseAt (rig.lever, { 200, c.y }));
        // A click on the detent already chosen reports nothing, so the cases that end at 0 expect
        // an empty list.
        EXPECT_EQ (rig.detents, c.detent == 0 ? std::vector<int> {} : std::vector<int> { c.detent }) << c.y;
        EXPECT_EQ (rig.lever.position, 0.0f) << "the spring has not moved yet";
        rig.settle();
        // Compared exactly: the spring has to finish on the detent itself, not merely close to it.
        EXPECT_EQ (rig.lever.position, (float) c.detent) << c.y;
        if (c.detent != 0)
        {
            EXPECT_FALSE (rig.positions.empty()) << "the position follows every tick";
        }
        // onRelease belongs to drags; a click on a name must not call it.
        EXPECT_EQ (rig.releases, 0);
    }
}

TEST (MossdenLever, ADragSnapsNearADetentOnlyAndTheReleaseSettles)
{
    LeverRig rig;
    const float grip = rig.lever.coordOf (0);
    // Pressed 5 units below the grip's centre. The lever keeps that distance while dragging, so
    // the same 5 appears in each later position and 43 units of travel are one detent.
    rig.lever.mouseDown (mouseAt (rig.lever, { 60, grip + 5 }));
    // 1.3 detents down: free, no new detent.
    rig.lever.mouseDrag (mouseAt (rig.lever, { 60, grip + 5 + 43 * 1.3f }));
    EXPECT_NEAR (rig.lever.position, 1.3f, 1e-4f);
    // 1.3 is 0.3 from detent 1, outside the snap distance of 0.22, so nothing is reported even
    // though 1 is the nearest.
    EXPECT_TRUE (rig.detents.empty());
    // 1.9: within 0.22 of EDGE's neighbour, so it snaps to 2 and reports it.
    rig.lever.mouseDrag (mouseAt (rig.lever, { 60, grip + 5 + 43 * 1.9f }));
    EXPECT_EQ (rig.lever.position, 2.0f);
    EXPECT_EQ (rig.detents, std::vector<int> { 2 });
    // Back at 1.3 the lever is free again, and the detent last reported is still 2. The release
    // then rounds to 1, which adds the second entry.
    rig.lever.mouseDrag (mouseAt (rig.lever, { 60, grip + 5 + 43 * 1.3f }));
    rig.lever.mouseUp (mouseAt (rig.lever, { 60, grip + 5 + 43 * 1.3f }));
    EXPECT_EQ (rig.detents, (std::vector<int> { 2, 1 }));
    EXPECT_EQ (rig.releases, 1);
    rig.settle();
    EXPECT_EQ (rig.lever.position, 1.0f);

    // A press on the column away from the grip pulls the grip under the pointer (40 units
    // away snaps into EDGE, 55 units stays where it was pressed).
    LeverRig far;
    // 40 / 43 is 0.93, which is 0.07 from detent 1 and snaps. 55 / 43 is 1.28, 0.28 away, and
    // stays free.
    far.lever.mouseDown (mouseAt (far.lever, { 60, far.lever.coordOf (0) + 40 }));
    EXPECT_EQ (far.lever.position, 1.0f);
    // No offset here: the grip is centred on the pointer, unlike a press on the grip itself.
    EXPECT_EQ (far.lever.grabOffset, 0.0f);
    far.lever.mouseUp (mouseAt (far.lever, { 60, far.lever.coordOf (0) + 40 }));
    // With false the lever jumps to the detent without the spring, so the second press starts from
    // 0 at once.
    far.lever.setDetent (0, false);
    far.lever.mouseDown (mouseAt (far.lever, { 60, far.lever.coordOf (0) + 55 }));
    EXPECT_NEAR (far.lever.coordOf (far.lever.position), far.lever.coordOf (0) + 55, 1e-3f);
}

TEST (MossdenLever, TheWheelStepsAndAPlainGripGrowsWithThePosition)
{
    LeverRig rig;
    // Each event with a negative delta moves one detent down the plate. The third has a delta of 0
    // and must not move or report.
    rig.lever.mouseWheelMove (mouseAt (rig.lever, { 60, 60 }), face::test::wheelOf (-1.0f));
    rig.lever.mouseWheelMove (mouseAt (rig.lever, { 60, 60 }), face::test::wheelOf (-1.0f));
    rig.lever.mouseWheelMove (mouseAt (rig.lever, { 60, 60 }), face::test::wheelOf (0.0f));
    EXPECT_EQ (rig.detents, (std::vector<int> { 1, 2 }));

    const juce::Image none;
    Lever plainLever (none);
    plainLever.setBounds (0, 0, 295, 217);
    const auto atTop = plainLever.gripBox();
    plainLever.setDetent (3, false);
    const auto atBottom = plainLever.gripBox();
    EXPECT_FLOAT_EQ (atTop.getWidth(), 92.0f);
    // The growth reaches 15 percent at the last detent: 92 units at the top, 105.8 at the bottom.
    EXPECT_FLOAT_EQ (atBottom.getWidth(), 92.0f * 1.15f);
    const auto painted = face::test::paintOf (plainLever);
    // Without a picture the lever paints a grip of its own in a flat grey, so it stays visible.
    EXPECT_EQ (painted.getPixelAt (40, (int) plainLever.coordOf (3)), juce::Colour (0xff555555));
}

TEST (MossdenLever, TheGripPictureIsOpaqueAtEveryDetent)
{
    for (int detent = 0; detent < 4; ++detent)
    {
        LeverRig rig;
        rig.lever.setDetent (detent, false);
        const auto painted = face::test::paintOf (rig.lever);
        const auto centre = rig.lever.gripBox().getCentre().toInt();
        // The exact colour of the picture means that neither the plate shows through it nor
        // anything is blended over it.
        EXPECT_EQ (painted.getPixelAt (centre.x, centre.y), juce::Colour (0xff8090a0)) << detent;
    }
}

TEST (MossdenLever, ThePlateIsKeptPerDetentScaleAndSizeAndLightsTheDetentsLamp)
{
    const juce::Image none;
    Lever lever (none);
    lever.setBounds (0, 0, 295, 217);
    // The lamps sit at x = 126, 43 units apart from y = 50, before scaling. Lamp 2 at scale 2 is
    // sampled at (252, 272).
    const auto lampAt = [] (const juce::Image& painted, int i, float scale) {
        return painted.getPixelAt (juce::roundToInt (126 * scale), juce::roundToInt ((50 + 43 * i) * scale));
    };
    // The scale is put on the graphics context while the lever keeps its own size, so the plate
    // has to take the scale from the context it is painted into.
    const auto paintAt = [&lever] (float scale) {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) lever.getWidth() * scale), juce::roundToInt (217 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        lever.paintEntireComponent (g, true);
        return image;
    };
    const juce::Colour lit (0xffff8a3d), off (0xff3a2a22);
    struct Step
    {
        int detent;
        float scale;
        // renders is the running total after the step, not the number added by it.
        int width, renders;
    };
    // The second step repeats the first and must reuse the plate. The next three change one thing
    // each: detent, scale, width. The last changes detent and scale together and still costs one
    // render.
    for (const auto& step : { Step { 0, 1, 295, 1 }, Step { 0, 1, 295, 1 }, Step { 2, 1, 295, 2 }, Step { 2, 2, 295, 3 }, Step { 2, 2, 280, 4 },
                              Step { 3, 1, 280, 5 } })
    {
        lever.setDetent (step.detent, false);
        lever.setSize (step.width, 217);
        const auto painted = paintAt (step.scale);
        EXPECT_EQ (lever.plate.renders, step.renders) << step.detent << " at " << step.scale;
        // All four lamps are checked each time, so a plate kept from an earlier detent would show
        // a wrong lamp lit.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (lampAt (painted, i, step.scale), i == step.detent ? lit : off) << "lamp " << i << ", detent " << step.detent;
    }
}

//==============================================================================
struct GuardRig
{
    // Three flat colours, so a single pixel tells which picture was drawn.
    juce::Image closed = plain (60, 60, juce::Colour (0xff4040ff));
    juce::Image open = plain (60, 60, juce::Colour (0xff40ff40));
    juce::Image on = plain (60, 60, juce::Colour (0xffff4040));
    GuardButton guard { closed, open, on };
    std::vector<bool> changes;
    int popups = 0;

    GuardRig()
    {
        guard.setBounds (0, 0, 165, 180);
        guard.onChange = [this] (bool v) { changes.push_back (v); };
    }

    // A press without a release is enough, because the guard acts on mouseDown. The height decides
    // what it means: in the band at the top or below it.
    void click (float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        guard.mouseDown (mouseAt (guard, { 80, y }, mods));
    }
};

TEST (MossdenGuard, LiftsThenSwitchesAndClosingTurnsItOffOnce)
{
    GuardRig rig;
    const float below = 150, band = 20;
    // The heights mean something only while the band lies between them, so a change in layout
    // stops the test here.
    ASSERT_LT (band, rig.guard.bandBottom());
    // The first press below the band lifts the cover and reports nothing; the second one switches
    // on.
    rig.click (below);
    EXPECT_TRUE (rig.guard.isOpen());
    EXPECT_FALSE (rig.guard.isOn());
    EXPECT_TRUE (rig.changes.empty());
    rig.click (below);
    EXPECT_EQ (rig.changes, std::vector<bool> { true });
    // A press in the band closes the cover, and because the button was on it also switches off,
    // reported once as false.
    rig.click (band);
    EXPECT_FALSE (rig.guard.isOpen());
    EXPECT_FALSE (rig.guard.isOn());
    EXPECT_EQ (rig.changes, (std::vector<bool> { true, false }));
    // Closing while off reports nothing.
    rig.click (below);
    rig.click (band);
    EXPECT_EQ (rig.changes.size(), 2u);
}

TEST (MossdenGuard, APopupClickOnlyAsksForTheMenuAndMirroringCallsNothing)
{
    GuardRig rig;
    rig.guard.onPopup = [&rig] (const juce::MouseEvent&) { ++rig.popups; };
    rig.click (150, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.popups, 1);
    // The right press must not lift the cover as well as ask for the menu.
    EXPECT_FALSE (rig.guard.isOpen());

    // show() takes over a state decided elsewhere. It lifts the cover and switches on in one call
    // without onChange, so a value coming from outside is not sent back.
    rig.guard.show (true);
    EXPECT_TRUE (rig.guard.isOpen());
    EXPECT_TRUE (rig.guard.isOn());
    for (int i = 0; i < 600 && rig.guard.isTimerRunning(); ++i)
        rig.guard.timerCallback();
    // Exactly 1, since the springs have stopped: the lit picture then stands alone, with no trace
    // of the other two.
    EXPECT_EQ (rig.guard.cover().value, 1.0f);
    EXPECT_EQ (rig.guard.light().value, 1.0f);
    EXPECT_TRUE (rig.changes.empty());
    // Fully on shows the lit picture only.
    const auto painted = face::test::paintOf (rig.guard);
    EXPECT_EQ (painted.getPixelAt (82, 90), juce::Colour (0xffff4040));
}

TEST (MossdenGuard, WithoutTheOpenPictureNoLayerIsDrawn)
{
    const juce::Image none;
    GuardRig rig;
    GuardButton bare (rig.closed, none, rig.on);
    bare.setBounds (0, 0, 165, 180);
    const auto painted = face::test::paintOf (bare);
    // A threshold of 0 counts the faintest ink. The closed and lit pictures are valid, yet neither
    // may be drawn without the open one.
    EXPECT_TRUE (face::test::inkBounds (painted, 0).isEmpty());
}
TEST (MossdenGuard, SettledItCopiesThePictureItKeptAtThePaintsScaleAndSize)
{
    // A picture with detail in every pixel, so a kept copy that was resampled differently shows.
    juce::Image striped (juce::Image::ARGB, 97, 83, true);
    // The size differs from the guard's, so painting has to resample. Alpha runs from 128 to 255,
    // which makes a layer laid down twice visible too.
    for (int y = 0; y < striped.getHeight(); ++y)
        for (int x = 0; x < striped.getWidth(); ++x)
            striped.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 37), (juce::uint8) (y * 53), (juce::uint8) ((x + y) * 11), (juce::uint8) (128 + (x * y) % 128)));
    // The same picture in all three places, so the comparison does not depend on which of them is
    // showing.
    GuardButton guard (striped, striped, striped);
    guard.setBounds (0, 0, 165, 180);
    const auto paintAt = [&guard] (float scale) {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (165 * scale), juce::roundToInt (180 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        guard.paintEntireComponent (g, true);
        return image;
    };
    // Mirroring the closed state runs the springs for a frame: drawn layer by layer meanwhile.
    guard.show (false);
    ASSERT_TRUE (guard.isTimerRunning());
    const auto drawn = paintAt (1.0f);
    // No picture is kept while the springs run, as it would be out of date at the next tick.
    EXPECT_EQ (guard.settled.renders, 0);
    // The guard was closed already, so a single tick brings the springs to rest.
    guard.timerCallback();
    ASSERT_FALSE (guard.isTimerRunning());
    const auto copied = paintAt (1.0f);
    paintAt (1.0f);
    // Two paints, one render: the second copies what the first kept.
    EXPECT_EQ (guard.settled.renders, 1);
    int differing = 0;
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            differing += drawn.getPixelAt (x, y) != copied.getPixelAt (x, y) ? 1 : 0;
    // Not one pixel may differ, otherwise the button would visibly change at the moment it
    // settles.
    EXPECT_EQ (differing, 0);

    struct Step
    {
        float scale;
        int width, renders;
    };
    // The total continues from the 1 above. A new scale makes it 2, the same scale and size keep
    // it at 2, a new width makes it 3, and scale 1 at width 150, not painted before, makes it 4.
    for (const auto& step : { Step { 2.0f, 165, 2 }, Step { 2.0f, 165, 2 }, Step { 2.0f, 150, 3 }, Step { 1.0f, 150, 4 } })
    {
        guard.setSize (step.width, 180);
        paintAt (step.scale);
        EXPECT_EQ (guard.settled.renders, step.renders) << step.scale << " x " << step.width;
    }
}
//==============================================================================
TEST (MossdenWindowMonitor, APictureOfTheTapIsRedrawnOnlyWhenTheTapOrTheViewChanged)
{
    dsp::AmpMonitor taps;
    taps.prepare (48000.0);
    WindowMonitor monitor (taps);
    std::array<float, 128> tone {}, silence {};
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * std::sin (0.07f * (float) i);
    // The same block goes in for both signals. With a count of 0 nothing is fed, so tone or
    // silence makes no difference in those steps.
    const auto feed = [&taps] (const std::array<float, 128>& block, int blocks) {
        for (int b = 0; b < blocks; ++b)
            taps.feed (block.data(), block.data(), (int) block.size());
    };
    // Each step: what the audio did, the view, and whether the tick asks for a repaint.
    struct Step
    {
        const char* what;
        int blocks;
        bool tone;
        int mode;
        bool asks;
    };
    // The steps build on each other and cannot be reordered: each tick is judged against the
    // picture the previous one left. The three extra blocks of silence bring new audio but the
    // same picture, so they must not repaint, while the spectrum moves without any audio.
    const Step steps[] = {
        { "nothing ever played", 0, false, face::Monitor::shape, true },
        { "the first blocks", 4, true, face::Monitor::shape, true },
        { "no block since", 0, false, face::Monitor::shape, false },
        { "the tone goes on", 1, true, face::Monitor::shape, true },
        { "stopped", 0, false, face::Monitor::shape, false },
        { "another view of the same tap", 0, false, face::Monitor::envelope, true },
        { "still stopped", 0, false, face::Monitor::transfer, true },
        { "the transfer again", 0, false, face::Monitor::transfer, false },
        { "silence fills the rings", 17, false, face::Monitor::transfer, true },
        { "more of the same silence", 3, false, face::Monitor::transfer, false },
        { "the spectra fall on their own", 0, false, face::Monitor::spectrum, true },
        { "and keep falling", 0, false, face::Monitor::spectrum, true },
        { "back to the shape", 0, false, face::Monitor::shape, true },
    };
    for (const auto& step : steps)
    {
        // Audio first, then the view, then the tick, so one tick sees both changes and asks for
        // one repaint at most.
        feed (step.tone ? tone : silence, step.blocks);
        monitor.mode = step.mode;
        const int before = monitor.repaintsAsked;
        monitor.timerCallback();
        EXPECT_EQ (monitor.repaintsAsked - before, step.asks ? 1 : 0) << step.what;
    }
    // Fading out in silence is a picture of time as well: every tick repaints.
    monitor.fades = true;
    // The last step left the shape on a tap that has stopped, where a tick would not ask. Both
    // requests therefore come from fades.
    const int before = monitor.repaintsAsked;
    monitor.timerCallback();
    monitor.timerCallback();
    EXPECT_EQ (monitor.repaintsAsked - before, 2);
}
} // namespace tonewell::mossden::test
