// The channel engine and channel switching on real amp processors: the channel parameter
// drives the rig, each channel remembers its settings, twins share one memory.
#include "AmpFixture.h"
#include "products/MossdenProduct.h"
#include "products/SolvaneProduct.h"
#include "products/WherryProducts.h"

#include <thread>

namespace
{
using namespace amps_test;
using tonewell::channels::Channels;

// One row of the tests that run over all the amps. It holds functions, not the products and tables
// themselves, so the static array below calls none of them before a test asks.
struct AmpCase
{
    const char* label;
    const tonewell::Product& (*product)();
    const Channels& (*table)();
};

const AmpCase ampCases[] = {
    { "Mossden", tonewell::mossden::product, tonewell::mossden::channels },
    { "BrassLark", tonewell::brasslark::product, tonewell::brasslark::channels },
    { "TinFinch", tonewell::tinfinch::product, tonewell::tinfinch::channels },
    { "CopperWren", tonewell::copperwren::product, tonewell::copperwren::channels },
    { "Solvane", tonewell::solvane::product, tonewell::solvane::channels },
};

// An amp processor with packs for every capture of its table.
struct Amp
{
    // The packs go on disk first, then the processor is built over them. Writing deletes the
    // product's device folder beforehand, so two Amps of one product share a folder and the later
    // one rewrites it. With `skip`, entries that use that capture get no pack.
    explicit Amp (const tonewell::Product& product, const Channels& channels, const char* skip = nullptr)
        : table (channels)
    {
        writePacksFor (tonewell::productName (product), table, skip);
        processor = makeProcessor (product);
    }

    tonewell::channels::Engine& engine() { return engineOf (*processor); }
    tonewell::channels::Rig& rig() { return engine().rig; }
    // Reads a parameter in plain units. An id that does not exist gives -1000, so a misspelt one
    // fails a comparison and does not crash.
    float operator() (const char* id) { return value (*processor, id); }
    int active() { return rig().channelIndex(); }
    int packOf (int channel) { return rig().packIndexOf (channel); }

    // Held by reference, so the table passed in must outlive the Amp.
    const Channels& table;
    std::unique_ptr<tonewell::AmpProcessor> processor;
};

TEST (ChannelEngine, EveryAmpStartsOnItsDefaultChannelWithItsDevice)
{
    for (const auto& c : ampCases)
    {
        SCOPED_TRACE (c.label);
        Amp amp (c.product(), c.table());
        const int start = amp.table.defaultChannel;
        EXPECT_EQ (amp.active(), start);
        EXPECT_FLOAT_EQ (amp (amp.table.channelParameterId), (float) start);
        // Stops the test here if the start channel has no pack, so that the next line compares the
        // device with a real pack index.
        ASSERT_GE (amp.packOf (start), 0);
        EXPECT_FLOAT_EQ (amp ("preamp_device"), (float) amp.packOf (start));
        EXPECT_TRUE (productStateOf (*amp.processor, amp.table.id).isValid());
        EXPECT_FLOAT_EQ (amp ("tuner_on"), 1.0f);
        EXPECT_FLOAT_EQ (amp ("cab_on"), 1.0f);
        EXPECT_FLOAT_EQ (amp ("preamp_eq_mode"), 0.0f);
        EXPECT_FLOAT_EQ (amp ("cab_hpf_hz"), 80.0f);
        EXPECT_FLOAT_EQ (amp ("cab_lpf_hz"), 7000.0f);
    }
}

TEST (ChannelEngine, FreshSolvaneTakesItsFixedParameters)
{
    Amp amp (tonewell::solvane::product(), tonewell::solvane::channels());
    EXPECT_EQ (amp.active(), 1);
    EXPECT_FLOAT_EQ (amp ("solvane_channel"), 1.0f);
    EXPECT_FLOAT_EQ (amp ("comp_present"), 1.0f);
    EXPECT_FLOAT_EQ (amp ("preamp_boost"), 0.0f);
    for (const char* id : { "preamp_eq_lo_db", "preamp_eq_b1_db", "preamp_eq_hi_db" })
        EXPECT_FLOAT_EQ (amp (id), 0.0f) << id;
}

TEST (ChannelEngine, HostAutomationSwitchesOnTheNextTickOnly)
{
    Amp amp (tonewell::mossden::product(), tonewell::mossden::channels());
    int changes = 0;
    amp.engine().onChange = [&] { ++changes; };

    // Moves just the parameter, as a host would; the rig follows when `update` runs. The second
    // `update` finds parameter and rig in agreement, so the count of changes must stay at 1.
    set (*amp.processor, "mossden_channel", 2.0f);
    amp.engine().update();
    EXPECT_EQ (amp.active(), 2);
    EXPECT_EQ (changes, 1);
    EXPECT_FLOAT_EQ (amp ("preamp_device"), (float) amp.packOf (2));
    EXPECT_FLOAT_EQ (amp ("reverb_mix"), 12.0f); // channel 2's own reverb mix on its first visit

    amp.engine().update();
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (amp.active(), 2);
}

TEST (ChannelEngine, ChannelsRememberTheirOwnSettings)
{
    Amp amp (tonewell::mossden::product(), tonewell::mossden::channels());
    auto& p = *amp.processor;
    auto& engine = amp.engine();

    // All these values differ from what channel 1 starts with, for example a gain of 7 against 5
    // and a reverb mix of 40 against 15. A setting that leaked into the other channel would
    // therefore show.
    set (p, "preamp_gain", 7.0f);
    set (p, "reverb_mix", 40.0f);
    set (p, "delay_mix", 12.0f);
    set (p, "preamp_meas2", 0.25f);
    set (p, "preamp_eq_mode", 1.0f);
    amp.rig().setSwitch (0, true);
    amp.rig().setCabinetIndex (5);

    engine.selectChannel (1);
    EXPECT_EQ (amp.active(), 1);
    EXPECT_FLOAT_EQ (amp ("mossden_channel"), 1.0f);
    // A first visit starts from the channel's defaults, switches off, its own cabinet.
    EXPECT_FLOAT_EQ (amp ("preamp_gain"), 5.0f);
    EXPECT_FLOAT_EQ (amp ("reverb_mix"), 15.0f);
    EXPECT_FLOAT_EQ (amp ("delay_mix"), 8.0f);
    // The second knob is the "Bass" section, which the fixture writes with default step 5 of a
    // sweep of 10, hence 0.5.
    EXPECT_NEAR (amp ("preamp_meas2"), 0.5f, 1.0e-3f);
    EXPECT_FLOAT_EQ (amp ("preamp_eq_mode"), 0.0f);
    EXPECT_FALSE (tonewell::channels::storedSwitch (p, "mossden", 0));
    EXPECT_EQ (amp.rig().cabinetIndex(), 0);

    // Gives channel 1 a value of its own before it is left. The last check of the test returns to
    // it and finds 3, so a second visit uses the memory and not the defaults.
    set (p, "preamp_gain", 3.0f);
    engine.selectChannel (0);
    EXPECT_FLOAT_EQ (amp ("preamp_gain"), 7.0f);
    EXPECT_FLOAT_EQ (amp ("reverb_mix"), 40.0f);
    EXPECT_FLOAT_EQ (amp ("delay_mix"), 12.0f);
    EXPECT_NEAR (amp ("preamp_meas2"), 0.25f, 1.0e-3f);
    EXPECT_FLOAT_EQ (amp ("preamp_eq_mode"), 1.0f);
    EXPECT_TRUE (tonewell::channels::storedSwitch (p, "mossden", 0));
    EXPECT_EQ (amp.rig().cabinetIndex(), 5);
    EXPECT_FLOAT_EQ (amp ("preamp_device"), (float) amp.packOf (0));

    engine.selectChannel (1);
    EXPECT_FLOAT_EQ (amp ("preamp_gain"), 3.0f);
}

TEST (ChannelEngine, SwitchingRequestsTheArrivingChannelsCabinet)
{
    Amp amp (tonewell::mossden::product(), tonewell::mossden::channels());
    std::vector<std::string> requested;
    // Takes the place of the real synthesis and just records each request as TOML text, so no
    // cabinet is made.
    amp.rig().requestCabSynth = [&] (const cabir::State& state) { requested.push_back (cabir::State::toToml (state)); };

    amp.rig().setCabinetIndex (3);
    ASSERT_EQ (requested.size(), 1u);
    // The test answers the request itself by noting in the state which cabinet is now in place,
    // since the callback above does not.
    amp.processor->getParameterTree().state.setProperty ("cab_ir_from", juce::String (requested.back()), nullptr);

    amp.engine().selectChannel (2);
    ASSERT_EQ (requested.size(), 2u);
    // `cabinetSlot` is asked while channel 2 is active. The first visit there uses slot 0, while
    // the return to channel 0 below asks again for slot 3, the one chosen at the start.
    EXPECT_EQ (juce::String (requested.back()), amp.rig().cabinetSlot (0));
    amp.processor->getParameterTree().state.setProperty ("cab_ir_from", juce::String (requested.back()), nullptr);

    amp.engine().selectChannel (0);
    ASSERT_EQ (requested.size(), 3u);
    EXPECT_EQ (juce::String (requested.back()), amp.rig().cabinetSlot (3));
}

TEST (ChannelEngine, RequestsClampToTheTableAndRepeatsWriteNothing)
{
    Amp amp (tonewell::mossden::product(), tonewell::mossden::channels());
    // The table has four channels, so -3 is held at 0 and 99 at 3. The last row asks for the
    // channel already active and leaves it active for the repeat below.
    const struct
    {
        int request;
        int expected;
    } cases[] = { { 2, 2 }, { -3, 0 }, { 99, 3 }, { 3, 3 } };
    for (const auto& c : cases)
    {
        amp.engine().selectChannel (c.request);
        EXPECT_EQ (amp.active(), c.expected) << c.request;
        EXPECT_FLOAT_EQ (amp ("mossden_channel"), (float) c.expected);
    }

    // The copy is needed because a ValueTree is a handle to shared data: without it `before` would
    // change along with the state and the comparison could not fail.
    const auto before = productStateOf (*amp.processor, "mossden").createCopy();
    amp.engine().selectChannel (3);
    EXPECT_TRUE (before.isEquivalentTo (productStateOf (*amp.processor, "mossden")));
}

TEST (ChannelEngine, AChannelWithoutItsPackIsKeptAndSaysSo)
{
    const auto& table = tonewell::mossden::channels();
    // Channel 3 is the one without a pack, since its capture is the one skipped.
    Amp amp (tonewell::mossden::product(), table, table.entries[3].capture);
    const float device = amp ("preamp_device");
    set (*amp.processor, "reverb_mix", 33.0f);

    set (*amp.processor, "mossden_channel", 3.0f);
    amp.engine().update();
    EXPECT_EQ (amp.active(), 3);
    EXPECT_FLOAT_EQ (amp ("mossden_channel"), 3.0f); // the automation stays
    EXPECT_FLOAT_EQ (amp ("preamp_device"), device);  // no pack to point at
    EXPECT_TRUE (productStateOf (*amp.processor, "mossden").getChildWithName ("channel").isValid());
    // The message counts channels from one, so index 3 is called channel 4. Going back to a
    // channel that has its pack must clear it again.
    EXPECT_EQ (amp.processor->getCaptureStatus(),
               juce::String ("The pack of channel 4, \"") + table.entries[3].capture + "\", is not installed.");

    set (*amp.processor, "mossden_channel", 0.0f);
    amp.engine().update();
    EXPECT_EQ (amp.active(), 0);
    EXPECT_FLOAT_EQ (amp ("reverb_mix"), 33.0f); // its memory came back
    EXPECT_TRUE (amp.processor->getCaptureStatus().isEmpty());
}

TEST (ChannelEngine, TwinsShareOneMemoryAndCarryTheirKnobSlots)
{
    Amp amp (tonewell::brasslark::product(), tonewell::brasslark::channels());
    auto& p = *amp.processor;
    auto& engine = amp.engine();

    // Channels 0 and 1 are twins, as are 2 and 3. Moving inside a pair must carry over the knobs,
    // effects and switches, so these are set away from their defaults first.
    set (p, "preamp_meas1", 0.9f);
    set (p, "preamp_meas3", 0.1f);
    set (p, "reverb_mix", 44.0f);
    amp.rig().setSwitch (2, true);

    engine.selectChannel (1); // the Turbo twin
    EXPECT_EQ (amp.active(), 1);
    EXPECT_NEAR (amp ("preamp_meas1"), 0.9f, 1.0e-3f);
    EXPECT_NEAR (amp ("preamp_meas3"), 0.1f, 1.0e-3f);
    EXPECT_FLOAT_EQ (amp ("reverb_mix"), 44.0f);                  // effects stay
    EXPECT_TRUE (tonewell::channels::storedSwitch (p, "wherry", 2)); // switches stay
    EXPECT_FLOAT_EQ (amp ("preamp_sel1"), 1.0f);                   // the boost control goes "on"
    // The pair's settings sit in one entry under its lower index, here 0. "played" is 0 because
    // the entry was written on leaving channel 0.
    const auto memory = productStateOf (p, "wherry").getChildWithProperty ("i", 0);
    ASSERT_TRUE (memory.isValid());
    EXPECT_EQ ((int) memory.getProperty ("played"), 0);

    // Set while channel 1 plays. Coming back to channel 0 later must give this 0.3 and not the 0.9
    // set there first, since the twins share one memory.
    set (p, "preamp_meas1", 0.3f);
    engine.selectChannel (2);
    EXPECT_NEAR (amp ("preamp_meas1"), 0.6f, 1.0e-3f); // channel 2's defaults
    EXPECT_FLOAT_EQ (amp ("preamp_sel1"), 0.0f);

    engine.selectChannel (0);
    // The pair was left on its Turbo twin: the knobs come back in that twin's positions.
    EXPECT_EQ (amp.active(), 0);
    EXPECT_NEAR (amp ("preamp_meas1"), 0.3f, 1.0e-3f);
    EXPECT_FLOAT_EQ (amp ("reverb_mix"), 44.0f);
    EXPECT_EQ (amp.rig().rememberedTwin (0), 0);
    // Either twin may be asked about: for channel 3 the answer is 2, because the second pair was
    // last played on channel 2.
    EXPECT_EQ (amp.rig().rememberedTwin (3), 2);
}

TEST (ChannelEngine, AnUnpairedTableStoresNoTwinData)
{
    Amp amp (tonewell::mossden::product(), tonewell::mossden::channels());
    // Leaving channel 0 writes its memory entry, which is what the checks below read. Without
    // twins it holds the plain knob values but neither "played" nor the "knob_" entries.
    amp.engine().selectChannel (1);
    const auto memory = productStateOf (*amp.processor, "mossden").getChildWithProperty ("i", 0);
    ASSERT_TRUE (memory.isValid());
    EXPECT_FALSE (memory.hasProperty ("played"));
    EXPECT_FALSE (memory.hasProperty ("knob_1"));
    EXPECT_TRUE (memory.hasProperty ("preamp_meas1"));
}

TEST (ChannelEngine, AStateWithoutProductStateGetsTheDefaultChannelInOneEdit)
{
    Amp amp (tonewell::mossden::product(), tonewell::mossden::channels());
    auto& p = *amp.processor;
    // Makes the device parameter point at the pack of channel 2, the one trace of the channel
    // choice the test relies on once the product tree is removed.
    amp.engine().selectChannel (2);
    set (p, "tuner_on", 0.0f);

    auto state = p.getParameterTree().copyState();
    state.removeChild (state.getChildWithName ("mossden"), nullptr);
    p.applyLive (state);
    EXPECT_FALSE (productStateOf (p, "mossden").isValid());

    int changes = 0;
    amp.engine().onChange = [&] { ++changes; };
    amp.engine().update();
    EXPECT_TRUE (productStateOf (p, "mossden").isValid());
    EXPECT_EQ (amp.active(), 2); // the stored device choice picks the channel that plays it
    // The tuner was switched off above and is on again, so the channel was applied as a fresh
    // start. `applyChannel (false)` would have kept it off.
    EXPECT_FLOAT_EQ (amp ("tuner_on"), 1.0f);
    EXPECT_EQ (changes, 1);
    // The edit that `update` opened must be closed again. While one is open, workspace ticks
    // absorb changes into the baseline and later edits would leave no undo steps.
    EXPECT_EQ (p.getWorkspace().editDepth, 0);
}

TEST (ChannelEngine, ARestoredStateWinsOverItsChannelParameter)
{
    Amp amp (tonewell::mossden::product(), tonewell::mossden::channels());
    auto& p = *amp.processor;
    int changes = 0;
    amp.engine().onChange = [&] { ++changes; };

    auto state = p.getParameterTree().copyState();
    // The parameter tree keeps each parameter as a child with "id" and "value". This changes the
    // value alone, while the product state still says channel 0, so the restored state disagrees
    // with itself.
    state.getChildWithProperty ("id", "mossden_channel").setProperty ("value", 2, nullptr);
    p.applyLive (state); // resync runs; nothing is applied
    EXPECT_FLOAT_EQ (amp ("mossden_channel"), 2.0f);
    EXPECT_EQ (amp.active(), 0);
    EXPECT_EQ (changes, 0);

    // Unlike a host's move of the parameter, the mismatch came with a restored state, so the
    // product state wins and the parameter is set back from 2 to 0. This counts as one change.
    amp.engine().update();
    EXPECT_FLOAT_EQ (amp ("mossden_channel"), 0.0f);
    EXPECT_EQ (amp.active(), 0);
    EXPECT_EQ (changes, 1);

    amp.engine().update();
    EXPECT_EQ (changes, 1);
}

// A host that sets the channel and saves before the next tick (JUCE's VST3 hosting with
// blocks running does; an LV2 host saves from its own thread) saves the channel it set, with
// that channel's own settings: a restore into a fresh instance plays it, not the channel left.
TEST (ChannelEngine, AStateSavedRightAfterAChannelChangeRestoresThatChannel)
{
    for (const bool hostThread : { false, true })
    {
        for (const auto& c : ampCases)
        {
            SCOPED_TRACE (juce::String (c.label) + (hostThread ? ", saved on the host's thread" : ", saved on the message thread"));
            Amp amp (c.product(), c.table());
            // The channel after the default one, wrapping at the end of the table: for Mossden,
            // with default 0 and four channels, it is 1. A restore that fell back to the default
            // would thus be noticed.
            const int chosen = (amp.table.defaultChannel + 1) % (int) amp.table.entries.size();
            set (*amp.processor, amp.table.channelParameterId, (float) chosen);
            juce::MemoryBlock saved;
            // Joined at once, so the save runs off the message thread while nothing else touches
            // the processor, and `saved` is complete before it is read. No `update` runs between
            // setting the channel and saving.
            if (hostThread)
                std::thread ([&] { amp.processor->getStateInformation (saved); }).join();
            else
                amp.processor->getStateInformation (saved);

            Amp other (c.product(), c.table());
            other.processor->setStateInformation (saved.getData(), (int) saved.getSize());
            other.engine().update();
            EXPECT_EQ (other.active(), chosen);
            EXPECT_FLOAT_EQ (other (amp.table.channelParameterId), (float) chosen);
            EXPECT_FLOAT_EQ (other ("preamp_device"), (float) other.packOf (chosen));
            EXPECT_FALSE (other.processor->getParameterTree().state.hasProperty ("values_ahead")) << "the mark is not kept";
        }
    }
}

TEST (ChannelEngine, ANonFreshApplicationKeepsTheUsersEffects)
{
    Amp amp (tonewell::mossden::product(), tonewell::mossden::channels());
    auto& p = *amp.processor;
    const struct
    {
        const char* id;
        float value;
    } kept[] = { { "tuner_on", 0.0f }, { "reverb_type", 1.0f }, { "reverb_mix", 44.0f }, { "cab_on", 0.0f },
                 { "delay_mix", 9.0f }, { "preamp_boost", 1.0f }, { "preamp_sel2", 2.0f } };
    // These must survive. Several are set against what a fresh start gives, such as the tuner and
    // the cabinet, which it switches on.
    for (const auto& k : kept)
        set (p, k.id, k.value);
    set (p, "preamp_on", 0.0f);
    set (p, "preamp_eq_lo_db", 4.0f);
    set (p, "cab_hpf_hz", 300.0f);

    // Not fresh: the effects, boost and voice stay as the user has them, but the preamp is
    // switched on, its equaliser goes flat and the cabinet's high-pass returns from 300 to 80 Hz.
    amp.engine().applyChannel (false);
    for (const auto& k : kept)
        EXPECT_FLOAT_EQ (amp (k.id), k.value) << k.id;
    EXPECT_FLOAT_EQ (amp ("preamp_on"), 1.0f);
    EXPECT_FLOAT_EQ (amp ("preamp_eq_lo_db"), 0.0f);
    EXPECT_FLOAT_EQ (amp ("cab_hpf_hz"), 80.0f);
}

TEST (ChannelEngine, AFixedBlendFollowsThePlayingTwinFromAnyThread)
{
    const auto& mossden = tonewell::mossden::channels();
    // A copy, so that the blends and ids can be changed without touching the table the other tests
    // use. Its new channel parameter id exists in no processor here, which is why
    // `channelParameter` is null below.
    Channels table = tonewell::brasslark::channels();
    table.id = "blendtest";
    table.channelParameterId = "blendtest_channel";
    table.entries[2].blend = 0.75f;
    table.entries[2].blendFixed = true;
    table.entries[3].blend = 0.25f;
    table.entries[3].blendFixed = true;
    Amp amp (tonewell::mossden::product(), mossden);
    // Must come after the Amp above, whose constructor empties the same device folder and would
    // delete these packs.
    for (const auto& entry : table.entries)
        writePack ("MossdenAmp", entry.capture, sweptSection ("Gain", 5), standardControls());

    // A second processor of the same product sees the extra packs.
    auto processor = makeProcessor (tonewell::mossden::product());
    tonewell::channels::Engine engine (*processor, table);
    EXPECT_EQ (engine.channelParameter, nullptr);
    EXPECT_FALSE (engine.blendOverride().has_value());

    // Atomic because one thread writes it while the other reads it. It is cleared before the join,
    // or the reader would never end.
    std::atomic<bool> running { true };
    std::thread reader ([&] {
        while (running)
        {
            // The result is taken once and then tested. Asking again for the value could meet a
            // channel switch in between and find none.
            if (auto blend = engine.blendOverride())
            {
                EXPECT_TRUE (*blend == 0.25f || *blend == 0.75f);
            }
        }
    });
    for (int round = 0; round < 20; ++round)
    {
        engine.selectChannel (3);
        engine.selectChannel (0);
    }
    running = false;
    reader.join();

    engine.selectChannel (3);
    ASSERT_TRUE (engine.blendOverride().has_value());
    EXPECT_FLOAT_EQ (*engine.blendOverride(), 0.25f);
    engine.selectChannel (2);
    EXPECT_FLOAT_EQ (*engine.blendOverride(), 0.75f);
}
} // namespace
