/*
 * Pins down the bytes the processor hands to a host as its saved state, and that a second
 * processor restored from them equals the first. The tests change parameters, slots, input choice
 * or user responses, save, and read the XML back as a tree. Saves are asked for in two ways,
 * through blobOf on the test's own thread and through getStateInformation on a worker thread,
 * because after a slot switch the two can differ until the timer has ticked often enough. One test
 * also runs an audio thread beside the saves.
 */
#include "StateTestSupport.h"

#include "processor/IrContentKey.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace statetest;

TEST (SavedState, AFreshRigBlobHasTheContainerAndRootAttributesInOrder)
{
    auto p = makeProcessor (tw::rigProduct());
    EXPECT_FALSE (p->isStateDirty());
    EXPECT_FALSE (p->getWorkspace().isModified());

    const auto blob = blobOf (*p);
    // The container costs 9 bytes: four fixed bytes, a four-byte little-endian length and a
    // closing zero. The length counts the text alone, so a blob of 1009 bytes must state 1000.
    // Stopping here on a shorter blob keeps the reads below inside the block.
    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    const auto length = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    EXPECT_EQ (length, blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = textOf (blob);
    // The prefix is compared as text, so the order of the attributes and the single space after
    // the XML declaration count, which a comparison of trees would not notice.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Workspace schema=\"1\" count=\"4\" "
                                  "active=\"0\" product=\"Tonewell\" chain=\"guitar\" input=\"left\">"))
        << text.substring (0, 200);
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto tree = treeOf (blob);
    const auto live = tree.getChildWithName ("Live").getChild (0);
    EXPECT_TRUE (live.hasType ("state"));
    EXPECT_EQ (static_cast<int> (live["cab_opening"]), 29);
    EXPECT_TRUE (live.getChildWithProperty ("id", "in_trim").isValid());
    EXPECT_FALSE (live.getChildWithProperty ("id", "bypass").isValid());

    const auto snaps = tree.getChildWithName ("Snaps");
    // Empty slots are still written, as Snap elements without children, so the position of a Snap
    // and its "i" agree even when nothing has been stored.
    ASSERT_EQ (snaps.getNumChildren(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (static_cast<int> (snaps.getChild (i)["i"]), i);
        EXPECT_EQ (snaps.getChild (i).getNumChildren(), 0);
    }
    EXPECT_FALSE (tree.getChildWithName ("EmbeddedIRs").isValid());
}

TEST (SavedState, EveryThreadGetsTheNewValueAtOnce)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "in_trim", 7.5f);

    // A host saving from a thread of its own gets the values as they stand now, not the
    // blob the timer built last.
    juce::MemoryBlock fromWorker;
    // Joining at once means the worker has finished writing fromWorker before this thread reads
    // it.
    std::thread ([&] { p->getStateInformation (fromWorker); }).join();
    const auto workerTrim = treeOf (fromWorker).getChildWithName ("Live").getChild (0).getChildWithProperty ("id", "in_trim");
    EXPECT_FLOAT_EQ (static_cast<float> (workerTrim["value"]), 7.5f);

    const auto fresh = treeOf (blobOf (*p)).getChildWithName ("Live").getChild (0).getChildWithProperty ("id", "in_trim");
    EXPECT_FLOAT_EQ (static_cast<float> (fresh["value"]), 7.5f);

    // The cache the worker sees is now the fresh one.
    std::thread ([&] { p->getStateInformation (fromWorker); }).join();
    // fromWorker still held the earlier blob when it was passed in again, so equality also needs
    // the call to replace the block's contents, not append to them.
    EXPECT_EQ (fromWorker, blobOf (*p));
}

// A host that hands a value over with its next block (Ardour does with LV2 ports, and with
// VST3 parameters while its transport rolls) and saves on a thread of its own right after
// setting it gets a state that holds it.
TEST (SavedState, AValueTheHostHandsOverWithItsNextBlockIsInAStateAskedForAtOnce)
{
    auto p = makeProcessor (tw::rigProduct());
    p->prepareToPlay (48000.0, 256);
    auto* trim = p->getParameterTree().getParameter ("out_trim");
    std::atomic<float> queued { 0.0f };
    std::atomic<bool> running { true };
    // Stands in for the host's audio callback: a queued value reaches the parameter just before a
    // block is processed, never from the saving thread. The lambda holds references to locals, so
    // it has to be joined before they go out of scope.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running.load())
        {
            if (const float value = queued.load(); trim->convertFrom0to1 (trim->getValue()) != value)
                trim->setValueNotifyingHost (trim->convertTo0to1 (value));
            buffer.clear();
            p->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });
    for (const float start : { 1.0f, 2.0f }) // taken by two blocks: at least one has ended
    {
        queued = start;
        while (plainValue (*p, "out_trim") != start)
            std::this_thread::yield();
    }

    for (const float value : { -6.0f, 3.5f, -12.0f, 0.5f, -1.0f })
    {
        // There is no wait here, unlike in the loop above. The value may still sit in queued while
        // the audio thread sleeps, so the save passes only if it does not return a state from
        // before the next block took the value.
        queued = value;
        juce::MemoryBlock saved;
        std::thread ([&] { p->getStateInformation (saved); }).join();
        const auto trimSaved = treeOf (saved).getChildWithName ("Live").getChild (0).getChildWithProperty ("id", "out_trim");
        EXPECT_FLOAT_EQ (static_cast<float> (trimSaved["value"]), value);
    }
    // The flag has to fall before the join, or the loop never ends. The checks above are EXPECT
    // and not ASSERT for a related reason: an early return would destroy a thread that is still
    // joinable, which terminates the program.
    running = false;
    audio.join();
}

TEST (SavedState, ASlotSwitchRebuildsOnTheTenthTickAndInputChoiceIsSaved)
{
    auto p = makeProcessor (tw::rigProduct());
    // Saves on a worker, which shows the blob built last as far as the active slot goes. Calling
    // blobOf here would hide the delay that the test counts in ticks.
    auto cachedActive = [&] {
        juce::MemoryBlock block;
        std::thread ([&] { p->getStateInformation (block); }).join();
        return static_cast<int> (treeOf (block)["active"]);
    };

    p->getWorkspace().select (1);
    for (int i = 0; i < 9; ++i)
        p->timerCallback();
    EXPECT_EQ (cachedActive(), 0);
    p->timerCallback();
    EXPECT_EQ (cachedActive(), 1);

    const auto tree = treeOf (blobOf (*p));
    const auto snaps = tree.getChildWithName ("Snaps");
    // Leaving slot 0 stored its sound there as one child. The active slot stays empty in the file
    // because its sound is the Live element.
    EXPECT_EQ (snaps.getChild (0).getNumChildren(), 1); // the slot that was left
    EXPECT_EQ (snaps.getChild (1).getNumChildren(), 0); // the active slot

    p->setInputChoice (2);
    EXPECT_EQ (treeOf (blobOf (*p))["input"].toString(), "both");
    // Writes the field directly, past setInputChoice, to get a value with no name. The attribute
    // then reads back as empty text, where 2 gave "both".
    p->inputChoice = 7;
    EXPECT_EQ (treeOf (blobOf (*p))["input"].toString(), "");
}

TEST (SavedState, AUserIrReferencedTwiceIsEmbeddedOnceAndAMissingOneNotAtAll)
{
    auto p = makeProcessor (tw::rigProduct());
    juce::MemoryBlock ir;
    for (int i = 0; i < 44; ++i)
        ir.append (&i, 1);
    // The key is made from the content: 16 characters, a dash and the size in bytes, here 44.
    // Storing the same bytes again would thus lead to the same key.
    const auto key = p->storeUserIr (ir);
    EXPECT_EQ (key, tw::irContentKey (ir));
    EXPECT_TRUE (key.endsWith ("-44"));
    EXPECT_EQ (key.indexOfChar ('-'), 16);

    // This key ends in -9, while the one response stored by this test ends in -44, so the
    // reference leads nowhere and the whole EmbeddedIRs element is left out.
    p->getParameterTree().state.setProperty ("cab_ir_user", "0000000000000000-9", nullptr);
    EXPECT_FALSE (treeOf (blobOf (*p)).getChildWithName ("EmbeddedIRs").isValid());

    p->getParameterTree().state.setProperty ("cab_ir_user", key, nullptr);
    p->getWorkspace().select (1); // slot 0's snapshot and the live state both refer to it
    const auto tree = treeOf (blobOf (*p));
    const auto embedded = tree.getChildWithName ("EmbeddedIRs");
    ASSERT_EQ (embedded.getNumChildren(), 1);
    EXPECT_EQ (tree.indexOf (embedded), tree.getNumChildren() - 1);
    const auto* bytes = embedded.getChild (0)["data"].getBinaryData();
    ASSERT_NE (bytes, nullptr);
    EXPECT_EQ (*bytes, ir);
    // JUCE writes binary properties under a "base64:" prefix and starts the value with the byte
    // count and a dot, hence "44." for this response.
    EXPECT_TRUE (textOf (blobOf (*p)).contains ("base64:data=\"44."));
}

TEST (SavedState, ASecondProcessorRestoredFromTheBlobEqualsTheFirst)
{
    auto first = makeProcessor (tw::rigProduct());
    setPlain (*first, "in_trim", -6.0f);
    setPlain (*first, "reverb_type", 1.0f);
    // The order of the edits matters. Slot 0 keeps the trim of -6 and the reverb type when it is
    // left; the gate and delay changes that follow belong to slot 2 alone.
    first->getWorkspace().select (2);
    setPlain (*first, "gate_threshold", -33.0f);
    setPlain (*first, "delay_on", 0.0f);
    first->setInputChoice (1);
    const auto blob = blobOf (*first);

    auto second = makeProcessor (tw::rigProduct());
    restore (*second, blob);

    for (auto* parameter : first->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        auto* other = second->getParameterTree().getParameter (ranged->paramID);
        if (other != nullptr)
        {
            EXPECT_FLOAT_EQ (other->getValue(), ranged->getValue()) << ranged->paramID;
        }
    }
    EXPECT_EQ (second->getWorkspace().active, 2);
    EXPECT_EQ (second->inputChoice.load(), 1);
    ASSERT_TRUE (second->getWorkspace().snaps[0].isValid());
    EXPECT_FLOAT_EQ (static_cast<float> (second->getWorkspace().snaps[0].getChildWithProperty ("id", "in_trim")["value"]), -6.0f);
    EXPECT_FALSE (second->getWorkspace().isModified());

    EXPECT_EQ (textOf (blobOf (*second)), textOf (blobOf (*first)));

    // Going back to slot 0 in the restored processor brings its sound back.
    second->getWorkspace().select (0);
    EXPECT_FLOAT_EQ (plainValue (*second, "in_trim"), -6.0f);
    // The gate was set to -33 after slot 0 had been left, so slot 0 still has -50. Leaving slot 2
    // here must in turn store its -33 for the switch back.
    EXPECT_FLOAT_EQ (plainValue (*second, "gate_threshold"), -50.0f);
    second->getWorkspace().select (2);
    EXPECT_FLOAT_EQ (plainValue (*second, "gate_threshold"), -33.0f);
}
