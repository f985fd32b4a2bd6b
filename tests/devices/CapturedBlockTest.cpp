/*
 * Drives a CapturedBlock through its life with small packs written to a temporary folder:
 * selecting a pack, measuring the lag and polarity of its captures, and playing its rig. Selecting
 * queues fits for captures without stated alignment, serveFit hands them to a thread pool one by
 * one, and the results return as messages on the test's own thread. Tests must therefore run the
 * message loop before they can see a result. Models are pure delays with a gain, so the expected
 * lag, sign and level are known exactly. Several tests set or read the block's fields directly to
 * reach states between these steps.
 */
#include "RigPackFixture.h"
#include "devices/CapturedBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <juce_events/juce_events.h>

using namespace rig_pack_test;
using tonewell::core::CapturedBlock;

namespace
{
// Text of a model that delays its input by lag samples and scales it by gain; a negative gain
// stands for inverted polarity, and zero gives silence.
std::string delayNam (int lag, float gain)
{
    return delayModel (lag, gain).dump();
}

class CapturedBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name, so the folder has to be created separately.
        root = juce::File::createTempFile ("rigblock");
        root.createDirectory();
    }
    void TearDown() override { root.deleteRecursively (false); }

    // Two captures without stated alignment: 9 samples inverted, 3 samples upright.
    juce::File unstatedPack (const juce::String& name)
    {
        return writeFolderPack (root, name,
                                { { "models/lo.nam", delayNam (9, -0.5f), "1" }, { "models/hi.nam", delayNam (3, 0.8f), "2" } },
                                name.toStdString());
    }

    // Runs the message loop in 10 ms slices until done returns true, for about four seconds at
    // most. It gives up without reporting, so the caller has to check the outcome itself.
    static void waitUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 400 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    // Parent folder of the packs a test writes; removed with its contents after each test.
    juce::File root;
};
} // namespace

TEST_F (CapturedBlockTest, SelectChoosesPacksByIndex)
{
    CapturedBlock block;
    // With no packs loaded, the asked-for index is still remembered while name and pack stay
    // empty. The generation goes up even so.
    block.select (5);
    EXPECT_EQ (block.selectedIndex, 5);
    EXPECT_TRUE (block.selectedName.isEmpty());
    EXPECT_EQ (block.pack, nullptr);
    EXPECT_EQ (block.generation, 1);

    block.packs.add (packOf (unstatedPack ("First")));
    block.packs.add (packOf (unstatedPack ("Second")));
    auto irOnly = packOf (unstatedPack ("Cab"));
    // An impulse response in place of captures: the pack can be selected, but it offers no rig to
    // load. Clearing the title makes the displayed name fall back to name.
    irOnly.rigFile.chain[0].kind = vardo::rigplayer::RigKind::Ir;
    irOnly.title = {};
    irOnly.name = "Cab Name";
    block.packs.add (irOnly);

    // A negative index is stored as given but picks the first pack.
    block.select (-1);
    EXPECT_EQ (block.selectedIndex, -1);
    EXPECT_EQ (block.selectedName, "First");
    ASSERT_NE (block.loadedRig(), nullptr);

    block.select (1);
    EXPECT_EQ (block.selectedName, "Second");

    block.select (2);
    EXPECT_EQ (block.selectedName, "Cab Name");
    EXPECT_NE (block.pack, nullptr);
    EXPECT_EQ (block.loadedRig(), nullptr);
    // Four selections, four steps: the generation counts calls, not successful loads.
    EXPECT_EQ (block.generation, 4);

    // Selector indices start at 0, but the parameter ids count from 1.
    EXPECT_EQ (CapturedBlock::selParamId ("preamp", 0), "preamp_sel1");
    EXPECT_EQ (CapturedBlock::selParamId ("preamp", 1), "preamp_sel2");
}

TEST_F (CapturedBlockTest, FitOneMeasuresEachReadableModelOnce)
{
    // Seven entries of which two can be measured. The repeated "lo" shares its result with the
    // first, and the entries with no file name, a missing file, unreadable text or a silent model
    // yield no result at all, not a zero lag.
    const auto folder = writeFolderPack (root, "Mixed",
                                         { { "models/lo.nam", delayNam (9, -0.5f), "1" },
                                           { "models/lo.nam", "", "2" },
                                           { "", "", "3" },
                                           { "models/missing.nam", "", "4" },
                                           { "models/junk.nam", "not a model", "5" },
                                           { "models/silent.nam", delayNam (0, 0.0f), "6" },
                                           { "models/hi.nam", delayNam (3, 0.8f), "7" } },
                                         "mixed");
    // The second "lo" entry wrote an empty file over the model; write it again.
    folder.getChildFile ("models/lo.nam").replaceWithText (delayNam (9, -0.5f));
    // The pack writer created this file too, so it has to be deleted to be really missing.
    folder.getChildFile ("models/missing.nam").deleteFile();

    CapturedBlock::FitAsk ask;
    ask.pack = std::make_shared<const CapturedBlock::Pack> (packOf (folder));
    ask.captures = ask.pack->rigFile.chain.at (0).captures;
    const auto results = CapturedBlock::fitOne (ask);

    // Results are keyed by model file, which is why the two "lo" entries make one result.
    ASSERT_EQ (results.size(), 2u);
    const auto& lo = results.at ("models/lo.nam");
    EXPECT_TRUE (lo.inverted);
    EXPECT_EQ (lo.sampleRate, 48000.0);
    const auto& hi = results.at ("models/hi.nam");
    EXPECT_FALSE (hi.inverted);
    EXPECT_EQ (lo.lagSamples, 9);
    EXPECT_EQ (hi.lagSamples, 3);
}

TEST_F (CapturedBlockTest, StatedMatchesNeedNoMeasurement)
{
    // The pack itself states the alignment: 4 samples late, upright.
    const nlohmann::json stated = { { "clean_match", { { "lag_samples", 4 }, { "polarity", 1 } } } };
    const auto folder = writeFolderPack (root, "Stated",
                                         { { "models/a.nam", delayNam (4, 1.0f), "1", stated },
                                           { "models/b.nam", delayNam (4, 1.0f), "2", stated } },
                                         "stated");
    CapturedBlock block;
    // Set before selecting, because an unbuilt chain queues nothing and the empty queue below
    // would then prove nothing.
    block.chainBuilt = true;
    block.fitKey = "before";
    block.packs.add (packOf (folder));
    block.select (0);
    EXPECT_TRUE (block.fitQueue.empty());
    // With nothing to measure, the key of the previous fit stays in place; the stated values go
    // straight into rigMatches.
    EXPECT_EQ (block.fitKey, "before");
    EXPECT_EQ (block.rigMatches.size(), 2u);
}

TEST_F (CapturedBlockTest, RebuildQueuesUnstatedCapturesAndNothingBeforeTheChainIsBuilt)
{
    CapturedBlock block;
    block.packs.add (packOf (unstatedPack ("P")));
    block.select (0);
    EXPECT_TRUE (block.fitQueue.empty());

    // Selecting alone queued nothing. Once the chain is marked as built, a rebuild queues the pack
    // that is already selected.
    block.chainBuilt = true;
    block.rebuildChain();
    ASSERT_EQ (block.fitQueue.size(), 2u);
    // Each ask carries a capture set cut down to one capture, in the pack's order, so one slow
    // model holds up a single job.
    EXPECT_EQ (block.fitQueue[0].captures.captures.at (0).file, "models/lo.nam");
    EXPECT_EQ (block.fitQueue[1].captures.captures.at (0).file, "models/hi.nam");
    EXPECT_EQ (block.fitKey, block.packs[0].path.getFullPathName() + "|1");
}

// Fits run one at a time on the pool, come back by message, and are cached per pack file.
TEST_F (CapturedBlockTest, FitsComeBackAndAreCachedPerPackFile)
{
    // Declared before the block, so the pool is destroyed after it.
    juce::ThreadPool pool (1);
    CapturedBlock block;
    block.chainBuilt = true;
    block.packs.add (packOf (unstatedPack ("P"), 1));
    block.packs.add (packOf (unstatedPack ("Q"), 1));
    block.select (0);
    ASSERT_EQ (block.fitQueue.size(), 2u);

    int handBacks = 0;
    block.onFitsDone = [&] { ++handBacks; };
    block.serveFit (&pool);
    // This holds even if the worker has already finished: the flag falls when the message is
    // handled, and the loop has not run yet.
    EXPECT_TRUE (block.fitRunning);
    block.serveFit (&pool); // one at a time
    EXPECT_EQ (block.fitQueue.size(), 1u);
    waitUntil ([&] { return handBacks == 1; });
    EXPECT_FALSE (block.fitRunning);
    EXPECT_EQ (block.cleanMatches.size(), 1u);
    // A partly measured pack is not cached, since a later selection would take it as complete and
    // skip the remaining fits.
    EXPECT_TRUE (block.fitCache.empty()) << "not the last ask yet";

    block.serveFit (&pool);
    waitUntil ([&] { return handBacks == 2; });
    ASSERT_EQ (block.cleanMatches.size(), 2u);
    EXPECT_EQ (block.currentMatches().cleanMatches.size(), 2u);
    ASSERT_EQ (block.fitCache.count (block.fitKey), 1u);

    // Back to P after Q: the cache answers at once.
    block.select (1);
    // Q has never been measured, so both its captures are queued, and the finished results of P
    // must survive this in the cache.
    EXPECT_EQ (block.fitQueue.size(), 2u);
    block.select (0);
    EXPECT_TRUE (block.fitQueue.empty());
    EXPECT_EQ (block.currentMatches().cleanMatches.size(), 2u);
    EXPECT_TRUE (block.currentMatches().cleanMatches.at ("models/lo.nam").inverted);

    // A pack changed on disk (new time) is measured again.
    block.packs.getReference (0).modified = 2;
    block.select (0);
    EXPECT_EQ (block.fitQueue.size(), 2u);
    pool.removeAllJobs (true, 10000);
}

TEST_F (CapturedBlockTest, ResultsOfAnEarlierSelectionAreDropped)
{
    juce::ThreadPool pool (1);
    CapturedBlock block;
    block.chainBuilt = true;
    block.packs.add (packOf (unstatedPack ("P")));
    block.packs.add (packOf (unstatedPack ("Q")));
    block.select (0);
    int handBacks = 0;
    block.onFitsDone = [&] { ++handBacks; };
    block.serveFit (&pool);
    // One ask of P is still waiting here. The queue must end up with Q's two, not three, so
    // selecting replaces the old asks.
    block.select (1); // while P's fit runs
    ASSERT_EQ (block.fitQueue.size(), 2u);
    block.serveFit (&pool);
    EXPECT_EQ (block.fitQueue.size(), 2u) << "waits for the running fit";

    // The flag has to clear even though the result is thrown away; otherwise no fit of Q could
    // ever start.
    waitUntil ([&] { return ! block.fitRunning; });
    // Both packs use the same model paths, so a late result of P would pass for one of Q if it
    // were stored.
    EXPECT_TRUE (block.cleanMatches.empty());
    EXPECT_TRUE (block.fitCache.empty());
    block.serveFit (&pool);
    EXPECT_EQ (block.fitQueue.size(), 1u);
    pool.removeAllJobs (true, 10000);
}

// The block goes while its fit still runs: the hand-back must find it gone.
TEST_F (CapturedBlockTest, DestroyedBlockIgnoresLateResults)
{
    juce::ThreadPool pool (1);
    // Held by pointer so that the block can be destroyed while the pool lives on.
    auto block = std::make_unique<CapturedBlock>();
    block->chainBuilt = true;
    block->packs.add (packOf (unstatedPack ("P")));
    block->select (0);
    bool called = false;
    block->onFitsDone = [&] { called = true; };
    block->serveFit (&pool);
    block.reset();
    // Passing false lets a running fit finish instead of interrupting it, so its late result can
    // really be sent.
    pool.removeAllJobs (false, 10000);
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (5);
    // Gives a message that is still waiting the chance to arrive; without this the check below
    // could not catch a late call.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (called);
}

// Selecting a pack loads its rig into the player; the model loads the player asks for
// run on the pool one at a time and come back to it by message.
TEST_F (CapturedBlockTest, SelectedRigPlaysThroughThePlayer)
{
    const auto folder = writeFolderPack (root, "Amp",
                                         { { "models/lo.nam", delayNam (0, 0.25f), "1" },
                                           { "models/hi.nam", delayNam (0, 0.5f), "2" } },
                                         "amp");
    juce::ThreadPool pool (1);
    CapturedBlock block;
    int loads = 0;
    block.onLoadsDone = [&] { ++loads; };
    // The block size of 64 matches the steps in which play feeds the signal.
    block.player.prepare (48000.0, 64, 1);
    block.packs.add (packOf (folder));
    block.select (0);
    ASSERT_TRUE (block.player.rigLoaded);
    // The rig starts on the first capture's label, whose model has gain 0.25.
    EXPECT_EQ (block.player.controlValues.at ("gain"), "1");
    EXPECT_TRUE (block.selectorChoices().isEmpty()) << "gain controls are not selectors";

    // Processes the signal in place in steps of 64, so its length must be a multiple of 64.
    // Pumping after each block starts the loads the player asked for, and the short message loop
    // lets finished ones come back.
    const auto play = [&] (std::vector<float> signal)
    {
        for (std::size_t done = 0; done < signal.size(); done += 64)
        {
            float* channels[] = { signal.data() + done };
            block.player.process (channels, 1, 64);
            block.pump (&pool);
            block.pump (&pool); // a second call starts nothing while a load is out
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        return signal;
    };
    const auto input = std::vector<float> (64 * 20, 0.1f);
    // Loads finish at no fixed time, so the signal is replayed up to 100 times until the level is
    // right. First and last sample must both match, which rules out a pass in which the level is
    // still changing. For gain 0.25 the target is 0.25 * 0.1 = 0.025.
    const auto settleOn = [&] (float gain)
    {
        for (int round = 0; round < 100; ++round)
        {
            const auto out = play (input);
            if (std::abs (out.back() - gain * 0.1f) < 1e-6f && std::abs (out.front() - gain * 0.1f) < 1e-6f)
                return true;
        }
        return false;
    };

    EXPECT_TRUE (settleOn (0.25f));
    EXPECT_GE (loads, 1);
    ASSERT_TRUE (block.player.setControlLabel ("gain", "2"));
    EXPECT_TRUE (settleOn (0.5f));
    pool.removeAllJobs (true, 10000);
}

TEST_F (CapturedBlockTest, SelectorChoicesStartAtTheOffValue)
{
    const auto folder = writeFolderPack (root, "Boosted", { { "models/a.nam", delayNam (0, 1.0f), "1" } }, "b");
    auto pack = packOf (folder);
    auto& controls = pack.rigFile.chain[0].captures.controls;
    // The off value stands second and is written with blanks and capitals, so it must be
    // recognised by its trimmed text without regard to case. The choice keeps the text as written.
    controls.push_back ({ "boost", vardo::rigplayer::ControlRole::Boost, { "On", " OFF " }, {}, 0 });
    controls.push_back ({ "single", vardo::rigplayer::ControlRole::Channel, { "only" }, {}, 0 });
    CapturedBlock block;
    block.packs.add (pack);
    block.select (0);
    const auto choices = block.selectorChoices();
    // "single" offers one value and the pack's gain control is no selector, so just the boost
    // remains.
    ASSERT_EQ (choices.size(), 1);
    EXPECT_EQ (choices[0].name, "boost");
    EXPECT_EQ (choices[0].values.joinIntoString ("|"), "On| OFF ");
    EXPECT_EQ (choices[0].current, 1);
}

// Selecting a pack makes the next state push send everything again, starts the player on
// the smoothing last applied and, while the universal EQ is in use, holds the new rig's
// tone sections at their reference values.
TEST_F (CapturedBlockTest, SelectForgetsWhatWasAppliedAndKeepsTheEqMode)
{
    const auto folder = writeFolderPack (root, "Toned", { { "models/a.nam", delayNam (0, 1.0f), "1" } }, "t");
    auto toned = packOf (folder);
    vardo::rigplayer::Section bass;
    bass.name = "bass";
    bass.sweep = 10;
    // Reference and default differ on purpose, so the value found later tells which of the two was
    // used.
    bass.reference = "5";
    bass.defaultValue = "8";
    vardo::rigplayer::BandRange shelf;
    shelf.type = vardo::rigplayer::BandType::LowShelf;
    shelf.hz = 100.0;
    shelf.q = 0.7;
    shelf.rangeDb[0] = -12.0;
    shelf.rangeDb[1] = 12.0;
    bass.bands = { shelf };
    toned.rigFile.chain[0].sections = { bass };

    CapturedBlock block;
    block.packs.add (toned);
    block.packs.add (packOf (unstatedPack ("Plain")));

    struct Case
    {
        int pack;
        bool smooth, atReference;
        const char* bassValue; // empty: the rig has no such section
        bool nativeTone;
    };
    // The same rig is selected first at its default and then at its reference; the third case has
    // no tone sections. All run on one block, so each starts from what the previous one left.
    const Case cases[] = { { 0, true, false, "8", true }, { 0, false, true, "5", true }, { 1, true, true, "", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pack);
        block.lastSmooth = c.smooth;
        block.sectionsAtReference = c.atReference;
        // Values that look already applied. Selecting must set them to -1, so that the next push
        // sees a difference and sends everything to the new rig.
        block.lastGain = 3.0f;
        block.lastSelector[0] = block.lastSelector[1] = 1;
        std::fill (std::begin (block.lastMeasure), std::end (block.lastMeasure), 0.5f);

        block.select (c.pack);
        EXPECT_EQ (block.lastGain, -1.0f);
        EXPECT_EQ (block.lastSelector[0], -1);
        EXPECT_EQ (block.lastSelector[1], -1);
        for (const float measure : block.lastMeasure)
            EXPECT_EQ (measure, -1.0f);
        EXPECT_EQ (block.player.pickSmoothing, c.smooth ? 1.0 : 0.0);
        EXPECT_EQ (block.hasNativeTone, c.nativeTone);
        const auto value = block.player.sectionValues.find ("bass");
        // A missing entry is compared as an empty text, which matches the rig without a bass
        // section.
        EXPECT_EQ (value != block.player.sectionValues.end() ? value->second : "", c.bassValue);
    }

    block.packs.clear();
    block.select (0);
    EXPECT_FALSE (block.hasNativeTone);
}
