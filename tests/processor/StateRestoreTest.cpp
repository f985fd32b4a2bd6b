#include "StateTestSupport.h"

#include "processor/IrContentKey.h"

#include "../cabinet/IrImages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace statetest;

namespace
{
juce::String workspaceXml (const juce::String& rootAttributes, const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Workspace " + rootAttributes + ">" + children + "</Workspace>";
}

const juce::String liveTrim3 = "<Live><state cab_opening=\"29\"><PARAM id=\"in_trim\" value=\"3.0\"/></state></Live>";

// Everything a refused blob must leave alone.
struct Snapshot
{
    juce::MemoryBlock blob;
    float trim;
    int input;
    std::uint64_t changes;
};

Snapshot snapshotOf (tw::AmpProcessor& p)
{
    return { blobOf (p), plainValue (p, "in_trim"), p.inputChoice.load(), p.getWorkspace().changeCount };
}
} // namespace

TEST (StateRestore, RefusedBlobsChangeNothing)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    const auto goodText = workspaceXml ("schema=\"1\" count=\"4\" active=\"0\" input=\"right\"", liveTrim3);
    juce::MemoryBlock eightBytes (containerFor (goodText).getData(), 8);
    const std::vector<Case> cases {
        { "8 bytes", eightBytes },
        { "bad magic", containerFor (goodText, -1, 0x21324357) },
        { "length 0", containerFor (goodText, 0) },
        { "negative length", containerFor (goodText, -5) },
        { "not XML", containerFor ("this is not a saved state") },
        { "other chain", containerFor (workspaceXml ("chain=\"bass\" input=\"right\"", liveTrim3)) },
        { "no Live", containerFor (workspaceXml ("input=\"right\"", "<Snaps/>")) },
        { "empty Live", containerFor (workspaceXml ("input=\"right\"", "<Live/>")) },
        { "foreign root", containerFor ("<Preset input=\"right\"><state/></Preset>") },
        { "foreign live state", containerFor (workspaceXml ("input=\"right\"", "<Live><Preset><PARAM id=\"in_trim\" value=\"3.0\"/></Preset></Live>")) },
    };

    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "in_trim", 1.5f);
    const auto before = snapshotOf (*p);
    for (const auto& c : cases)
    {
        restore (*p, c.blob);
        const auto after = snapshotOf (*p);
        EXPECT_EQ (after.blob, before.blob) << c.what;
        EXPECT_FLOAT_EQ (after.trim, 1.5f) << c.what;
        EXPECT_EQ (after.input, 0) << c.what;
        EXPECT_EQ (after.changes, before.changes) << c.what;
    }

    // The same good text is accepted, and a bass product refuses a state without a chain.
    restore (*p, containerFor (goodText));
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 3.0f);
    EXPECT_EQ (p->inputChoice.load(), 1);

    auto bass = makeProcessor (bassProduct());
    restore (*bass, containerFor ("<state><PARAM id=\"in_trim\" value=\"4\"/></state>"));
    EXPECT_FLOAT_EQ (plainValue (*bass, "in_trim"), 0.0f);
    restore (*bass, containerFor ("<state chain=\"bass\"><PARAM id=\"in_trim\" value=\"4\"/></state>"));
    EXPECT_FLOAT_EQ (plainValue (*bass, "in_trim"), 4.0f);
}

TEST (StateRestore, ALengthBeyondTheDataReadsWhatIsThere)
{
    auto p = makeProcessor (tw::rigProduct());
    restore (*p, containerFor (workspaceXml ("active=\"0\"", liveTrim3), 1000000));
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 3.0f);
}

TEST (StateRestore, SlotsOutOfRangeAreDroppedAndNothingOfTheHistorySurvives)
{
    auto p = makeProcessor (tw::rigProduct());
    auto& ws = p->getWorkspace();
    std::vector<int> events;
    std::vector<std::pair<int, int>> mismatches;
    ws.onEvent = [&] (int e) { events.push_back (e); };
    ws.onSlotCountMismatch = [&] (int stored, int own) { mismatches.emplace_back (stored, own); };

    ws.beginGesture ({});
    setPlain (*p, "in_trim", 2.0f);
    ws.endGesture();
    ASSERT_EQ (ws.slots[0].undo.size(), 1u);

    const auto snapOf = [] (int i, const char* trim) {
        return "<Snap i=\"" + juce::String (i) + "\"><state><PARAM id=\"in_trim\" value=\"" + trim + "\"/></state></Snap>";
    };
    restore (*p, containerFor (workspaceXml ("schema=\"1\" count=\"5\" active=\"7\"",
                                             liveTrim3 + "<Snaps>" + snapOf (0, "9") + snapOf (2, "-4") + snapOf (9, "1") + "</Snaps>")));

    EXPECT_EQ (ws.active, 0);
    EXPECT_FALSE (ws.snaps[0].isValid()); // the active slot is never filled from the tree
    ASSERT_TRUE (ws.snaps[2].isValid());
    EXPECT_EQ (ws.snaps[2].getChildWithProperty ("id", "in_trim")["value"].toString(), "-4");
    EXPECT_FALSE (ws.snaps[1].isValid());
    EXPECT_FALSE (ws.snaps[3].isValid());
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 3.0f);
    for (const auto& slot : ws.slots)
    {
        EXPECT_TRUE (slot.undo.empty());
        EXPECT_TRUE (slot.redo.empty());
    }
    EXPECT_FALSE (ws.isModified());
    EXPECT_EQ (events, (std::vector<int> { tw::Workspace::restored }));
    EXPECT_EQ (mismatches, (std::vector<std::pair<int, int>> { { 5, 4 } }));

    // The rebuilt blob is in the current form again.
    const auto tree = treeOf (blobOf (*p));
    EXPECT_EQ (tree["product"].toString(), "Tonewell");
    EXPECT_EQ (static_cast<int> (tree["count"]), 4);
}

TEST (StateRestore, AnOldSingleStateReplacesTheLiveStateAndKeepsTheSnapshots)
{
    auto p = makeProcessor (tw::rigProduct());
    p->getWorkspace().select (2);
    setPlain (*p, "in_trim", 5.0f);

    restore (*p, containerFor ("<state><PARAM id=\"in_trim\" value=\"-2\"/><PARAM id=\"cab_ir\" value=\"4\"/></state>"));
    auto& ws = p->getWorkspace();
    EXPECT_EQ (ws.active, 2);
    EXPECT_TRUE (ws.snaps[0].isValid());
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), -2.0f);
    EXPECT_FLOAT_EQ (plainValue (*p, "gate_threshold"), -50.0f); // absent: the default

    // The slot left before the restore is still there.
    ws.select (0);
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 0.0f);
}

TEST (StateRestore, TheInputZeroOfOlderAmpStatesBecomesTrimAndGateOffsets)
{
    tw::Product amp = productNamed ("State Test Mossden");
    amp.inputZeroKey = "mossden_input_zero";
    auto p = makeProcessor (amp);

    struct Case
    {
        const char* zero;
        float trim, gate;
    };
    for (const auto& c : { Case { "12", -9.0f, -32.0f }, Case { "40", -24.0f, -60.0f } })
    {
        restore (*p, containerFor (juce::String ("<state mossden_input_zero=\"") + c.zero + "\">"
                                   + "<PARAM id=\"in_trim\" value=\"3\"/><PARAM id=\"gate_threshold\" value=\"-20\"/></state>"));
        EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), c.trim) << c.zero;
        EXPECT_FLOAT_EQ (plainValue (*p, "gate_threshold"), c.gate) << c.zero;
        EXPECT_FALSE (p->getParameterTree().state.hasProperty ("mossden_input_zero"));
    }

    // Every state in the tree is migrated; one without in_trim only loses the key.
    juce::ValueTree tree ("Workspace");
    juce::ValueTree snap ("state");
    snap.setProperty ("mossden_input_zero", 6, nullptr);
    snap.appendChild (juce::ValueTree ("PARAM", { { "id", "gate_threshold" }, { "value", -20.0 } }), nullptr);
    juce::ValueTree snapList ("Snaps"), snapEntry ("Snap");
    snapEntry.appendChild (snap, nullptr);
    snapList.appendChild (snapEntry, nullptr);
    tree.appendChild (snapList, nullptr);
    p->migrateInputZero (tree);
    EXPECT_FALSE (snap.hasProperty ("mossden_input_zero"));
    EXPECT_DOUBLE_EQ (static_cast<double> (snap.getChild (0)["value"]), -26.0);

    // The rig has no such key and leaves the property alone.
    auto rig = makeProcessor (tw::rigProduct());
    juce::ValueTree rigState ("state", { { "mossden_input_zero", 12 } });
    rig->migrateInputZero (rigState);
    EXPECT_TRUE (rigState.hasProperty ("mossden_input_zero"));
}

TEST (StateRestore, OldCabinetChoicesMoveFromTheDarkMatterToTheRedGiant)
{
    auto p = makeProcessor (tw::rigProduct());
    struct Case
    {
        const char* opening; // null: absent
        double cabIr, expected;
    };
    const Case cases[] = {
        { nullptr, 21.0, 29.0 }, { nullptr, 5.0, 5.0 }, { "29", 21.0, 21.0 },
        { "31", 4.0, 4.0 },      { "4", 4.0, 29.0 },    { nullptr, 21.4, 29.0 },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree state ("state");
        if (c.opening != nullptr)
            state.setProperty ("cab_opening", c.opening, nullptr);
        state.appendChild (juce::ValueTree ("PARAM", { { "id", "cab_ir" }, { "value", c.cabIr } }), nullptr);
        juce::ValueTree root ("Workspace");
        root.appendChild (juce::ValueTree ("Live"), nullptr);
        root.getChild (0).appendChild (state, nullptr);

        p->migrateCabState (root);
        EXPECT_DOUBLE_EQ (static_cast<double> (state.getChild (0)["value"]), c.expected) << (c.opening ? c.opening : "none") << " " << c.cabIr;
        EXPECT_EQ (static_cast<int> (state["cab_opening"]), 29);
    }

    // Through a host restore: the live cabinet choice arrives migrated.
    restore (*p, containerFor (workspaceXml ("active=\"0\"", "<Live><state><PARAM id=\"cab_ir\" value=\"21\"/></state></Live>")));
    EXPECT_FLOAT_EQ (plainValue (*p, "cab_ir"), 29.0f);
}

TEST (StateRestore, OnlyEmbeddedIrsThatPassTheFileCheckAreAdoptedAndTheElementIsRemoved)
{
    using namespace irimages;
    const auto bytesOf = [] (const std::string& s) { return juce::MemoryBlock (s.data(), s.size()); };
    // A header claiming 2 GiB of samples at 200 MHz, and one whose metadata chunk claims
    // four billion cue points: both are a few hundred bytes.
    const auto claimsGigabytes = wav (chunk ("fmt ", fmt (1, 1, 200000000, 16)) + chunk ("data", int16Samples ({ 1, 2 }), false, 0x7fffffff));
    const auto manyCues = wav16 ({ 1000, -500, 250 }, chunk ("cue ", le (0xffffffffu, 4) + std::string (280, '\x01')));
    struct Case
    {
        const char* what;
        juce::var data;
        bool adopted;
    };
    const Case cases[] = {
        { "a short mono WAV", juce::var (bytesOf (wav16 ({ 3000, -1500, 700, -300 }))), true },
        { "a WAV with a long cue list it never needs", juce::var (bytesOf (manyCues)), true },
        { "no bytes", juce::var (juce::MemoryBlock()), false },
        { "44 zero bytes", juce::var (juce::MemoryBlock (44, true)), false },
        { "9 MiB", juce::var (juce::MemoryBlock (9 * 1024 * 1024, true)), false },
        { "2 GiB claimed at 200 MHz", juce::var (bytesOf (claimsGigabytes)), false },
        { "text, not bytes", juce::var ("not bytes"), false },
    };

    auto p = makeProcessor (tw::rigProduct());
    juce::ValueTree root ("Workspace");
    juce::ValueTree embedded ("EmbeddedIRs");
    for (const auto& c : cases)
        embedded.appendChild (juce::ValueTree ("IR", { { "data", c.data } }), nullptr);
    root.appendChild (juce::ValueTree ("Live"), nullptr);
    root.appendChild (embedded, nullptr);

    p->adoptEmbeddedIrs (root);
    EXPECT_FALSE (root.getChildWithName ("EmbeddedIRs").isValid());
    for (const auto& c : cases)
    {
        if (const auto* bytes = c.data.getBinaryData(); bytes != nullptr && bytes->getSize() > 0)
        {
            EXPECT_EQ (p->irRegistryLookup (tw::irContentKey (*bytes)) != nullptr, c.adopted) << c.what;
        }
    }

    // A restored blob brings its IR along: a second processor can embed it again.
    const auto small = bytesOf (wav16 ({ 3000, -1500, 700, -300 }));
    auto first = makeProcessor (tw::rigProduct());
    const auto key = first->storeUserIr (small);
    first->getParameterTree().state.setProperty ("cab_ir_user", key, nullptr);
    auto second = makeProcessor (tw::rigProduct());
    restore (*second, blobOf (*first));
    ASSERT_NE (second->irRegistryLookup (key), nullptr);
    EXPECT_EQ (*second->irRegistryLookup (key), small);
    EXPECT_TRUE (treeOf (blobOf (*second)).getChildWithName ("EmbeddedIRs").isValid());

    // A host state carrying a refused IR restores everything else; the cabinet falls
    // back to the factory choice.
    auto third = makeProcessor (tw::rigProduct());
    auto bad = treeOf (blobOf (*first));
    auto ir = bad.getChildWithName ("EmbeddedIRs").getChild (0);
    ir.setProperty ("data", juce::var (bytesOf (claimsGigabytes)), nullptr);
    restore (*third, containerFor (bad));
    EXPECT_EQ (third->irRegistryLookup (key), nullptr);
    EXPECT_EQ (third->currentCabIr().userIr, nullptr);
}

// An LV2 host's thread: the state waits for the message thread, the host goes on at once.
TEST (StateRestore, AStateFromAnotherThreadWaitsForTheMessageThreadAndEchoesItsBytes)
{
    auto p = makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_LV2);
    const auto blob = containerFor (workspaceXml ("active=\"0\" input=\"both\"", liveTrim3));
    std::thread ([&] { restore (*p, blob); }).join();

    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 0.0f);
    EXPECT_EQ (blobOf (*p), blob); // exactly the bytes received
    p->timerCallback();
    EXPECT_EQ (blobOf (*p), blob);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 3.0f);
    EXPECT_NE (blobOf (*p), blob);
    EXPECT_EQ (treeOf (blobOf (*p))["input"].toString(), "both");
}

// A VST3 host reads every value back right after its restore call (JUCE's controller
// then writes what it read into the parameters), and on Linux it calls from a thread that
// is not our message thread until an editor opens. The call returns with the state
// applied, and so the values read back are the restored ones, whichever value it carries.
TEST (StateRestore, AVst3HostsThreadFindsTheRestoredValuesWhenItsCallReturns)
{
    for (const float trim : { 3.0f, -24.0f, 24.0f })
    {
        auto p = makeProcessor (tw::rigProduct());
        const auto blob = containerFor (workspaceXml (
            "active=\"0\"", "<Live><state cab_opening=\"29\"><PARAM id=\"in_trim\" value=\"" + juce::String (trim) + "\"/></state></Live>"));
        std::atomic<bool> returned { false };
        std::atomic<float> readBack { 0.0f };
        auto* trimParameter = p->getParameterTree().getParameter ("in_trim");
        std::thread host ([&] {
            restore (*p, blob);
            readBack = trimParameter->convertFrom0to1 (trimParameter->getValue());
            returned = true;
        });
        // The message thread takes its messages only once the state is on its way, and until
        // the host's call has returned.
        while (! returned && ! p->restoreOnItsWay())
            std::this_thread::yield();
        while (! returned)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        host.join();
        EXPECT_FLOAT_EQ (readBack.load(), trim);
        EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), trim);
        EXPECT_FALSE (p->restoreOnItsWay());
    }
}

// JUCE's LV2 host makes the instance again at each prepare and restores its state on its
// own thread just before it opens the editor: the editor's opening applies what is still
// on its way, oldest first, so that its own changes come after it and no hand-back arriving
// later applies a state twice.
TEST (StateRestore, StatesOnTheirWayAreAppliedInOrderWhenAnEditorOpensAndOnlyOnce)
{
    auto p = makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_LV2);
    const auto trim3 = containerFor (workspaceXml ("active=\"0\"", liveTrim3));
    const auto trim5 = containerFor (workspaceXml ("active=\"0\"", "<Live><state><PARAM id=\"in_trim\" value=\"5.0\"/></state></Live>"));
    std::thread ([&] {
        restore (*p, trim3);
        restore (*p, trim5);
    }).join();
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 0.0f);

    p->applyQueuedRestores();
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 5.0f);

    setPlain (*p, "in_trim", -2.0f); // the editor's own change
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), -2.0f);
}

TEST (StateRestore, ARestoreThatFindsTheWorkspaceBusyIsRetriedNotDropped)
{
    auto p = makeProcessor (tw::rigProduct());
    const auto blob = containerFor (workspaceXml ("active=\"0\"", liveTrim3));

    p->getWorkspace().busy = true;
    restore (*p, blob);
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 0.0f);
    EXPECT_EQ (blobOf (*p), blob);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // still busy: posted again
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 0.0f);

    // The retry comes every few milliseconds; a loaded machine may hold the timer longer.
    p->getWorkspace().busy = false;
    for (int waited = 0; waited < 200 && plainValue (*p, "in_trim") != 3.0f; ++waited)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 3.0f);
    EXPECT_FALSE (p->getWorkspace().isModified());
}

TEST (StateRestore, APostedRestoreForAGoneProcessorDoesNothing)
{
    auto p = makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_LV2);
    const auto blob = containerFor (workspaceXml ("active=\"0\"", liveTrim3));
    std::thread ([&] { restore (*p, blob); }).join();
    p.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    SUCCEED();
}
