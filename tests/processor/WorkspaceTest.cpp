#include "processor/Workspace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tw = tonewell;

namespace
{
// A workspace over a stand-in live state: one "state" tree with a "gain" value.
struct Rig
{
    juce::ValueTree live { "state" };
    std::vector<int> events;
    int changes = 0;
    tw::Workspace ws {
        [this] { return live.createCopy(); },
        [this] (const juce::ValueTree& t) { live = t.createCopy(); },
    };

    Rig()
    {
        live.setProperty ("gain", 0, nullptr);
        ws.onEvent = [this] (int e) { events.push_back (e); };
        ws.onChanged = [this] { ++changes; };
        ws.storeLive();
    }

    void set (int gain) { live.setProperty ("gain", gain, nullptr); }
    int gain() const { return static_cast<int> (live["gain"]); }
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            ws.tick();
    }
    const tw::Workspace::Slot& slot (int i) const { return ws.slots[static_cast<size_t> (i)]; }
};
} // namespace

TEST (Workspace, AQuietChangeBecomesOneStepOnTheTwelfthTickAfterItStops)
{
    Rig r;
    // Host automation: a new value every tick for three seconds makes no step.
    for (int i = 1; i <= 90; ++i)
    {
        r.set (i);
        r.ws.tick();
    }
    EXPECT_TRUE (r.slot (0).undo.empty());

    r.ticks (11);
    EXPECT_TRUE (r.slot (0).undo.empty());
    r.ws.tick();
    ASSERT_EQ (r.slot (0).undo.size(), 1u);
    EXPECT_EQ (r.slot (0).undo[0].kind, tw::Workspace::HistoryEntry::settled);
    EXPECT_EQ (static_cast<int> (r.slot (0).undo[0].tree["gain"]), 0);
    EXPECT_EQ (r.ws.changeCount, 1u);

    r.ticks (30);
    EXPECT_EQ (r.slot (0).undo.size(), 1u);
}

TEST (Workspace, AChangeThatReturnsBeforeSettlingMakesNoStep)
{
    Rig r;
    r.set (5);
    r.ticks (5);
    r.set (0);
    r.ticks (40);
    EXPECT_TRUE (r.slot (0).undo.empty());
    EXPECT_EQ (r.ws.changeCount, 0u);
}

TEST (Workspace, NestedGesturesMakeOneLabelledStepAndAnEmptyGestureNone)
{
    Rig r;
    r.ws.beginGesture ("Tap tempo");
    r.set (3);
    r.ws.tick();
    r.ws.beginGesture ("inner");
    r.set (4);
    r.ws.endGesture();
    EXPECT_TRUE (r.slot (0).undo.empty());
    r.ticks (20); // the gesture is still open: ticks make no step
    EXPECT_TRUE (r.slot (0).undo.empty());
    r.ws.endGesture();

    ASSERT_EQ (r.slot (0).undo.size(), 1u);
    EXPECT_EQ (r.slot (0).undo[0].label, "Tap tempo");
    EXPECT_EQ (r.slot (0).undo[0].kind, tw::Workspace::HistoryEntry::gesture);
    EXPECT_TRUE (r.ws.pendingLabel.isEmpty());

    r.ws.beginGesture ("nothing");
    r.ws.endGesture();
    EXPECT_EQ (r.slot (0).undo.size(), 1u);
}

TEST (Workspace, AnEditBecomesTheBaselineWithoutAStep)
{
    Rig r;
    // Something to redo first.
    r.ws.beginGesture ({});
    r.set (1);
    r.ws.endGesture();
    r.ws.undo();
    ASSERT_EQ (r.slot (0).redo.size(), 1u);
    const auto countBefore = r.ws.changeCount;

    r.ws.beginEdit();
    r.set (7);
    r.ticks (20); // ticks inside the edit absorb the change
    r.ws.endEdit();

    EXPECT_TRUE (r.slot (0).undo.empty());
    EXPECT_TRUE (r.slot (0).redo.empty());
    EXPECT_EQ (r.ws.changeCount, countBefore + 1);
    r.ticks (30);
    EXPECT_TRUE (r.slot (0).undo.empty());

    // An edit that changes nothing keeps the redo list and reports nothing.
    r.ws.beginGesture ({});
    r.set (8);
    r.ws.endGesture();
    r.ws.undo();
    const auto before = r.ws.changeCount;
    r.ws.beginEdit();
    r.ws.endEdit();
    EXPECT_EQ (r.slot (0).redo.size(), 1u);
    EXPECT_EQ (r.ws.changeCount, before);
}

TEST (Workspace, SixtyFiveStepsKeepTheNewestSixtyFourInThatSlotOnly)
{
    Rig r;
    r.ws.select (1);
    r.ws.beginGesture ({});
    r.set (-1);
    r.ws.endGesture();
    r.ws.select (0);

    for (int i = 1; i <= 65; ++i)
    {
        r.ws.beginGesture ({});
        r.set (i);
        r.ws.endGesture();
    }
    ASSERT_EQ (r.slot (0).undo.size(), 64u);
    EXPECT_EQ (static_cast<int> (r.slot (0).undo.front().tree["gain"]), 1); // the step from 0 is gone
    EXPECT_EQ (r.slot (1).undo.size(), 1u);

    // Undo walks back, redo walks forward, each list bounded by the limit.
    for (int i = 0; i < 64; ++i)
        r.ws.undo();
    EXPECT_EQ (r.gain(), 1);
    EXPECT_EQ (r.slot (0).redo.size(), 64u);
    r.ws.undo(); // nothing left
    EXPECT_EQ (r.gain(), 1);
    r.ws.redo();
    EXPECT_EQ (r.gain(), 2);
    EXPECT_EQ (r.events.back(), tw::Workspace::redone);
}

TEST (Workspace, SelectingAnEmptySlotKeepsTheSoundAndIsNoStep)
{
    Rig r;
    r.set (5);
    r.ws.select (2);
    EXPECT_EQ (r.ws.active, 2);
    EXPECT_EQ (r.gain(), 5); // an empty slot starts as a copy
    ASSERT_TRUE (r.ws.snaps[0].isValid());
    EXPECT_EQ (static_cast<int> (r.ws.snaps[0]["gain"]), 5);
    EXPECT_EQ (r.events, (std::vector<int> { tw::Workspace::selected }));

    r.set (9);
    r.ws.select (0);
    EXPECT_EQ (r.gain(), 5);
    EXPECT_FALSE (r.ws.snaps[0].isValid());
    EXPECT_EQ (static_cast<int> (r.ws.snaps[2]["gain"]), 9);

    // The pending change before the first select became slot 0's step; slot 2 has the 9.
    EXPECT_EQ (r.slot (0).undo.size(), 1u);
    EXPECT_EQ (r.slot (2).undo.size(), 1u);

    const auto count = r.ws.changeCount;
    for (int bad : { 0, -1, 4 })
        r.ws.select (bad);
    EXPECT_EQ (r.ws.changeCount, count);
    EXPECT_EQ (r.ws.active, 0);
}

TEST (Workspace, LoadIntoSnapRecordsOnlyRealReplacements)
{
    Rig r;
    juce::ValueTree same ("state");
    same.setProperty ("gain", 0, nullptr);
    r.ws.loadIntoSnap (0, same, "Preset");
    EXPECT_TRUE (r.slot (0).undo.empty());
    EXPECT_TRUE (r.events.empty());

    juce::ValueTree other ("state");
    other.setProperty ("gain", 42, nullptr);
    r.ws.loadIntoSnap (0, other, "Preset");
    EXPECT_EQ (r.gain(), 42);
    ASSERT_EQ (r.slot (0).undo.size(), 1u);
    EXPECT_EQ (r.slot (0).undo[0].kind, tw::Workspace::HistoryEntry::loaded);
    EXPECT_EQ (r.slot (0).undo[0].label, "Preset");
    EXPECT_EQ (static_cast<int> (r.slot (0).undo[0].tree["gain"]), 0);

    // An empty inactive slot is filled without a step; the same tree again does nothing.
    r.events.clear();
    r.ws.loadIntoSnap (3, same, {});
    EXPECT_TRUE (r.slot (3).undo.empty());
    EXPECT_EQ (r.events, (std::vector<int> { tw::Workspace::snapLoaded }));
    r.ws.loadIntoSnap (3, same, {});
    EXPECT_EQ (r.events.size(), 1u);
    r.ws.loadIntoSnap (3, other, {});
    EXPECT_EQ (r.slot (3).undo.size(), 1u);

    // Copying the active slot onto slot 1.
    r.ws.copySnap (0, 1);
    ASSERT_TRUE (r.ws.snaps[1].isValid());
    EXPECT_EQ (static_cast<int> (r.ws.snaps[1]["gain"]), 42);
}

TEST (Workspace, ResetForgetsEverything)
{
    Rig r;
    r.ws.select (1);
    r.set (3);
    r.ws.select (2);
    const auto count = r.ws.changeCount;
    r.ws.reset();
    EXPECT_EQ (r.ws.active, 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (r.ws.snaps[static_cast<size_t> (i)].isValid());
        EXPECT_TRUE (r.slot (i).undo.empty());
        EXPECT_TRUE (r.slot (i).redo.empty());
    }
    EXPECT_EQ (r.ws.changeCount, count + 1);
    EXPECT_TRUE (r.ws.isModified());
    r.ws.markSaved();
    EXPECT_FALSE (r.ws.isModified());
}

TEST (Workspace, SwitchingNeedsCaptureAndApply)
{
    tw::Workspace ws ({}, {});
    EXPECT_THROW (ws.switchTo (1), std::bad_function_call);
}

// With a live stamp the workspace looks at the live state only when the stamp moved or its
// own slot trees changed; what it records stays what the unstamped workspace records.
TEST (Workspace, AStampedWorkspaceCapturesNothingAtRestAndStillRecordsEveryChange)
{
    juce::ValueTree live ("state");
    live.setProperty ("gain", 0, nullptr);
    std::uint64_t stamp = 0;
    int captures = 0;
    tw::Workspace ws ([&] { ++captures; return live.createCopy(); }, [&] (const juce::ValueTree& t) { live = t.createCopy(); });
    ws.liveStamp = [&] { return stamp; };
    ws.storeLive();
    auto set = [&] (int gain) { live.setProperty ("gain", gain, nullptr); ++stamp; };
    auto ticks = [&] (int n) { for (int i = 0; i < n; ++i) ws.tick(); };
    auto capturesDuring = [&] (int n) { const int before = captures; ticks (n); return captures - before; };

    ticks (1);
    EXPECT_EQ (capturesDuring (30), 0);

    // A quiet change still settles into one step on the twelfth tick after it stops.
    set (5);
    ticks (13);
    ASSERT_EQ (ws.activeSlot().undo.size(), 1u);
    EXPECT_EQ (static_cast<int> (ws.activeSlot().undo[0].tree["gain"]), 0);
    ticks (1);
    EXPECT_EQ (capturesDuring (30), 0);

    // An undo changes the slot's trees without the stamp: the next tick looks again, and
    // a change the stamp missed while the slot was not at rest is not lost.
    ws.undo();
    EXPECT_EQ (static_cast<int> (live["gain"]), 0);
    live.setProperty ("gain", 7, nullptr);
    ticks (13);
    ASSERT_EQ (ws.activeSlot().undo.size(), 1u);
    EXPECT_EQ (static_cast<int> (ws.activeSlot().undo[0].tree["gain"]), 0);
    EXPECT_EQ (static_cast<int> (ws.activeSlot().tree["gain"]), 7);

    // A gesture is never skipped.
    ticks (1);
    ws.beginGesture ("Gain");
    EXPECT_GT (capturesDuring (3), 0);
    ws.endGesture();
}

// The register's edited dot: a slot is edited while it stands elsewhere than where it was
// saved; with no save yet, while it has steps to undo. Each slot keeps its own saved step.
TEST (Workspace, ASlotIsEditedUntilSavedAndAgainWhenItLeavesTheSavedStep)
{
    Rig r;
    auto step = [&r] (int gain) {
        r.ws.beginGesture ("Gain");
        r.set (gain);
        r.ws.endGesture();
    };
    EXPECT_FALSE (r.ws.isSlotEdited (0));
    step (1);
    EXPECT_TRUE (r.ws.isSlotEdited (0)) << "never saved, something to undo";
    r.ws.markSaved();
    EXPECT_FALSE (r.ws.isSlotEdited (0));
    step (2);
    EXPECT_TRUE (r.ws.isSlotEdited (0));
    r.ws.undo();
    EXPECT_FALSE (r.ws.isSlotEdited (0)) << "back at the saved step";
    r.ws.undo();
    EXPECT_TRUE (r.ws.isSlotEdited (0)) << "before the saved step";

    r.ws.redo();
    r.ws.select (1);
    step (5);
    EXPECT_TRUE (r.ws.isSlotEdited (1));
    r.ws.markSaved();
    EXPECT_FALSE (r.ws.isSlotEdited (1));
    EXPECT_TRUE (r.ws.isSlotEdited (0)) << "A's redo is a new step, not the one saved";
    r.ws.select (0);
    EXPECT_FALSE (r.ws.isSlotEdited (1)) << "B keeps its saved step while A plays";
    EXPECT_FALSE (r.ws.isSlotEdited (7));
}
