/*
 * Checks how a rig's description turns into player settings, first in the helper functions and
 * then in RigPlayer. The early tests gather lags and polarity from a capture set, read control
 * texts as numbers and find the two captures around a sweep position. The later ones move controls
 * of a loaded rig by number or label and read back the slots, mix and gains that result, or set up
 * rig fields directly. No model is read or rendered here: slotModel holds the number of the wanted
 * model, counted from 1, with 0 for none.
 */
#include "RigPlayerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace rig_player_test;

//==============================================================================
TEST (RigMatches, GathersLagsPolarityAndCleanMatches)
{
    // All three captures state a lag, so 3, 9 and 1 are taken as they stand and the lone input lag
    // of 100 plays no part. Polarity enters the map only when it is -1, which leaves c.nam out.
    CaptureSet set;
    set.captures = { capture ("a.nam", {}), capture ("b.nam", {}), capture ("c.nam", {}) };
    set.captures[0].lagSamples = 3;
    set.captures[1].lagSamples = 9;
    set.captures[2].lagSamples = 1;
    set.captures[0].inputLagSamples = 100;
    set.captures[1].polarity = -1;
    set.captures[2].polarity = 1;
    auto all = RigMatches::fromCaptures (set);
    EXPECT_TRUE (all.hasData);
    EXPECT_FALSE (all.lagsFromInputLags) << "stated lags win over input lags";
    EXPECT_EQ (all.lags, (std::map<std::string, int> { { "a.nam", 3 }, { "b.nam", 9 }, { "c.nam", 1 } }));
    EXPECT_EQ (all.reference, "a.nam");
    EXPECT_EQ (all.invertedCaptures, (std::map<std::string, bool> { { "b.nam", true } }));

    // With b.nam's stated lag gone, the other two are dropped as well. The lags now come from the
    // input lags relative to a.nam: 10 - 10 = 0, 14 - 10 = 4 and 7 - 10 = -3.
    set.captures[1].lagSamples.reset();
    set.captures[0].inputLagSamples = 10;
    set.captures[1].inputLagSamples = 14;
    set.captures[2].inputLagSamples = 7;
    auto derived = RigMatches::fromCaptures (set);
    EXPECT_TRUE (derived.lagsFromInputLags);
    EXPECT_EQ (derived.lags, (std::map<std::string, int> { { "a.nam", 0 }, { "b.nam", 4 }, { "c.nam", -3 } }));

    // One missing input lag rules out the derived lags too; the map stays empty instead of
    // covering two captures.
    set.captures[2].inputLagSamples.reset();
    auto neither = RigMatches::fromCaptures (set);
    EXPECT_FALSE (neither.lagsFromInputLags);
    EXPECT_TRUE (neither.lags.empty());
    EXPECT_EQ (neither.inputLags.size(), 2u);
}

TEST (RigMatches, EmptyWithoutFactsAndLaterDuplicatesWin)
{
    // A polarity of 1 is the normal case and doesn't count as a fact, so no reference is chosen.
    CaptureSet bare;
    bare.captures = { capture ("a.nam", {}), capture ("b.nam", {}) };
    bare.captures[0].polarity = 1;
    const auto empty = RigMatches::fromCaptures (bare);
    EXPECT_FALSE (empty.hasData);
    EXPECT_TRUE (empty.reference.empty());
    EXPECT_TRUE (empty.lags.empty());

    // Results are keyed by file name: for a.nam, input lag 8 replaces 5 and the second clean match
    // replaces the first.
    CaptureSet twice;
    twice.captures = { capture ("a.nam", {}), capture ("a.nam", {}), capture ("bad.nam", {}) };
    twice.captures[0].inputLagSamples = 5;
    twice.captures[1].inputLagSamples = 8;
    twice.captures[0].cleanMatch = CaptureMatch { 4, 1, {} };
    twice.captures[1].cleanMatch = CaptureMatch { 12, -1, { 80.0, 3000.0 } };
    twice.captures[2].cleanMatch = CaptureMatch { 12, -1, { 80.0, 0.5 } }; // a corner below 1 Hz
    const auto m = RigMatches::fromCaptures (twice);
    EXPECT_EQ (m.inputLags.at ("a.nam"), 8);
    ASSERT_EQ (m.cleanMatches.count ("a.nam"), 1u);
    const auto& cm = m.cleanMatches.at ("a.nam");
    EXPECT_EQ (cm.lagSamples, 12);
    EXPECT_TRUE (cm.inverted);
    EXPECT_EQ (cm.allpassHz[0], 80.0);
    EXPECT_EQ (cm.allpassHz[1], 3000.0);
    EXPECT_EQ (cm.sampleRate, 0.0);
    EXPECT_EQ (m.cleanMatches.count ("bad.nam"), 0u) << "an invalid clean match counts as absent";
}

//==============================================================================
TEST (CaptureSearch, ReadsValueTextsAsNumbers)
{
    struct Case
    {
        const char* text;
        bool numeric;
        int number;
    };
    // Blanks around the digits and leading zeros are accepted. Six digits still pass and seven
    // don't, and a sign or decimal point is refused.
    const Case cases[] = { { "5", true, 5 },      { " 7 ", true, 7 },   { "05", true, 5 },      { "999999", true, 999999 },
                           { "1234567", false, 0 }, { "5.5", false, 0 }, { "-1", false, 0 },     { "", false, 0 },
                           { "  ", false, 0 },      { "12a", false, 0 } };
    for (const auto& c : cases)
    {
        int number = -1;
        EXPECT_EQ (numberOfText (c.text, number), c.numeric) << '"' << c.text << '"';
        if (c.numeric)
        {
            EXPECT_EQ (number, c.number) << c.text;
        }
    }
}

TEST (CaptureSearch, FindsThePairAroundTheSweepPosition)
{
    CaptureSet set;
    set.controls = { gainControl ({ "0", "5", "10" }, 10) };
    Control channel;
    channel.name = "Channel";
    channel.values = { "Clean", "Lead" };
    set.controls.push_back (channel);
    // The expected captures are indexes into this list, so its order matters. With Channel at
    // Clean, gain 0 comes from index 0, gain 5 from index 2 and gain 10 from index 5. Index 3
    // repeats the number 5 and loses to the earlier capture.
    set.captures = { capture ("a", { { "Gain", "0" }, { "Channel", "Clean" } }),
                     capture ("lead", { { "Gain", "5" }, { "Channel", "Lead" } }),
                     capture ("b", { { "Gain", "5" }, { "Channel", "Clean" } }),
                     capture ("dup", { { "Gain", "05" }, { "Channel", "Clean" } }),
                     capture ("frac", { { "Gain", "5.5" }, { "Channel", "Clean" } }),
                     capture ("c", { { "Gain", " 10" }, { "Channel", "Clean" } }) };
    const std::map<std::string, std::string> clean { { "Channel", "Clean" } };

    struct Case
    {
        double position;
        double smoothing;
        int lower, upper;
        double mix, offsetDb;
        int captureA, captureB;
    };
    // The weight follows the place between the neighbours: 2.5 between 0 and 5 gives 0.5.
    // Smoothing 0 makes it a switch at the centre 0.5, so 2.0 (fraction 0.4) gives 0 and 2.5 gives
    // 1. Position 12 lies two steps past the last capture, at 0.05 dB per step 0.1 dB. At either
    // end both indexes meet on one entry, while 5.0 still pairs the middle entry with the next at
    // weight 0.
    const Case cases[] = {
        { 2.5, 1.0, 0, 1, 0.5, 0.0, 0, 2 },   { 7.5, 1.0, 1, 2, 0.5, 0.0, 2, 5 },  { 2.0, 0.0, 0, 1, 0.0, 0.0, 0, 2 },
        { 2.5, 0.0, 0, 1, 1.0, 0.0, 0, 2 },   { 12.0, 1.0, 2, 2, 0.0, 0.1, 5, 5 }, { 0.0, 1.0, 0, 0, 0.0, 0.0, 0, 0 },
        { 5.0, 1.0, 1, 2, 0.0, 0.0, 2, 5 },   { 10.0, 1.0, 2, 2, 0.0, 0.0, 5, 5 },
    };
    for (const auto& c : cases)
    {
        const auto pair = findCapturePair (set, clean, "Gain", c.position, 0.5, c.smoothing, 0.05);
        SCOPED_TRACE (testing::Message() << "position " << c.position << " smoothing " << c.smoothing);
        ASSERT_EQ (pair.entries.size(), 3u) << "\"05\" repeats 5 and \"5.5\" is no number";
        EXPECT_EQ (pair.lower, c.lower);
        EXPECT_EQ (pair.upper, c.upper);
        EXPECT_NEAR (pair.mix, c.mix, 1e-12);
        EXPECT_NEAR (pair.offsetDb, c.offsetDb, 1e-12);
        EXPECT_EQ (pair.captureA, c.captureA);
        EXPECT_EQ (pair.captureB, c.captureB);
    }

    // The only Lead capture sits at gain 5. Position 3 is two steps below it, hence the negative
    // offset of -0.1 dB.
    const auto lead = findCapturePair (set, { { "Channel", "Lead" } }, "Gain", 3.0, 0.5, 1.0, 0.05);
    ASSERT_EQ (lead.entries.size(), 1u);
    EXPECT_EQ (lead.captureA, 1);
    EXPECT_EQ (lead.offsetDb, 0.05 * -2.0);

    const auto none = findCapturePair (set, { { "Channel", "Crunch" } }, "Gain", 3.0, 0.5, 1.0, 0.05);
    EXPECT_EQ (none.captureA, -1);
    EXPECT_EQ (none.lower, -1);

    const auto exact = findCapturePair (set, { { "Gain", "5" }, { "Channel", "Lead" } }, "", 0.0, 0.5, 1.0, 0.05);
    EXPECT_EQ (exact.captureA, 1);
    EXPECT_EQ (exact.captureB, 1);
    EXPECT_TRUE (exact.entries.empty());
}

TEST (CaptureSearch, ShapesTheCrossfadeWeight)
{
    // The weights follow a ramp that passes 0.5 at the centre, and smoothing sets how far it
    // reaches. For centre 0.3 and smoothing 0.5 it runs from 0.3 - 0.5 * 0.3 = 0.15 to 0.3 + 0.5 *
    // 0.7 = 0.65, so 0.2 gives 0.5 * 0.05 / 0.15 = 1/6. In the last row the centre 0 counts as
    // 0.01, which gives 0.5 + 0.5 * 0.49 / 0.99.
    const double cases[][4] = { // fraction, centre, smoothing, weight
                                { 0.1, 0.3, 0.5, 0.0 },        { 0.2, 0.3, 0.5, 1.0 / 6.0 }, { 0.3, 0.3, 0.5, 0.5 },
                                { 0.65, 0.3, 0.5, 1.0 },       { 0.25, 0.5, 1.0, 0.25 },     { 0.49, 0.5, 0.0, 0.0 },
                                { 0.5, 0.5, 0.0, 1.0 },        { 0.5, 0.0, 1.0, 0.5 + 0.49 * 0.5 / 0.99 } };
    for (const auto& c : cases)
        EXPECT_NEAR (pickWeight (c[0], c[1], c[2]), c[3], 1e-9) << c[0] << ' ' << c[1] << ' ' << c[2];
}

TEST (CaptureSearch, StartingValuesOfControls)
{
    Control boost;
    boost.role = ControlRole::Boost;
    boost.values = { "On", " OFF " };
    EXPECT_EQ (offLabelOf (boost), " OFF ");
    boost.values = { "A", "B" };
    EXPECT_EQ (offLabelOf (boost), "A");

    // A gain control starts near the middle of its range. With a sweep of 7 the middle is 3.5, and
    // 3 is chosen, not 4. Without numbers the first value is used.
    auto gain = gainControl ({ "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" }, 0);
    EXPECT_EQ (offLabelOf (gain), "5");
    gain.sweep = 7;
    EXPECT_EQ (offLabelOf (gain), "3");
    EXPECT_EQ (offLabelOf (gainControl ({ "2", "4" }, 0)), "2");
    EXPECT_EQ (offLabelOf (gainControl ({ "low", "high" }, 0)), "low");

    Control channel;
    channel.role = ControlRole::Channel;
    channel.values = { "Lead", "Clean" };
    EXPECT_EQ (offLabelOf (channel), "Lead");
    EXPECT_EQ (offLabelOf (Control()), "");
}

//==============================================================================
TEST (RigPlayerControl, SweepPicksStagesMixAndGains)
{
    auto rig = sweptRig();
    // The rig's -6 dB goes to inputGain, about 0.501, while the 6 dB of b.nam show up in the gain
    // of the slot that holds it, about 1.995.
    rig.inputDb = -6.0;
    rig.outputDb = 0.0002;
    rig.captures.captures[1].inputDb = 6.0;
    RigPlayer player;
    loadRig (player, rig);
    EXPECT_EQ (player.modelFiles.size(), 3u);
    EXPECT_EQ (player.sweepName, "Gain");
    EXPECT_EQ (player.sweepPosition, 5.0);
    EXPECT_NEAR (player.inputGain.load(), std::pow (10.0, -6.0 / 20.0), 1e-6);
    EXPECT_EQ (player.outputGain.load(), 1.0f) << "levels below 0.0005 dB are unity";

    struct Case
    {
        double position;
        unsigned long long model0, model1;
        float mix;
        float gain0, gain1;
    };
    const float up6 = (float) std::pow (10.0, 6.0 / 20.0);
    // Entries with an even index go to slot 0 and odd ones to slot 1. A move from 2.5 to 7.5
    // therefore only replaces a by c in slot 0, and b needs no new load.
    const Case cases[] = {
        { 2.5, 1, 2, 0.5f, 1.0f, up6 },   // entries 0 and 1: capture a in A, b in B
        { 7.5, 3, 2, 0.5f, 1.0f, up6 },   // lower entry 1 is odd: b stays in B, c goes to A
        { 6.0, 3, 2, 0.2f, 1.0f, up6 },   // mix inverted: weight of B = 1 - 0.2
        { 0.0, 1, 1, 0.0f, 1.0f, 1.0f },
        { 10.0, 3, 3, 0.0f, 1.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        EXPECT_TRUE (player.setControlValue ("Gain", c.position));
        EXPECT_EQ (player.slotModel[0].load(), c.model0);
        EXPECT_EQ (player.slotModel[1].load(), c.model1);
        // stageMix is the weight of slot 1. At 6.0 the lower entry b sits there, so the weight 0.2
        // of the upper entry c turns into 0.8; the row itself holds the 0.2.
        EXPECT_NEAR (player.stageMix.load(), c.position == 6.0 ? 0.8f : c.mix, 1e-6);
        EXPECT_NEAR (player.slotGain[0].load(), c.gain0, 1e-6);
        EXPECT_NEAR (player.slotGain[1].load(), c.gain1, 1e-6);
    }
    EXPECT_EQ (player.controlValues["Gain"], "10") << "the sweep control follows capture A";

    EXPECT_TRUE (player.setControlValue ("Gain", -3.0));
    EXPECT_EQ (player.sweepPosition, 0.0);
    EXPECT_TRUE (player.setControlValue ("Gain", 1e9));
    EXPECT_EQ (player.sweepPosition, 10.0);
    EXPECT_NEAR (player.offsetGain.load(), 1.0f, 1e-6) << "the end capture lies at the end of the range";

    EXPECT_FALSE (player.setControlLabel ("Gain", "12a"));
    EXPECT_EQ (player.sweepPosition, 10.0);
    EXPECT_TRUE (player.setControlLabel ("Gain", " 4 "));
    EXPECT_EQ (player.sweepPosition, 4.0);
}

TEST (RigPlayerControl, OverrunBeyondTheCapturedRangeShiftsTheLevel)
{
    auto rig = sweptRig();
    // The control now runs to 14 while the last capture stays at 10. Four steps at 0.05 dB give
    // 0.2 dB, a factor of about 1.023.
    rig.captures.controls[0].sweep = 14;
    RigPlayer player;
    loadRig (player, rig);
    player.setControlValue ("Gain", 14.0);
    EXPECT_NEAR (player.pair.offsetDb, 0.2, 1e-12);
    EXPECT_NEAR (player.offsetGain.load(), std::pow (10.0, 0.2 / 20.0), 1e-6);
}

Rig switchRig()
{
    // The captures' order gives the model numbers: c1 is 1, c3 is 2, l10 is 3, c7 is 4 and big is
    // 5. Lead exists only at level 10, where Clean has no capture, so some combinations can't be
    // met exactly.
    Rig rig;
    rig.kind = RigKind::Nam;
    Control level;
    level.name = "Level";
    level.values = { "1", "3", "10", " 7 ", "1234567" };
    Control channel;
    channel.name = "Channel";
    channel.role = ControlRole::Channel;
    channel.values = { "Clean", "Lead" };
    rig.captures.controls = { level, channel };
    rig.captures.captures = { capture ("c1", { { "Level", "1" }, { "Channel", "Clean" } }),
                              capture ("c3", { { "Level", "3" }, { "Channel", "Clean" } }),
                              capture ("l10", { { "Level", "10" }, { "Channel", "Lead" } }),
                              capture ("c7", { { "Level", " 7 " }, { "Channel", "Clean" } }),
                              capture ("big", { { "Level", "1234567" }, { "Channel", "Clean" } }) };
    Section tone;
    tone.name = "Tone";
    tone.positions.resize (2);
    tone.positions[0].value = "a";
    tone.positions[1].value = "b";
    Section free;
    free.name = "Free";
    free.sweep = 0;
    free.bands.resize (1);
    Section swept;
    swept.name = "Swept";
    swept.sweep = 10;
    swept.bands.resize (1);
    rig.sections = { tone, free, swept };
    Blend blend;
    blend.name = "Mix";
    blend.sweep = 4;
    blend.positions.resize (1);
    rig.blends = { blend };
    return rig;
}

TEST (RigPlayerControl, ChoosesNumberedValuesAndCapturesByLabel)
{
    RigPlayer player;
    loadRig (player, switchRig());
    EXPECT_TRUE (player.sweepName.empty());
    ASSERT_EQ (player.controlValues["Level"], "1");
    EXPECT_EQ (player.slotModel[0].load(), 1u);

    struct Case
    {
        double value;
        const char* chosen;
        unsigned long long model;
    };
    // The nearest numbered value wins, and 2.0, as far from 1 as from 3, gives 1. For 1e6 the text
    // 1234567 would be nearer than 10, but with seven digits it is no number. That row also moves
    // Channel to Lead, as level 10 has no other capture; the -5.0 row brings it back to Clean.
    const Case cases[] = { { 2.0, "1", 1 }, { 7.0, " 7 ", 4 }, { 3.4, "3", 2 }, { 1e6, "10", 3 }, { -5.0, "1", 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_TRUE (player.setControlValue ("Level", c.value));
        EXPECT_EQ (player.controlValues["Level"], c.chosen);
        EXPECT_EQ (player.slotModel[0].load(), c.model);
        EXPECT_EQ (player.slotModel[1].load(), c.model);
    }
    EXPECT_EQ (player.controlValues["Channel"], "Clean") << "a chosen capture moves every control to its settings";

    // Lead exists only at level 10: every control follows that capture.
    EXPECT_TRUE (player.setControlLabel ("Channel", "Lead"));
    EXPECT_EQ (player.controlValues["Level"], "10");
    EXPECT_EQ (player.slotModel[0].load(), 3u);

    const auto before = player.controlValues;
    EXPECT_FALSE (player.setControlLabel ("Channel", "Crunch"));
    EXPECT_EQ (player.controlValues, before) << "a value no capture has changes nothing";
    EXPECT_FALSE (player.setControlLabel ("Nothing", "x"));
    EXPECT_FALSE (player.setControlValue ("Nothing", 1.0));
}

TEST (RigPlayerControl, SectionAndBlendValues)
{
    RigPlayer player;
    loadRig (player, switchRig());
    EXPECT_FALSE (player.setControlLabel ("Tone", "c")) << "not one of the positions";
    EXPECT_TRUE (player.setControlLabel ("Tone", "b"));
    EXPECT_EQ (player.sectionValues["Tone"], "b");
    EXPECT_TRUE (player.setControlLabel ("Free", "c")) << "a section without positions takes any text";
    EXPECT_EQ (player.sectionValues["Free"], "c");
    EXPECT_FALSE (player.setControlValue ("Free", 3.0)) << "an unswept section takes no number";
    // Numbers are stored as text: 12.6 is limited to the sweep's 10, and 2.6 is rounded to 3.
    EXPECT_TRUE (player.setControlValue ("Swept", 12.6));
    EXPECT_EQ (player.sectionValues["Swept"], "10");
    EXPECT_TRUE (player.setControlValue ("Mix", 2.6));
    EXPECT_EQ (player.blendValues["Mix"], "3");
    EXPECT_TRUE (player.setControlLabel ("Mix", "anything"));
    EXPECT_EQ (player.blendValues["Mix"], "anything");
    EXPECT_EQ (player.parallelGains[0].load(), 0.0f);
    EXPECT_EQ (player.parallelGains[1].load(), 1.0f);
}

TEST (RigPlayerControl, ClearedPlayerRefusesEverything)
{
    RigPlayer player;
    loadRig (player, switchRig());
    // The names refused below all exist in the rig loaded above; after clear there is nothing left
    // for them to act on.
    player.clear();
    EXPECT_FALSE (player.rigLoaded);
    EXPECT_FALSE (player.setControlValue ("Level", 3.0));
    EXPECT_FALSE (player.setControlLabel ("Channel", "Lead"));
    EXPECT_FALSE (player.setControlLabel ("Tone", "a"));
    EXPECT_EQ (player.rig.kind, RigKind::None);
    EXPECT_TRUE (player.modelFiles.empty());
    EXPECT_EQ (player.slotModel[0].load(), 0u);
    EXPECT_EQ (player.slotCapture[0], -1);
    EXPECT_TRUE (player.resetRequest.load());
    EXPECT_FALSE (player.hasNativeTone());
}

TEST (RigPlayerControl, CutFilterSettings)
{
    struct Case
    {
        RigKind kind;
        double hz;
        int dbPerOct;
        const char* placement;
        double wantHz;
        int order, code;
    };
    // The order is the slope divided by 6, so 12 dB gives 2 and 48 dB gives 8. The code is 1 for
    // pre, 2 for post and 0 for off. A slope of 10 or 54 dB, an unknown placement, a frequency of
    // 0 or the kind Eq turns the filter off.
    const Case cases[] = { { RigKind::Nam, 80.0, 12, "pre", 80.0, 2, 1 },   { RigKind::Nam, 80.0, 48, "post", 80.0, 8, 2 },
                           { RigKind::Nam, 80.0, 10, "pre", 0.0, 0, 0 },    { RigKind::Nam, 80.0, 12, "mid", 0.0, 0, 0 },
                           { RigKind::Nam, 80.0, 54, "post", 0.0, 0, 0 },   { RigKind::Nam, 0.0, 12, "post", 0.0, 0, 0 },
                           { RigKind::Eq, 80.0, 12, "post", 0.0, 0, 0 } };
    for (const auto& c : cases)
    {
        RigPlayer player;
        player.rig.kind = c.kind;
        player.rig.highPass = { c.hz, c.dbPerOct, c.placement };
        player.rig.lowPass = { 5000.0, 6, "post" };
        // The version goes up by one even when the filter ends up off, so that change can be
        // noticed too.
        const int version = player.cutVersion.load();
        player.setupCutFilters();
        EXPECT_EQ (player.cutVersion.load(), version + 1);
        EXPECT_EQ (player.highCut.hz.load(), c.wantHz) << c.placement << ' ' << c.dbPerOct;
        EXPECT_EQ (player.highCut.order.load(), c.order);
        EXPECT_EQ (player.highCut.placement.load(), c.code);
        EXPECT_EQ (player.lowCut.order.load(), c.kind == RigKind::Nam ? 1 : 0);
    }
}

TEST (RigPlayerControl, NativeToneDependsOnBandsAndTrustedRange)
{
    RigPlayer player;
    EXPECT_FALSE (player.hasNativeTone());
    Section curve;
    curve.name = "Curve";
    curve.positions.resize (2);
    player.rig.sections = { curve };
    EXPECT_FALSE (player.hasNativeTone()) << "unswept curves carry no bands";
    player.rig.sections[0].positions[1].bands.resize (1);
    EXPECT_TRUE (player.hasNativeTone());

    Section swept;
    swept.name = "Swept";
    swept.sweep = 10;
    swept.positions.resize (2);
    // A swept section counts through its trusted range, though none of its positions has bands.
    // From 5 to 2 is empty, from 5 to 8 isn't.
    swept.trusted.levels = 2;
    swept.trusted.loIndex = 5;
    swept.trusted.hiIndex = 2;
    player.rig.sections = { swept };
    EXPECT_FALSE (player.hasNativeTone()) << "an inverted trusted range";
    player.rig.sections[0].trusted.hiIndex = 8;
    EXPECT_TRUE (player.hasNativeTone());
}
} // namespace
