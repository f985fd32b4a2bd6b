#include "StateTestSupport.h"
#include "processor/ProcessorTick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace statetest;

namespace
{
// An engine that moves a parameter on its update and records what the workspace had
// seen at that moment.
struct MovingEngine : tw::ProductEngine
{
    explicit MovingEngine (tw::AmpProcessor& p) : processor (p) {}

    void update() override
    {
        ++updates;
        seenByWorkspace.push_back (processor.getWorkspace().activeSlot().lastSeen.getChildWithProperty ("id", "in_trim")["value"]);
        setPlain (processor, "in_trim", static_cast<float> (updates));
    }
    void resync() override { ++resyncs; }

    tw::AmpProcessor& processor;
    int updates = 0;
    int resyncs = 0;
    std::vector<juce::var> seenByWorkspace;
};

MovingEngine* lastEngine = nullptr;

std::unique_ptr<tw::ProductEngine> makeMovingEngine (tw::ProcessorFace& p)
{
    auto engine = std::make_unique<MovingEngine> (static_cast<tw::AmpProcessor&> (p));
    lastEngine = engine.get();
    return engine;
}
} // namespace

TEST (TimerTick, TheEngineRunsBeforeTheWorkspaceSeesTheLiveState)
{
    tw::Product amp = productNamed ("Tick Test Amp");
    amp.makeEngine = makeMovingEngine;
    auto p = makeProcessor (amp);
    ASSERT_NE (lastEngine, nullptr);

    p->timerCallback();
    // The workspace tick of this same tick already saw the engine's value.
    EXPECT_FLOAT_EQ (static_cast<float> (p->getWorkspace().activeSlot().lastSeen.getChildWithProperty ("id", "in_trim")["value"]), 1.0f);
    p->timerCallback();
    ASSERT_EQ (lastEngine->seenByWorkspace.size(), 2u);
    EXPECT_FLOAT_EQ (static_cast<float> (lastEngine->seenByWorkspace[1]), 1.0f);

    // A restore hands the channel back to the engine without applying it.
    restore (*p, blobOf (*p));
    EXPECT_GE (lastEngine->resyncs, 1);
}

TEST (TimerTick, AHostChangeFromAnotherThreadReachesTheBlobWithinTenTicks)
{
    auto p = makeProcessor (tw::rigProduct());
    EXPECT_FALSE (p->isStateDirty());

    std::thread ([&] { setPlain (*p, "out_trim", -4.0f); }).join();
    auto savedTrim = [&] {
        juce::MemoryBlock block;
        std::thread ([&] { p->getStateInformation (block); }).join();
        return static_cast<float> (treeOf (block).getChildWithName ("Live").getChild (0).getChildWithProperty ("id", "out_trim")["value"]);
    };

    // A save from the host's thread carries the change at once; the cached blob catches up
    // on the tenth tick.
    for (int i = 0; i < 9; ++i)
        p->timerCallback();
    EXPECT_TRUE (p->isStateDirty());
    EXPECT_FLOAT_EQ (savedTrim(), -4.0f);
    p->timerCallback();
    EXPECT_FALSE (p->isStateDirty());
    EXPECT_FLOAT_EQ (savedTrim(), -4.0f);
}

TEST (TimerTick, OnlyARealChangeOfTheInputChoiceMarksTheStateDirty)
{
    auto p = makeProcessor (tw::rigProduct());
    p->setInputChoice (0);
    EXPECT_FALSE (p->isStateDirty());
    p->setInputChoice (1);
    EXPECT_TRUE (p->isStateDirty());
}

TEST (TimerTick, QuietChangesBecomeUndoStepsThroughTheTick)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "in_trim", 4.0f);
    for (int i = 0; i < 13; ++i)
        p->timerCallback();
    ASSERT_EQ (p->getWorkspace().activeSlot().undo.size(), 1u);
    p->getWorkspace().undo();
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 0.0f);
    p->getWorkspace().redo();
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 4.0f);
}

// Idle ticks skip the look at the live state; every kind of change still wakes them: a
// host's parameter change on its own thread, not yet in the state tree, and a property of
// the state that is no parameter.
TEST (TimerTick, ChangesAfterTheStateHasRestedStillBecomeUndoSteps)
{
    const std::vector<std::function<void (tw::AmpProcessor&)>> changes {
        [] (tw::AmpProcessor& p) { std::thread ([&] { setPlain (p, "out_trim", -4.0f); }).join(); },
        [] (tw::AmpProcessor& p) { p.getParameterTree().state.setProperty ("test_note", "moved", nullptr); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        SCOPED_TRACE (i);
        auto p = makeProcessor (tw::rigProduct());
        for (int t = 0; t < 40; ++t)
            p->timerCallback();
        const auto steps = p->getWorkspace().activeSlot().undo.size();
        const auto before = p->getParameterTree().copyState();

        changes[i] (*p);
        for (int t = 0; t < 13; ++t)
            p->timerCallback();
        ASSERT_EQ (p->getWorkspace().activeSlot().undo.size(), steps + 1);
        EXPECT_TRUE (p->getWorkspace().activeSlot().undo.back().tree.isEquivalentTo (before));
        EXPECT_FALSE (p->getWorkspace().activeSlot().tree.isEquivalentTo (before));
    }
}

namespace
{
// An engine whose update holds the tick until the processor's deletion on another thread
// has had ample time to finish, and notes whether it did.
struct HoldingEngine : tw::ProductEngine
{
    void update() override
    {
        entered = true;
        for (int waited = 0; waited < 300 && ! deleted; ++waited)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        deletedDuringTick = deleted.load();
    }
    void resync() override {}

    static inline std::atomic<bool> entered { false };
    static inline std::atomic<bool> deleted { false };
    static inline std::atomic<bool> deletedDuringTick { false };
};
} // namespace

TEST (TimerTick, AHostDeletingTheProcessorOnItsOwnThreadWaitsForARunningTick)
{
    tw::Product amp = productNamed ("Held Tick Amp");
    amp.makeEngine = [] (tw::ProcessorFace&) -> std::unique_ptr<tw::ProductEngine> { return std::make_unique<HoldingEngine>(); };
    auto* processor = makeProcessor (amp).release();

    std::thread host ([processor] {
        while (! HoldingEngine::entered)
            std::this_thread::yield();
        delete processor;
        HoldingEngine::deleted = true;
    });
    processor->timerCallback(); // the message thread's tick, still using the processor throughout
    host.join();
    EXPECT_FALSE (HoldingEngine::deletedDuringTick);
}

// JUCE's parameter tree would copy the values into its tree on a timer of its own, which
// JUCE can call once more on a tree a host just deleted on its own thread: the processor's
// gated tick does the copy, and the tree's timer never runs.
TEST (TimerTick, TheTickCarriesValuesIntoTheParameterTreeWhoseOwnTimerStaysStopped)
{
    auto p = makeProcessor (tw::rigProduct());
    auto& tree = p->getParameterTree();
    const auto& treeTimer = (const juce::Timer&) tree; // a private base of the tree
    const auto inTree = [&] { return static_cast<float> (tree.state.getChildWithProperty ("id", "out_trim")["value"]); };
    EXPECT_FALSE (treeTimer.isTimerRunning()) << "after construction";

    std::thread ([&] { setPlain (*p, "out_trim", -4.0f); }).join();
    p->timerCallback();
    EXPECT_FLOAT_EQ (inTree(), -4.0f);
    EXPECT_FALSE (treeTimer.isTimerRunning()) << "after a tick";

    // Left to the timers, the processor's own tick keeps the tree following.
    setPlain (*p, "out_trim", -2.0f);
    for (int waited = 0; waited < 200 && inTree() != -2.0f; ++waited)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_FLOAT_EQ (inTree(), -2.0f);
    EXPECT_FALSE (treeTimer.isTimerRunning());
}

// JUCE's timer thread may still call a timer it picked after another thread stopped it,
// so a tick given up off the message thread stays alive until the message thread deletes
// it, and runs no work once its gate is closed. On the message thread it goes at once.
TEST (TimerTick, ATickGivenUpOffTheMessageThreadIsDeletedThereAndRunsNoMore)
{
    for (const bool fromHostThread : { true, false })
    {
        SCOPED_TRACE (fromHostThread ? "given up on the host's thread" : "given up on the message thread");
        auto gate = std::make_shared<vardo::appkit::HandBackGate>();
        auto alive = std::make_shared<int> (0);
        const std::weak_ptr<int> watch = alive;
        std::atomic<int> runs { 0 };
        auto tick = std::make_unique<tw::ProcessorTick> (gate, [&runs, alive] { ++runs; });
        alive.reset(); // the work, and so the tick, holds the last reference

        tick->startHz (200);
        for (int waited = 0; waited < 200 && runs == 0; ++waited)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ASSERT_GT (runs.load(), 0) << "the tick never ran";

        gate->close();
        if (fromHostThread)
        {
            std::thread ([&tick] { tw::ProcessorTick::release (std::move (tick)); }).join();
            EXPECT_FALSE (watch.expired()) << "deleted on the host's thread";
        }
        else
        {
            tw::ProcessorTick::release (std::move (tick));
        }
        const int before = runs;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (watch.expired()) << "never deleted";
        EXPECT_EQ (runs.load(), before);
    }
}

// A host may build the processor on its own thread while the message thread runs, and work
// queued during construction (a cabinet another instance has built already) comes back at
// once: its hand-back waits for the owner's hold to end and then sees the owner whole.
TEST (TimerTick, AHandBackArrivingWhileItsOwnerIsBuiltRunsOnceTheOwnerIsWhole)
{
    vardo::appkit::HandBackGate gate;
    std::atomic<bool> whole { false };
    std::atomic<bool> started { false };
    bool sawWhole = false;
    std::thread messages;
    {
        const auto building = gate.hold();
        messages = std::thread ([&] {
            started = true;
            EXPECT_TRUE (gate.run ([&] { sawWhole = whole.load(); }));
        });
        while (! started)
            std::this_thread::yield();
        whole = true; // the rest of the constructor
    }
    messages.join();
    EXPECT_TRUE (sawWhole) << "the hand-back ran on a half-built owner";
}
