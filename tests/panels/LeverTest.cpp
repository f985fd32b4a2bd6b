// Detent lever rules (snap, release, wheel, spring) and the channel lever's requests.
#include "panels/ChannelLever.h"

#include "editor/UiText.h"

#include "../editor/TreeHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonewell
{
namespace
{
// 10 px per detent along x, so positions read directly from coordinates.
class RulerLever : public face::DetentLever
{
public:
    explicit RulerLever (int detents) : DetentLever (detents)
    {
        onDetent = [this] (int d) { events.add ("detent " + juce::String (d)); };
        onRelease = [this] { events.add ("release"); };
        onPosition = [this] (float p) { positions.push_back (p); };
    }
    float coordOf (float p) const override { return p * 10.0f; }
    // Clamps to the detents that exist, so a coordinate past the end still gives a legal position:
    // with 4 detents, 40 px gives 4.0 and is held at 3.0.
    float detentAt (float c) const override { return juce::jlimit (0.0f, static_cast<float> (count - 1), c / 10.0f); }

    // Grabs the lever with a reach of 12. The tests below show a press 8 px from the handle
    // keeping its offset and one 40 px away pulling the handle over.
    void press (float c) { beginDrag (c, 12.0f); }

    juce::StringArray events;
    std::vector<float> positions;
};

juce::MouseWheelDetails wheel (float deltaY, bool reversed = false, bool smooth = false)
{
    juce::MouseWheelDetails w {};
    w.deltaX = 0.0f;
    w.deltaY = deltaY;
    w.isReversed = reversed;
    w.isSmooth = smooth;
    w.isInertial = false;
    return w;
}

void wheelOver (face::DetentLever& lever, float deltaY, bool reversed = false, bool smooth = false)
{
    lever.mouseWheelMove (test::mouseAt (lever, { 5.0f, 5.0f }), wheel (deltaY, reversed, smooth));
}

TEST (DetentLever, SnapsWithinTwentyTwoHundredthsOfADetentAndReportsEachSnapOnce)
{
    struct Case
    {
        float coord;
        float shown;
    };
    // With 10 px per detent, 17.9 is 1.79, which is 0.21 short of detent 2 and snaps; 17.7 is
    // 1.77, 0.23 short, and stays where the pointer put it. 22.3 is the same miss from the other
    // side.
    const Case cases[] = { { 21.0f, 2.0f }, { 17.9f, 2.0f }, { 22.3f, 2.23f }, { 17.7f, 1.77f }, { 30.0f, 3.0f } };
    for (const auto& c : cases)
    {
        RulerLever lever (5);
        lever.setDetent (2, false);
        lever.events.clear();
        lever.dragging = true;
        lever.moveTo (c.coord);
        EXPECT_NEAR (lever.position, c.shown, 1e-5f) << c.coord;
        EXPECT_EQ (lever.position, lever.target);
        // Only 30 px reaches a new detent. Snapping back into detent 2, where the lever already
        // was, is no change and reports nothing.
        if (c.shown == 3.0f)
            EXPECT_EQ (lever.events.joinIntoString (","), "detent 3");
        else
            EXPECT_TRUE (lever.events.isEmpty()) << c.coord << ": " << lever.events.joinIntoString (",");
    }
    RulerLever lever (5);
    lever.dragging = true;
    // 9 px is 0.9 and snaps to detent 1, reported there; 10 and 11 stay in it. 15 px is 1.5 and
    // floats free, 20 snaps to detent 2, and 21 stays in that one.
    for (float c : { 9.0f, 10.0f, 11.0f, 15.0f, 20.0f, 21.0f })
        lever.moveTo (c);
    EXPECT_EQ (lever.events.joinIntoString (","), "detent 1,detent 2") << "one report per detent snapped into";
}

TEST (DetentLever, ReleaseSettlesOnTheNearestDetentHalvesToEvenAndAlwaysReportsTheRelease)
{
    struct Case
    {
        int from;
        float at;
        int settles;
        const char* events;
    };
    // 1.5 and 2.5 both settle on 2, the even neighbour, so rounding halves up would fail the
    // second case. 40 px is clamped to 3, the last of four detents.
    const Case cases[] = { { 0, 15.0f, 2, "detent 2,release" }, { 2, 25.0f, 2, "release" }, { 2, 13.0f, 1, "detent 1,release" },
                           { 0, 40.0f, 3, "detent 3,release" } };
    for (const auto& c : cases)
    {
        RulerLever lever (4);
        lever.setDetent (c.from, false);
        lever.dragging = true;
        lever.moveTo (c.at);
        lever.events.clear(); // only what the release itself reports
        // The move may already have snapped and changed the detent, as 40 px does. Putting the old
        // one back makes the release itself responsible for the change; otherwise that case would
        // report only the release.
        lever.detent = c.from;
        lever.endDrag();
        EXPECT_FALSE (lever.dragging);
        EXPECT_EQ (lever.detent, c.settles) << c.at;
        EXPECT_EQ (lever.target, static_cast<float> (c.settles));
        EXPECT_TRUE (lever.isTimerRunning()) << "the handle glides into the detent";
        EXPECT_EQ (lever.events.joinIntoString (","), c.events) << c.at;
    }
    RulerLever idle (3);
    idle.endDrag();
    EXPECT_TRUE (idle.events.isEmpty()) << "a release without a drag does nothing";
}

TEST (DetentLever, WheelStepsOneDetentPerEventAndStopsQuietlyAtTheEnds)
{
    RulerLever lever (3);
    // Five events on three detents: a negative delta steps from 0 to 1 to 2, and the last three
    // push against the end without a report. The size of the delta plays no part.
    for (int i = 0; i < 5; ++i)
        wheelOver (lever, -0.05f, false, true); // a burst of small smooth-scroll events
    EXPECT_EQ (lever.detent, 2);
    EXPECT_EQ (lever.events.joinIntoString (","), "detent 1,detent 2");

    lever.events.clear();
    wheelOver (lever, 3.0f);
    EXPECT_EQ (lever.detent, 1) << "a big step is still one detent";
    wheelOver (lever, -0.2f, true);
    EXPECT_EQ (lever.detent, 0) << "a reversed wheel turned down goes up";
    wheelOver (lever, 0.2f);
    lever.mouseWheelMove (test::mouseAt (lever, { 5.0f, 5.0f }), [] { auto w = wheel (0.0f); w.deltaX = 1.0f; return w; }());
    EXPECT_EQ (lever.events.joinIntoString (","), "detent 1,detent 0") << "the end stop and a sideways wheel fire nothing";

    RulerLever single (1);
    wheelOver (single, -1.0f);
    single.press (30.0f);
    single.endDrag();
    EXPECT_EQ (single.detent, 0);
    EXPECT_EQ (single.events.joinIntoString (","), "release") << "a one-detent lever never reports a detent";
}

TEST (DetentLever, OneDetentSpringOvershootsSlightlyAndSettlesExactlyOnFrameFortyFour)
{
    RulerLever lever (3);
    lever.setDetent (1, true);
    EXPECT_TRUE (lever.isTimerRunning());
    EXPECT_TRUE (lever.events.isEmpty()) << "setting from outside is not a user action";
    float peak = 0.0f;
    int frames = 0;
    // The frames are stepped by hand, so the count does not depend on real time. The cap of 200
    // ends the loop should the spring not stop its timer.
    while (lever.isTimerRunning() && frames < 200)
    {
        lever.timerCallback();
        peak = std::max (peak, lever.position);
        ++frames;
    }
    EXPECT_EQ (frames, 44);
    EXPECT_NEAR (peak - 1.0f, 0.026f, 0.002f);
    // Exact equality is meant: a spring only approaches its goal, so the last frame has to write
    // the target and a zero velocity outright.
    EXPECT_EQ (lever.position, 1.0f);
    EXPECT_EQ (lever.velocity, 0.0f);
    EXPECT_EQ (lever.positions.back(), 1.0f) << "the settling frame is reported too";
}

TEST (DetentLever, SetDetentJumpsWhenHiddenAndIsIgnoredOutsideTheRangeOrDuringADrag)
{
    RulerLever lever (3);
    lever.setDetent (2, false);
    EXPECT_EQ (lever.position, 2.0f);
    EXPECT_FALSE (lever.isTimerRunning());
    ASSERT_FALSE (lever.positions.empty());
    EXPECT_EQ (lever.positions.back(), 2.0f);
    // Three detents are numbered 0 to 2, so 3 and -1 lie just outside either end and are dropped
    // rather than clamped.
    lever.setDetent (3, false);
    lever.setDetent (-1, true);
    EXPECT_EQ (lever.detent, 2);
    lever.dragging = true;
    lever.setDetent (0, false);
    EXPECT_EQ (lever.detent, 2);
    EXPECT_TRUE (lever.events.isEmpty());
}

TEST (DetentLever, APressNearTheHandleKeepsItsOffsetAndAFarPressJumps)
{
    RulerLever lever (5);
    lever.setDetent (2, false);
    lever.press (28.0f); // 8 px below the handle at 20
    EXPECT_EQ (lever.position, 2.0f) << "grabbed off-centre, the handle stays put";
    // The press left an offset of 8 px, so 38 px puts the handle at 30, which is detent 3.
    lever.moveTo (38.0f);
    EXPECT_EQ (lever.position, 3.0f);
    lever.endDrag();

    RulerLever far (5);
    far.press (40.0f);
    EXPECT_EQ (far.position, 4.0f) << "a press 40 px away pulls the handle to the pointer";
}

// A lever 120 x 90 of three rows (30 px each, centres at 15, 45, 75) with an owner that takes
// or refuses requests.
struct LeverOwner
{
    LeverOwner()
    {
        lever.setBounds (0, 0, 120, 90);
        lever.setChannels ({ "CLEAN", "CRUNCH", "LEAD" }, 0);
        // Plays the owner's half of the exchange: the lever only asks, and the choice becomes
        // active when the owner calls setChannels with the new index. With takes false the request
        // is just noted.
        lever.onChannel = [this] (int n) {
            asked.push_back (n);
            if (takes)
                lever.setChannels (lever.names, n);
        };
    }
    // The first value is the press, the later ones are moves, and the release repeats the last, so
    // the list must not be empty. x = 18 lies on the slot; the labels are at 80.
    void drag (std::initializer_list<float> ys)
    {
        auto it = ys.begin();
        lever.mouseDown (test::mouseAt (lever, { 18.0f, *it }));
        for (++it; it != ys.end(); ++it)
            lever.mouseDrag (test::mouseAt (lever, { 18.0f, *it }));
        lever.mouseUp (test::mouseAt (lever, { 18.0f, *(ys.end() - 1) }));
    }
    ChannelLever lever { 3 };
    std::vector<int> asked;
    bool takes = true;
};

TEST (ChannelLever, ADragAcrossTheRowsRequestsOnceAtTheRelease)
{
    LeverOwner owner;
    owner.drag ({ 15.0f, 30.0f, 45.0f, 60.0f, 75.0f, 76.0f });
    EXPECT_EQ (owner.asked, std::vector<int> { 2 });
    EXPECT_EQ (owner.lever.selected, 2);

    owner.asked.clear();
    owner.drag ({ 75.0f, 70.0f, 74.0f });
    EXPECT_TRUE (owner.asked.empty()) << "a drag that ends on the active row asks for nothing";
}

TEST (ChannelLever, ARefusedRequestGlidesBackToTheActiveRow)
{
    LeverOwner owner;
    owner.takes = false;
    // Row 1 is asked for but the owner does not confirm it, so the lever takes the active row 0 as
    // its target and springs back there.
    owner.drag ({ 15.0f, 45.0f });
    EXPECT_EQ (owner.asked, std::vector<int> { 1 });
    EXPECT_EQ (owner.lever.detent, 0);
    EXPECT_EQ (owner.lever.target, 0.0f);
    ASSERT_TRUE (owner.lever.isTimerRunning());
    for (int i = 0; i < 100 && owner.lever.isTimerRunning(); ++i)
        owner.lever.timerCallback();
    EXPECT_EQ (owner.lever.position, 0.0f);

    LeverOwner none;
    none.takes = false;
    // -1 means no active channel, so there is no row to glide back to after the refusal.
    none.lever.setChannels (none.lever.names, -1);
    none.drag ({ 15.0f, 75.0f });
    EXPECT_EQ (none.lever.detent, 2) << "with no active channel the lever stays where it was put";
}

TEST (ChannelLever, LabelClicksAndWheelRequestAtOnceButTheActiveLabelDoesNothing)
{
    LeverOwner owner;
    owner.lever.mouseDown (test::mouseAt (owner.lever, { 80.0f, 15.0f }));
    EXPECT_TRUE (owner.asked.empty()) << "the active channel's label";
    // 75 px lies in the third row, index 2. The owner accepts, so 2 is active from here and the
    // wheel step below goes from 2 to 1.
    owner.lever.mouseDown (test::mouseAt (owner.lever, { 80.0f, 75.0f }));
    EXPECT_EQ (owner.asked, std::vector<int> { 2 });
    owner.lever.mouseDown (test::mouseAt (owner.lever, { 80.0f, 45.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (owner.asked.size(), 1u) << "a popup click does nothing";
    owner.lever.mouseWheelMove (test::mouseAt (owner.lever, { 18.0f, 45.0f }), wheel (1.0f));
    EXPECT_EQ (owner.asked, (std::vector<int> { 2, 1 }));
}

TEST (ChannelLever, LongNamesEndInAnEllipsisAndFitTheirRow)
{
    const auto font = ui::font (13.0f);
    const juce::String longName ("THE VERY LONG NAME OF CHANNEL ");
    ASSERT_EQ (longName.length(), 30);
    // 64 px is what remains of the 120 px lever. The name is cut until it fits with the ellipsis,
    // and a space left at the cut goes too.
    const auto shown = ChannelLever::fitLabel (longName, font, 0.1f, 120.0f - 56.0f);
    EXPECT_TRUE (shown.endsWith (juce::String::charToString (0x2026))) << shown;
    EXPECT_LE (ui::textWidth (shown, font, 0.1f), 64.0f);
    EXPECT_FALSE (shown.contains (" " + juce::String::charToString (0x2026))) << "no space before the ellipsis";
    EXPECT_EQ (ChannelLever::fitLabel ("AB", font, 0.1f, 1.0f), "AB");
    EXPECT_EQ (ChannelLever::fitLabel ("LEAD", font, 0.1f, 64.0f), "LEAD");
}

TEST (ChannelLever, HoverFollowsTheLabelRowsAndTheCursorSaysWhatAPressDoes)
{
    LeverOwner owner;
    auto& lever = owner.lever;
    lever.mouseMove (test::mouseAt (lever, { 80.0f, 45.0f }));
    EXPECT_EQ (lever.hovered, 1);
    EXPECT_TRUE (lever.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    lever.mouseMove (test::mouseAt (lever, { 18.0f, 45.0f }));
    EXPECT_EQ (lever.hovered, -1) << "over the slot";
    EXPECT_TRUE (lever.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    lever.mouseMove (test::mouseAt (lever, { 80.0f, 75.0f }));
    lever.mouseExit (test::mouseAt (lever, { 130.0f, 75.0f }));
    EXPECT_EQ (lever.hovered, -1);
    EXPECT_TRUE (owner.asked.empty()) << "hovering asks for nothing";
}

TEST (ChannelLever, ExtraRowsWithoutNamesStillTakeClicks)
{
    LeverOwner owner;
    // One name for three rows: the row count comes from the constructor, so a click at 75 px still
    // means row 2.
    owner.lever.setChannels ({ "A" }, 0);
    owner.lever.mouseDown (test::mouseAt (owner.lever, { 80.0f, 75.0f }));
    EXPECT_EQ (owner.asked, std::vector<int> { 2 });
}

// A lever first made for one purpose (a device selector) and kept for a device with as many
// channels must ask for channels, not write the old selector.
TEST (ChannelLever, AKeptLeverAsksForTheNewPurposeNotTheOldOne)
{
    // Declared before slot so that the lever is destroyed first, while its parent still exists.
    juce::Component panel;
    std::unique_ptr<ChannelLever> slot;
    std::vector<juce::String> calls;
    auto& first = placeChannelLever (slot, 2, panel, [&] (int n) { calls.push_back ("selector " + juce::String (n)); });
    first.setBounds (0, 0, 120, 60);
    first.setChannels ({ "LO", "HI" }, 0);
    EXPECT_EQ (first.getParentComponent(), &panel);

    // The count matches, so the same object comes back, but its callback has to be replaced;
    // otherwise the click below would still call the selector.
    auto& kept = placeChannelLever (slot, 2, panel, [&] (int n) { calls.push_back ("channel " + juce::String (n)); });
    EXPECT_EQ (&kept, &first) << "a lever of the same size is reused";
    kept.setChannels ({ "A", "B" }, 0);
    kept.mouseDown (test::mouseAt (kept, { 80.0f, 45.0f }));
    EXPECT_EQ (calls, std::vector<juce::String> { "channel 1" });

    // A different count needs a new lever in slot, so first and kept must not be used after this
    // call.
    auto& bigger = placeChannelLever (slot, 3, panel, [&] (int n) { calls.push_back ("three " + juce::String (n)); });
    EXPECT_EQ (panel.getNumChildComponents(), 1) << "the old lever left the panel";
    EXPECT_EQ (bigger.count, 3);
}
} // namespace
} // namespace tonewell
