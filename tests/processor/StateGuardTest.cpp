// Saved states from outside: how deep they may nest, which kinds of tree may stand for the
// parameter state, and parameter values that are not numbers.
#include "StateTestSupport.h"

#include "processor/IrContentKey.h"
#include "appkit/XmlCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace statetest;

namespace
{
// Built with loops, so the helper itself needs no deep stack. A level takes 7 characters, 3 to
// open and 4 to close: depth 2 gives "<n><n></n></n>", 14 characters.
std::string nestedElements (int depth)
{
    std::string text;
    text.reserve (static_cast<size_t> (depth) * 7);
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    return text;
}

// Runs a function on a thread with a 128 KiB stack.
struct SmallStackThread : juce::Thread
{
    // The base class is constructed before work is set, which is harmless because the thread does
    // not run until startThread is called.
    explicit SmallStackThread (std::function<void()> f) : juce::Thread ("small stack", 128 * 1024), work (std::move (f)) {}
    void run() override { work(); }
    std::function<void()> work;
};

// The children go in unescaped, so they must already be well-formed XML. With active 0, the Live
// element is the sound of slot 0.
juce::String workspaceXml (const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Workspace schema=\"1\" count=\"4\" active=\"0\">" + children + "</Workspace>";
}

// A workspace whose live state carries elements nested `depth` levels below it.
juce::String deepWorkspace (int depth)
{
    // Workspace, Live and state add three levels above the nested ones, so the deepest element
    // sits at depth + 3. The trim of 3 shows whether the state was loaded.
    return workspaceXml ("<Live><state><PARAM id=\"in_trim\" value=\"3\"/>" + juce::String (nestedElements (depth)) + "</state></Live>");
}
} // namespace

TEST (StateGuard, StatesNestedDeeperThanAnySavedStateAreRefusedBeforeTheyAreRead)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "in_trim", 1.5f);
    const auto before = blobOf (*p);

    for (const int depth : { 20000, 100000 })
    {
        // Capturing has to start before the restore and be ended by GetCapturedStderr in the same
        // turn, as GoogleTest allows one capture of a stream at a time.
        testing::internal::CaptureStderr();
        restore (*p, containerFor (deepWorkspace (depth)));
        const auto said = testing::internal::GetCapturedStderr();
        EXPECT_NE (said.find ("a saved state was not loaded: it nests its elements far deeper than any of our files"), std::string::npos) << said;
        // The whole blob is compared, so a refusal that had already changed a slot or another
        // parameter would show, not just one that let the trim of 3 through.
        EXPECT_EQ (blobOf (*p), before) << depth;
        EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 1.5f) << depth;
    }

    // A state nested within the bound still loads.
    restore (*p, containerFor (deepWorkspace (vardo::appkit::XmlCheck::maxDepth - 4)));
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 3.0f);
}

TEST (StateGuard, TheWalksOverADeepTreeTakeNoStackPerLevel)
{
    // Presets and other callers hand trees to the migrations without a nesting bound.
    tw::Product amp = productNamed ("Deep Walk Amp");
    amp.inputZeroKey = "deep_input_zero";
    auto p = makeProcessor (amp);
    juce::MemoryBlock ir (64, true);
    ir[5] = 3;
    const auto key = p->storeUserIr (ir);

    // The state gives the walks something to change at the very bottom: an input zero to fold in,
    // a value that is no number, a missing cab_opening and a response to embed. A walk that gave
    // up on the way down would leave one of them undone.
    juce::ValueTree state ("state", { { "deep_input_zero", 2 }, { "cab_ir_user", key } });
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "in_trim" }, { "value", 1.0 } }), nullptr);
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "out_trim" }, { "value", "nan" } }), nullptr);
    juce::ValueTree root ("Workspace");
    // ValueTree is a handle to shared data, so moving node down the chain leaves root at the top.
    // For the same reason state can be checked directly below, without descending 5000 levels
    // again.
    auto node = root;
    for (int i = 0; i < 5000; ++i)
    {
        juce::ValueTree child ("n");
        node.appendChild (child, nullptr);
        node = child;
    }
    node.appendChild (state, nullptr);

    // On a thread whose stack a walk that recursed once per level would overrun many times.
    SmallStackThread walker ([&] {
        p->migrateInputZero (root);
        p->migrateCabState (root);
        p->repairParameterValues (root);
        p->relinkUserIrs (root);
        p->embedCabIrs (root);
    });
    walker.startThread();
    // The lambda works on locals by reference, and the checks below read the same trees, so the
    // thread must have ended first. The limit is 60 seconds.
    ASSERT_TRUE (walker.waitForThreadToExit (60000));

    EXPECT_FALSE (state.hasProperty ("deep_input_zero"));
    // The trim was 1.0 and the removed property held 2, and 1.0 - 2 gives -1.0.
    EXPECT_DOUBLE_EQ (static_cast<double> (state.getChildWithProperty ("id", "in_trim")["value"]), -1.0);
    EXPECT_DOUBLE_EQ (static_cast<double> (state.getChildWithProperty ("id", "out_trim")["value"]), 0.0);
    EXPECT_EQ (static_cast<int> (state["cab_opening"]), 29);
    // The element goes directly under the root, although the reference to the response lies 5000
    // levels further down.
    ASSERT_EQ (root.getChildWithName ("EmbeddedIRs").getNumChildren(), 1);
    EXPECT_EQ (tw::irContentKey (*root.getChildWithName ("EmbeddedIRs").getChild (0)["data"].getBinaryData()), key);
}

TEST (StateGuard, OnlyParameterStatesTakeThePlaceOfTheLiveState)
{
    auto p = makeProcessor (tw::rigProduct());
    const auto key = p->storeUserIr (juce::MemoryBlock (48, true));
    const juce::String foreign = "<Preset><PARAM id=\"in_trim\" value=\"7\"/></Preset>";
    // The live state refers to a response this processor already stores, so the XML needs no
    // EmbeddedIRs of its own. Slot 1 holds a tree of the wrong type and slot 2 a proper state.
    restore (*p, containerFor (workspaceXml ("<Live><state cab_ir_user=\"" + key + "\"><PARAM id=\"in_trim\" value=\"3\"/></state></Live>"
                                             "<Snaps><Snap i=\"1\">" + foreign + "</Snap>"
                                             "<Snap i=\"2\"><state><PARAM id=\"in_trim\" value=\"-2\"/></state></Snap></Snaps>")));

    auto& ws = p->getWorkspace();
    EXPECT_FALSE (ws.snaps[1].isValid());
    EXPECT_TRUE (ws.snaps[2].isValid());
    ws.select (1); // an empty slot starts as a copy of the live state
    // Had the Preset tree been accepted, selecting slot 1 would have made it the live state, with
    // a trim of 7 instead of 3.
    EXPECT_EQ (p->getParameterTree().state.getType().toString(), "state");
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 3.0f);

    // The state keeps embedding its responses and taking older states.
    EXPECT_TRUE (treeOf (blobOf (*p)).getChildWithName ("EmbeddedIRs").isValid());
    // A bare state element without a Workspace around it is accepted too, and becomes the live
    // state.
    restore (*p, containerFor ("<state><PARAM id=\"in_trim\" value=\"-5\"/></state>"));
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), -5.0f);
}

TEST (StateGuard, ValuesThatAreNoNumbersBecomeTheDefault)
{
    auto p = makeProcessor (tw::rigProduct());
    const auto paramsWith = [] (const char* trim, const char* gate) {
        return "<state><PARAM id=\"in_trim\" value=\"" + juce::String (trim) + "\"/><PARAM id=\"gate_threshold\" value=\""
               + juce::String (gate) + "\"/></state>";
    };
    // "-1e999" looks like a number but is beyond the range of a double, which ends near 1.8e308,
    // so it reads as minus infinity. Slot 1 mixes a bad trim with a good gate value to show that
    // repair works value by value: -30 must survive.
    restore (*p, containerFor (workspaceXml ("<Live>" + paramsWith ("nan", "-1e999") + "</Live><Snaps><Snap i=\"1\">"
                                             + paramsWith ("inf", "-30") + "</Snap></Snaps>")));

    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (*p, "gate_threshold"), -50.0f);
    // Saving again checks the stored trees as well as the parameters, so a bad value cannot stay
    // behind in a slot that has not been selected yet.
    const auto saved = treeOf (blobOf (*p));
    const auto valueIn = [] (const juce::ValueTree& state, const char* id) {
        return static_cast<double> (state.getChildWithProperty ("id", id)["value"]);
    };
    const auto live = saved.getChildWithName ("Live").getChild (0);
    EXPECT_DOUBLE_EQ (valueIn (live, "in_trim"), 0.0);
    EXPECT_DOUBLE_EQ (valueIn (live, "gate_threshold"), -50.0);
    const auto snap = saved.getChildWithName ("Snaps").getChild (1).getChild (0);
    EXPECT_DOUBLE_EQ (valueIn (snap, "in_trim"), 0.0);
    EXPECT_DOUBLE_EQ (valueIn (snap, "gate_threshold"), -30.0);

    // A state loaded into the active slot from elsewhere (a preset) is repaired the same way.
    auto preset = juce::parseXML (paramsWith ("4", "nan"));
    // Slot 0 is active after the restore above, so the load must reach the parameters at once. The
    // valid trim of 4 is kept while the gate falls back to -50.
    p->getWorkspace().loadIntoSnap (0, juce::ValueTree::fromXml (*preset), "Load");
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 4.0f);
    EXPECT_FLOAT_EQ (plainValue (*p, "gate_threshold"), -50.0f);
    EXPECT_DOUBLE_EQ (valueIn (p->getParameterTree().copyState(), "gate_threshold"), -50.0);
}
