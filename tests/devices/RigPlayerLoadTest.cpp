/*
 * Checks how RigPlayer lines captures up in time and polarity, and how a model gets from a request
 * into a stage. The alignment tests fill in matches and file names by hand and read the delays
 * back, from delayOfModel or from the table that publishAlignment fills. The loading tests play
 * both sides of the exchange in one thread: request stores what the audio path would ask for,
 * nextLoadJob turns it into a job, prepareLoad builds the model, and installLoaded puts it into
 * the stage and posts the switch.
 */
#include "RigPlayerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace rig_player_test;
using vardo::nam::NamStage;

void nameFiles (RigPlayer& player, const std::vector<std::string>& names)
{
    // Both lists are indexed by model number minus one, so they have to keep the same length.
    player.modelFiles.clear();
    for (const auto& name : names)
        player.modelFiles.push_back ({ name, nullptr });
    player.fileRates.assign (names.size(), NAN);
}

//==============================================================================
TEST (RigPlayerAlignment, DelaysFromLagDifferencesFollowTheHostRate)
{
    RigPlayer player;
    nameFiles (player, { "a", "b", "far" });
    player.matches.lags = { { "a", 10 }, { "b", 30 } };
    player.matches.lagRate = 48000.0;
    const NamStage& stage = player.heldStages[0];

    struct Case
    {
        double rate;
        unsigned long long model;
        int delay;
    };
    // A capture is delayed by its distance to the largest lag: 30 - 10 = 20 samples for a, none
    // for b. At 96 kHz the same time takes 40 samples. A file without a lag, model 0 and a number
    // past the list give 0.
    const Case cases[] = { { 48000.0, 1, 20 }, { 48000.0, 2, 0 }, { 96000.0, 1, 40 }, { 96000.0, 2, 0 },
                           { 48000.0, 3, 0 },  { 48000.0, 0, 0 }, { 48000.0, 9, 0 } };
    for (const auto& c : cases)
    {
        player.hostRate = c.rate;
        EXPECT_EQ (player.delayOfModel (c.model, stage), c.delay) << c.rate << " model " << c.model;
    }

    player.hostRate = 48000.0;
    // delayOfModel now finds 30 + 400 = 430 and stops at 128. The table stores the file's own lag
    // plus lagShift instead, limited to 0..2048: -400 becomes 0, 3000 becomes 2048 and 600 - 5
    // gives 595.
    player.matches.lags["a"] = -400;
    EXPECT_EQ (player.delayOfModel (1, stage), 128) << "delays stop at 128 samples";
    player.publishAlignment();
    EXPECT_EQ (player.alignmentLive.load()->delay[0].load(), 0) << "a negative lag stores 0";
    player.matches.lags["a"] = 3000;
    player.publishAlignment();
    EXPECT_EQ (player.alignmentLive.load()->delay[0].load(), 2048);
    player.matches.lags["a"] = 600;
    player.lagShift = -5;
    player.publishAlignment();
    EXPECT_EQ (player.alignmentLive.load()->delay[0].load(), 595) << "the table keeps delays beyond 128";
}

TEST (RigPlayerAlignment, InputLagsAlignToTheLongestOne)
{
    RigPlayer player;
    nameFiles (player, { "a", "b" });
    player.matches.inputLags = { { "a", 0 }, { "b", 480 } };
    player.matches.lags = { { "a", 0 }, { "b", 480 } };
    player.matches.lagsFromInputLags = true;
    auto rateOf = [&player] (const std::string& name) { return player.rateOfFile (name); };
    EXPECT_DOUBLE_EQ (RigPlayer::relativeLag (player.matches, "a", rateOf, 48000.0), 480.0);
    EXPECT_DOUBLE_EQ (RigPlayer::relativeLag (player.matches, "b", rateOf, 48000.0), 0.0);
    EXPECT_DOUBLE_EQ (RigPlayer::relativeLag (player.matches, "missing", rateOf, 48000.0), 0.0);
    EXPECT_DOUBLE_EQ (RigPlayer::relativeLag (player.matches, "a", rateOf, 0.0), 0.0);
    EXPECT_EQ (player.delayOfModel (1, player.heldStages[0]), 128);
    EXPECT_EQ (player.delayOfModel (2, player.heldStages[0]), 0);

    // A file recorded at 96 kHz lags half as long in time.
    player.fileRates[1] = 96000.0;
    EXPECT_DOUBLE_EQ (RigPlayer::relativeLag (player.matches, "a", rateOf, 48000.0), 240.0);

    player.publishAlignment();
    // The pointer stays good over the second publish, as two files fit the table and it is
    // refilled in place.
    const auto* table = player.alignmentLive.load();
    EXPECT_EQ (table->delay[0].load(), 0);
    EXPECT_EQ (table->delay[1].load(), 240) << "an input lag counts at its file's own rate";
    player.fileRates[1] = NAN;
    player.publishAlignment();
    EXPECT_EQ (table->delay[1].load(), 480) << "the table keeps delays beyond 128";
}

TEST (RigPlayerAlignment, CleanMatchesGivePolarityAndAllPass)
{
    RigPlayer player;
    player.hostRate = 48000.0;
    nameFiles (player, { "low", "high", "plain", "flip" });
    CleanMatch low;
    low.lagSamples = 10;
    low.allpassHz[0] = 100.0;
    CleanMatch high;
    high.lagSamples = 10;
    high.inverted = true;
    // The lag of 10 was measured at 24 kHz and so doubles to 20 at the host's 48 kHz. The corner
    // of 23520 Hz is 0.49 of the host rate, not of this one, and is left out.
    high.sampleRate = 24000.0;
    high.allpassHz[0] = 23520.0;
    high.allpassHz[1] = 5000.0;
    player.matches.cleanMatches = { { "low", low }, { "high", high } };
    player.matches.invertedCaptures = { { "flip", true }, { "high", false } };
    player.matches.lags = { { "plain", 7 } };
    player.publishAlignment();
    const auto* table = player.alignmentLive.load();
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table->capacity, 16u);

    // Each model has two all-pass coefficients in a row, so indexes 2 and 3 belong to the second
    // one, and 1.0 marks an unused corner. For 100 Hz, pi * 100 / 48000 is pi / 480, and t of
    // about 0.00655 gives -0.98699.
    const double t = std::tan (M_PI / 480.0);
    EXPECT_NEAR (table->allpass[0].load(), (t - 1.0) / (t + 1.0), 1e-6);
    EXPECT_NEAR (table->allpass[0].load(), -0.98699, 1e-5);
    EXPECT_EQ (table->allpass[1].load(), 1.0f);
    EXPECT_EQ (table->allpass[2].load(), 1.0f) << "a corner at 0.49 of the rate is no all-pass";
    const double t2 = std::tan (M_PI * 5000.0 / 48000.0);
    EXPECT_NEAR (table->allpass[3].load(), (t2 - 1.0) / (t2 + 1.0), 1e-6);

    EXPECT_EQ (table->delay[0].load(), 10);
    EXPECT_EQ (table->delay[1].load(), 20) << "measured at 24 kHz, played at 48 kHz";
    EXPECT_EQ (table->delay[2].load(), 7);
    EXPECT_EQ (table->invert[0].load(), 0);
    EXPECT_EQ (table->invert[1].load(), 1) << "the clean match wins over the description";
    EXPECT_EQ (table->invert[2].load(), 0);
    EXPECT_EQ (table->invert[3].load(), 1);
}

TEST (RigPlayerAlignment, GrowingTablesAreRetiredBehindTheAudioBlocks)
{
    RigPlayer player;
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back ("m" + std::to_string (i));

    nameFiles (player, { names.begin(), names.begin() + 10 });
    player.publishAlignment();
    auto* first = player.alignmentLive.load();
    player.publishAlignment();
    EXPECT_EQ (player.alignmentLive.load(), first) << "a table that fits is filled in place";
    EXPECT_TRUE (player.retiredAlignments.empty());

    // The replaced table is filed with the block count of that moment, 7, and goes only once the
    // count has passed it. Even a refused block moves it to 8.
    player.audioBlocks.store (7);
    nameFiles (player, names);
    player.publishAlignment();
    ASSERT_NE (player.alignmentLive.load(), first);
    EXPECT_EQ (player.alignmentLive.load()->capacity, 20u);
    ASSERT_EQ (player.retiredAlignments.size(), 1u);
    EXPECT_EQ (player.retiredAlignments[0].second, 7u);

    player.freeRetiredAlignments();
    EXPECT_EQ (player.retiredAlignments.size(), 1u) << "an audio block may still read it";
    float silence[4] = {};
    float* channels[] = { silence };
    player.process (channels, 1, 4); // refused (not prepared) but counts
    EXPECT_EQ (player.audioBlocks.load(), 8u);
    player.freeRetiredAlignments();
    EXPECT_TRUE (player.retiredAlignments.empty());
}

//==============================================================================
struct LoadingPlayer : testing::Test
{
    void SetUp() override
    {
        // Four captures name only three files, so the valid model numbers run from 1 to 3.
        auto rig = sweptRig();
        rig.captures.captures.push_back (capture ("a.nam", { { "Gain", "7" } })); // shares a file
        loadRig (player, rig, [this] (const std::string& name) {
            ++reads;
            return name == "missing.nam" ? std::vector<std::byte>() : linearBytes (0.5f);
        });
        player.hostRate = 48000.0;
        player.chunkSize = 64;
        player.channels = 1;
        for (auto& stage : player.heldStages)
            stage.prepare (48000.0, 64, 1);
    }

    // One number carries model and slot, so both change in a single store: model 2 for slot 1 is 2
    // * 2 + 1 = 5. A value of 0 means no request.
    void request (unsigned long long id, int slot) { player.pendingRequest.store (id * 2 + (unsigned long long) slot); }

    void runJob()
    {
        // prepareLoad is static and gets what it needs from the job, so the player may change
        // between the steps; installLoaded then decides whether the result still fits.
        auto job = player.nextLoadJob();
        ASSERT_TRUE (job.has_value());
        player.installLoaded (RigPlayer::prepareLoad (std::move (*job)));
    }

    RigPlayer player;
    int reads = 0;
};

TEST_F (LoadingPlayer, RefusesRequestsForModelsItDoesNotHave)
{
    for (unsigned long long id : { 0ull, 4ull })
    {
        // Models 0 and 4 lie outside the three files. The request is cleared and the stage's bit
        // is set, 1 << 1 = 2 for slot 1; exchange empties the bits for the next round.
        request (id, 1);
        EXPECT_FALSE (player.nextLoadJob().has_value()) << id;
        EXPECT_EQ (player.pendingRequest.load(), 0u);
        EXPECT_EQ (player.stageResetRequest.exchange (0), 2);
    }
    EXPECT_FALSE (player.jobInFlight);
}

TEST_F (LoadingPlayer, InstallsAModelAndPostsTheSwitch)
{
    request (2, 1);
    auto job = player.nextLoadJob();
    ASSERT_TRUE (job.has_value());
    EXPECT_EQ (job->slot, 1);
    EXPECT_EQ (job->modelId, 2u);
    EXPECT_EQ (job->name, "b.nam");
    EXPECT_EQ (job->maxBlock, 64);
    request (1, 0);
    EXPECT_FALSE (player.nextLoadJob().has_value()) << "one job at a time";
    // The request is put back to the one in flight, so that the install below finds its own
    // request to clear.
    request (2, 1);

    auto loaded = RigPlayer::prepareLoad (std::move (*job));
    EXPECT_TRUE (loaded.readByReader);
    ASSERT_NE (loaded.prepared, nullptr);
    player.installLoaded (std::move (loaded));
    EXPECT_FALSE (player.jobInFlight);
    EXPECT_TRUE (player.heldStages[1].hasModel());
    EXPECT_EQ (player.stageB.load(), &player.heldStages[1]);
    EXPECT_EQ (player.pendingRequest.load(), 0u);
    EXPECT_TRUE (player.switchReady.load());
    EXPECT_EQ (player.switchSlot.load(), 1);
    EXPECT_EQ (player.switchModel.load(), 2u);
    EXPECT_EQ (player.switchWarmup.load(), 0) << "a one-tap model needs no warm-up";
    EXPECT_EQ (player.fileRates[1], 48000.0);
    EXPECT_EQ (player.filesRead, 1u);
    ASSERT_NE (player.modelFiles[1].bytes, nullptr);
}

TEST_F (LoadingPlayer, ReadsEachFileOnce)
{
    request (1, 0);
    runJob();
    EXPECT_EQ (reads, 1);
    request (1, 1); // the fourth capture shares a.nam
    // The first install stored the file's bytes in modelFiles, so this job brings them along and
    // prepareLoad doesn't call the reader.
    auto job = player.nextLoadJob();
    ASSERT_TRUE (job.has_value());
    EXPECT_NE (job->bytes, nullptr);
    auto loaded = RigPlayer::prepareLoad (std::move (*job));
    EXPECT_FALSE (loaded.readByReader);
    player.installLoaded (std::move (loaded));
    EXPECT_EQ (reads, 1);
    EXPECT_EQ (player.filesRead, 1u);
    EXPECT_TRUE (player.heldStages[1].hasModel());
}

TEST_F (LoadingPlayer, DropsResultsOfAnEarlierRig)
{
    request (1, 0);
    auto job = player.nextLoadJob();
    ASSERT_TRUE (job.has_value());
    auto loaded = RigPlayer::prepareLoad (std::move (*job));
    // The rig changes between preparing and installing. The result is dropped, but jobInFlight
    // still has to be cleared, or no further model would load.
    loadRig (player, sweptRig(), [] (const std::string&) { return linearBytes (1.0f); });
    player.installLoaded (std::move (loaded));
    EXPECT_FALSE (player.jobInFlight);
    EXPECT_FALSE (player.heldStages[0].hasModel());
    EXPECT_FALSE (player.switchReady.load());
    EXPECT_EQ (player.filesRead, 0u);
    request (1, 0);
    EXPECT_TRUE (player.nextLoadJob().has_value()) << "a new job may go out at once";
}

TEST_F (LoadingPlayer, AFailedLoadReportsItsOwnStage)
{
    // The reader returns no bytes for this name, so no model is prepared. The failed job was for
    // slot 0, hence the reset value 1, while the request 5 for slot 1 isn't its to clear.
    player.modelFiles[2].name = "missing.nam";
    request (3, 0);
    auto job = player.nextLoadJob();
    ASSERT_TRUE (job.has_value());
    request (2, 1); // the audio path asked for the other stage meanwhile
    auto loaded = RigPlayer::prepareLoad (std::move (*job));
    EXPECT_EQ (loaded.prepared, nullptr);
    player.installLoaded (std::move (loaded));
    EXPECT_EQ (player.pendingRequest.load(), 2u * 2 + 1) << "the other stage's request stays";
    EXPECT_EQ (player.stageResetRequest.load(), 1);
    EXPECT_EQ (player.modelFiles[2].bytes, nullptr);
    EXPECT_FALSE (player.switchReady.load());

    player.pendingRequest.store (0);
    player.stageResetRequest.store (0);
    request (3, 0);
    runJob();
    EXPECT_EQ (player.pendingRequest.load(), 0u) << "a failure clears its own stage's request";
    EXPECT_EQ (player.stageResetRequest.load(), 1);
}

TEST_F (LoadingPlayer, ActivationWarmUpAndDelays)
{
    std::vector<float> taps (101, 0.0f);
    taps[0] = 1.0f; // 100 samples of pre-warm
    const auto bytes = devices_test::jsonBytes (devices_test::linearModel (taps));
    player.chunkSize = 512;
    for (double rate : { 48000.0, 96000.0 })
    {
        auto& stage = player.heldStages[0];
        stage.prepare (rate, 512, 1);
        player.hostRate = rate;
        ASSERT_TRUE (stage.install (NamStage::prepareModel (bytes, rate, 512, 0.0f, 1, NamStage::Warm::Light)));
        ASSERT_EQ (stage.prewarmSamples(), 100);
        player.activateStage (0, &stage, 1);
        // The warm-up is the model's own 100 samples plus one chunk of 512. At 96 kHz the 100
        // samples become 200 and the stage's latency is added.
        const long long expected = rate == 48000.0 ? 612 : 200 + stage.latencySamples() + 512;
        EXPECT_EQ (player.switchWarmup.load(), expected) << rate;
        if (rate == 96000.0)
        {
            EXPECT_GT (stage.latencySamples(), 0) << "resampling adds latency";
        }
    }

    // b.nam has the longest input lag, so it is switched in with delay 0 and the others wait for
    // it: 20 - 0 = 20 for a.nam in slot 0 and 20 - 5 = 15 for c.nam in slot 1. Each message holds
    // the delay in its lower 32 bits and, above them, 1 for a.nam or 3 for c.nam. Slot 0's message
    // thus still speaks of a.nam, the capture in slotCapture, not of the model being switched in.
    player.matches.inputLags = { { "a.nam", 0 }, { "b.nam", 20 }, { "c.nam", 5 } };
    player.matches.lagsFromInputLags = true;
    player.hostRate = 48000.0;
    player.heldStages[0].prepare (48000.0, 512, 1);
    player.slotCapture[0] = 0;
    player.slotCapture[1] = 2;
    player.slotDelay[0].store (0);
    player.slotDelay[1].store (0);
    request (1, 1);
    player.activateStage (0, &player.heldStages[0], 2);
    EXPECT_EQ (player.pendingRequest.load(), 1u * 2 + 1) << "a request for the other stage stays";
    EXPECT_EQ (player.switchDelay.load(), 0);
    EXPECT_EQ (player.slotDelay[0].load(), (1ull << 32) | 20u) << "both delay messages follow the input lags";
    EXPECT_EQ (player.slotDelay[1].load(), (3ull << 32) | 15u);

    player.matches.lagsFromInputLags = false;
    player.slotDelay[0].store (0);
    request (1, 0);
    player.activateStage (0, &player.heldStages[0], 1);
    EXPECT_EQ (player.pendingRequest.load(), 0u);
    EXPECT_EQ (player.slotDelay[0].load(), 0u) << "left alone without input lags";
}
} // namespace
