/*
 * Presses, drags, scrolls and ticks a GearLever by direct calls, with no window or message loop,
 * and checks where it stands and what it reports. Detents count from 0 and may be fractional while
 * the grip moves: coordOf turns one into a local y, and detentAt turns it back. LeverRig collects
 * onDetent and onRelease in one list, so the tests can check their order as well as their number.
 * Spring movement happens only where a test calls timerCallback itself.
 */
#include "dashboard/GearLever.h"

#include "FaceProbe.h"

#include <gtest/gtest.h>

namespace tonewell::brasslark
{
namespace
{
using face::test::mouseAt;

// A lever as the editor places it, with the callbacks recorded in order.
struct LeverRig
{
    // The callbacks capture this, so a rig has to stay where it was built; a copy or move would
    // leave them writing to the old one. The default 4 channels give the two gears, 0 and 1, that
    // most drag tests count on.
    explicit LeverRig (const DashLayout& layout = brassLarkLayout(), int channels = 4) : lever (layout, channels, {})
    {
        lever.setBounds (GearLever::boundsOnStage (layout));
        lever.onDetent = [this] (int d) { calls.add ("detent " + juce::String (d)); };
        lever.onRelease = [this] { calls.add ("release"); };
    }

    // Local y at which the lever stands at fractional detent p.
    float yAt (float p) const { return lever.coordOf (p); }

    // Taken from the position at the time of the call, so a test must ask again once the lever has
    // moved. At 0.4 of the height the point lies on the knob, where a press keeps its offset, and
    // not on the stem further down.
    juce::Point<float> gripCentre() const
    {
        const auto grip = lever.gripAt (lever.position);
        return { grip.centreX(), grip.top + grip.height * 0.4f };
    }

    GearLever lever;
    juce::StringArray calls;
};

TEST (GearLever, GearCountsAndPlacesPerProduct)
{
    struct Case
    {
        const DashLayout& (*layout)();
        int channels, gears;
        juce::Rectangle<int> bounds;
    };
    // The channel count lowers the gears only at one channel: 10 channels still give brassLark its
    // 2, while copperWren falls from 3 to 1. The bounds come from the layout alone.
    const Case cases[] = {
        { brassLarkLayout, 4, 2, { 724, 600, 168, 277 } }, { brassLarkLayout, 10, 2, { 724, 600, 168, 277 } },
        { tinFinchLayout, 6, 3, { 724, 600, 168, 277 } },  { copperWrenLayout, 6, 3, { 812, 510, 166, 226 } },
        { copperWrenLayout, 1, 1, { 812, 510, 166, 226 } },
    };
    for (const auto& c : cases)
    {
        GearLever lever (c.layout(), c.channels, {});
        EXPECT_EQ (lever.count, c.gears);
        EXPECT_EQ ((int) lever.stops.size(), c.gears);
        EXPECT_EQ (GearLever::boundsOnStage (c.layout()), c.bounds);
    }
}

TEST (GearLever, DetentsMapToNotchesAndBack)
{
    LeverRig rig (tinFinchLayout(), 6);
    auto& lever = rig.lever;
    // Notches are given in stage units and the box starts at y 600, so notch 0 is at local 132.8.
    // The gaps are uneven, 42.7 and then 41.3, so detent 1.5 must be interpolated between its own
    // two neighbours: (775.5 + 816.8) / 2 - 600 = 196.15.
    EXPECT_FLOAT_EQ (lever.coordOf (0), 732.8f - 600);
    EXPECT_FLOAT_EQ (lever.coordOf (2), 816.8f - 600);
    EXPECT_FLOAT_EQ (lever.coordOf (1.5f), (775.5f + 816.8f) / 2 - 600);
    for (const float p : { 0.0f, 0.3f, 1.0f, 1.75f, 2.0f })
        EXPECT_NEAR (lever.detentAt (lever.coordOf (p)), p, 1.0e-4f);
    EXPECT_EQ (lever.detentAt (0), 0.0f);   // above the first notch
    EXPECT_EQ (lever.detentAt (270), 2.0f); // below the last
}

TEST (GearLever, GripSlidesFromTheNotchIntoTheChannel)
{
    const auto& layout = brassLarkLayout();
    GearLever lever (layout, 4, {});
    const float channel = layout.slotX - layout.leverBox.x, notch = layout.notchX - layout.leverBox.x;
    EXPECT_FLOAT_EQ (lever.gripAt (0).centreX(), notch);
    // The sideways slide takes the first 0.2 of a detent: half done at 0.1, then in the channel
    // until at least 0.8, near the next notch.
    EXPECT_FLOAT_EQ (lever.gripAt (0.1f).centreX(), (channel + notch) / 2);
    for (const float p : { 0.2f, 0.5f, 0.8f })
        EXPECT_FLOAT_EQ (lever.gripAt (p).centreX(), channel);
    // Without lever art the grip is a third of its width tall and sits collarSink below the notch.
    const auto grip = lever.gripAt (1);
    EXPECT_FLOAT_EQ (grip.height, layout.leverWidth / 3);
    EXPECT_FLOAT_EQ (grip.top + grip.height, lever.coordOf (1) + layout.collarSink);
}

TEST (GearLever, DraggingPastTheSnapSwitchesGearBeforeRelease)
{
    LeverRig rig;
    auto& lever = rig.lever;
    const auto press = rig.gripCentre();
    lever.mouseDown (mouseAt (lever, press));
    EXPECT_TRUE (lever.dragging);
    // Known only after the press. The lever adds it to the pointer's y, so the drags below
    // subtract it to aim at an exact detent.
    const float offset = lever.grabOffset;

    lever.mouseDrag (mouseAt (lever, { press.x, rig.yAt (0.7f) - offset }, {}, 1, press));
    // 0.7 is still free travel and follows the pointer. At 0.8 the lever is within the snap of
    // notch 1, so it jumps to exactly 1 and reports while the button is down.
    EXPECT_TRUE (rig.calls.isEmpty());
    EXPECT_NEAR (lever.position, 0.7f, 1.0e-4f);
    lever.mouseDrag (mouseAt (lever, { press.x, rig.yAt (0.8f) - offset }, {}, 1, press));
    EXPECT_EQ (rig.calls, juce::StringArray ("detent 1"));
    EXPECT_EQ (lever.position, 1.0f);

    // The gear was already reported during the drag, so letting go adds only the release.
    lever.mouseUp (mouseAt (lever, { press.x, rig.yAt (0.8f) - offset }, {}, 1, press));
    EXPECT_EQ (rig.calls, juce::StringArray ("detent 1", "release"));
    EXPECT_EQ (lever.detent, 1);
    EXPECT_FALSE (lever.dragging);
}

TEST (GearLever, ReleaseHalfWaySettlesOnTheEvenGearSilently)
{
    LeverRig rig;
    auto& lever = rig.lever;
    const auto press = rig.gripCentre();
    lever.mouseDown (mouseAt (lever, press));
    // 0.5 is a tie between gears 0 and 1 and goes to the even one, 0. That is the gear already
    // engaged, so no detent call is made.
    const auto half = juce::Point<float> (press.x, rig.yAt (0.5f) - lever.grabOffset);
    lever.mouseDrag (mouseAt (lever, half, {}, 1, press));
    lever.mouseUp (mouseAt (lever, half, {}, 1, press));
    EXPECT_EQ (rig.calls, juce::StringArray ("release"));
    EXPECT_EQ (lever.detent, 0);
    EXPECT_EQ (lever.target, 0.0f);
    EXPECT_TRUE (lever.isTimerRunning()); // the spring carries the grip home
    // The cap of 600 ticks turns a spring that never settles into a failed check instead of a
    // hang. The grip must end on its target exactly, not just near it.
    for (int i = 0; i < 600 && lever.isTimerRunning(); ++i)
        lever.timerCallback();
    EXPECT_EQ (lever.position, 0.0f);
    EXPECT_FALSE (lever.isTimerRunning());
}

TEST (GearLever, AClickPicksTheNotchUnderThePointer)
{
    LeverRig rig;
    auto& lever = rig.lever;
    // Both points are away from the grip, so no offset applies and the pointer's own y picks the
    // gear.
    const juce::Point<float> below (100, 260), above (100, 20);
    lever.mouseDown (mouseAt (lever, below));
    EXPECT_EQ (lever.grabOffset, 0.0f);
    lever.mouseUp (mouseAt (lever, below));
    EXPECT_EQ (lever.detent, 1);
    lever.mouseDown (mouseAt (lever, above));
    lever.mouseUp (mouseAt (lever, above));
    EXPECT_EQ (lever.detent, 0);
    EXPECT_EQ (rig.calls, juce::StringArray ("detent 1", "release", "detent 0", "release"));
}

TEST (GearLever, GrabbingTheKnobKeepsItsOffsetButTheStemDoesNot)
{
    LeverRig rig;
    auto& lever = rig.lever;
    const auto grip = lever.gripAt (0);
    // The offset is the notch's y less the pointer's, which keeps the knob from jumping under the
    // hand. Releasing at the same point leaves gear 0 engaged, so the stem press below starts from
    // the same grip.
    lever.mouseDown (mouseAt (lever, { grip.centreX(), grip.top + 0.2f * grip.height }));
    EXPECT_FLOAT_EQ (lever.grabOffset, lever.coordOf (0) - (grip.top + 0.2f * grip.height));
    lever.mouseUp (mouseAt (lever, { grip.centreX(), grip.top + 0.2f * grip.height }));

    const juce::Point<float> stem (grip.centreX(), grip.top + 0.9f * grip.height);
    lever.mouseDown (mouseAt (lever, stem));
    EXPECT_EQ (lever.grabOffset, 0.0f);
    lever.mouseDrag (mouseAt (lever, stem.translated (0, 20), {}, 1, stem));
    EXPECT_GT (lever.position, 0.22f); // past the snap, so following the pointer
    EXPECT_NEAR (lever.position, lever.detentAt (stem.y + 20), 1.0e-5f);
}

TEST (GearLever, ReleaseOutsideDimsTheGlow)
{
    LeverRig rig;
    auto& lever = rig.lever;
    lever.mouseEnter (mouseAt (lever, rig.gripCentre()));
    EXPECT_EQ (lever.glowTarget, 1.0f);
    const auto press = rig.gripCentre();
    lever.mouseDown (mouseAt (lever, press));
    // An exit during a drag is ignored, so mouseUp has to look at where the pointer is. Without
    // that the glow would stay lit, since the exit has already been spent.
    lever.mouseExit (mouseAt (lever, { -50, press.y }, {}, 1, press));
    EXPECT_EQ (lever.glowTarget, 1.0f); // ignored while dragged
    lever.mouseUp (mouseAt (lever, { -50, press.y }, {}, 1, press));
    EXPECT_EQ (lever.glowTarget, 0.0f);
}

TEST (GearLever, OneChannelProductHasOneGearThatNeverReports)
{
    LeverRig rig (brassLarkLayout(), 1);
    auto& lever = rig.lever;
    EXPECT_EQ (lever.count, 1);
    // With a single gear neither the wheel nor a click low in the box has anywhere to go, yet the
    // click still reports its release.
    lever.mouseWheelMove (mouseAt (lever, { 50, 50 }), face::test::wheelOf (-1.0f));
    const juce::Point<float> low (100, 260);
    lever.mouseDown (mouseAt (lever, low));
    lever.mouseUp (mouseAt (lever, low));
    EXPECT_EQ (lever.detent, 0);
    EXPECT_EQ (rig.calls, juce::StringArray ("release"));
}

TEST (GearLever, MovedFromOutsideWithoutCallbacksAndByNumberKeysWithThem)
{
    LeverRig rig (tinFinchLayout(), 6);
    auto& lever = rig.lever;
    // showGear clamps, so 7 becomes the last gear, 2, and it stays silent.
    lever.showGear (7);
    EXPECT_EQ (lever.detent, 2);
    EXPECT_EQ (lever.target, 2.0f);
    EXPECT_TRUE (rig.calls.isEmpty());
    // Only the first pick changes the gear. The repeat is silent, and 5 is ignored rather than
    // clamped, or "detent 2" would follow in the list.
    lever.pickGear (0);
    lever.pickGear (0);
    lever.pickGear (5);
    EXPECT_EQ (rig.calls, juce::StringArray ("detent 0"));
}

TEST (GearLever, PaintsTheGripWhereItStands)
{
    const auto& layout = brassLarkLayout();
    juce::Image art (juce::Image::ARGB, 124, 200, true);
    art.clear (art.getBounds(), juce::Colours::red);
    GearLever lever (layout, 4, { art, {}, juce::Colour (0xff3fe6f2u) });
    lever.setBounds (GearLever::boundsOnStage (layout));
    const auto image = face::test::paintOf (lever);
    const auto grip = lever.gripAt (0);
    // With art the grip's height follows the picture and no longer the third of leverWidth.
    EXPECT_FLOAT_EQ (grip.height, 200);
    const auto red = face::test::inkBounds (image, 250);
    EXPECT_NEAR (red.getCentreX(), grip.centreX(), 1.0f);
    // The grip may reach below the component, where painting is clipped, so the lower of its
    // possible edges is the component's own.
    EXPECT_NEAR (red.getBottom(), std::min (grip.top + grip.height, (float) lever.getHeight()), 1.0f);
}
} // namespace
} // namespace tonewell::brasslark
