// The guard rail (mapping, drag, held click, double click, type-in) and the GATE and LIMIT
// blocks built on it (lamp, number texts, layout), down to the audio the gate lets through.
#include "EffectBlockRig.h"
#include "TreeHost.h"

#include "editor/GuardBlock.h"
#include "editor/GuardRail.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonewell
{
namespace
{
// The threshold and tone ranges are wider than the rails built on them below, so the tests can
// tell the rail's limits from the parameter's own.
juce::AudioProcessorValueTreeState::ParameterLayout railLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "threshold", 1 }, "threshold",
                                                             juce::NormalisableRange<float> (-80.0f, -10.0f), -50.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "tone", 1 }, "tone",
                                                             juce::NormalisableRange<float> (20.0f, 1000.0f), 120.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "mix", 1 }, "mix",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.3f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "on", false));
    return layout;
}

// Runs the message loop for the given time so that timers, such as the one behind a held click,
// can fire. The test waits here meanwhile.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Finds the block of a station and casts it, so the station has to be one that holds a guard
// block. The view keeps ownership; the reference is valid while the rig lives.
GuardBlock& guard (test::EffectBlockRig& rig, const char* station)
{
    auto* block = dynamic_cast<GuardBlock*> (rig.view->blockFor (station));
    EXPECT_NE (block, nullptr);
    return *block;
}
} // namespace

TEST (GuardRail, TrackGeometryMappingAndTexts)
{
    test::TreeHost host (railLayout());
    GuardRail rail (host["threshold"], &host["on"], -80.0f, -30.0f, true);

    rail.setSize (30, 100); // rail look: 13 px above and below the track
    EXPECT_FLOAT_EQ (rail.trackArea().top, 13.0f);
    EXPECT_FLOAT_EQ (rail.trackArea().height, 74.0f);
    rail.setColumnLook ({}, juce::Colour (0xffb9a6ffu), false);
    rail.setSize (30, 150); // column: area (0, 4, 30, 142), track 6 px inside it
    EXPECT_FLOAT_EQ (rail.trackArea().top, 10.0f);
    EXPECT_FLOAT_EQ (rail.trackArea().height, 130.0f);
    EXPECT_EQ (rail.preferredWidth, 30);

    // The middle of the rail is -55: (-55 + 80) / 50 = 0.5. Values outside the rail stop at its
    // ends, even -12, which the parameter itself allows.
    struct Case
    {
        float value, proportion;
    };
    for (const auto& c : { Case { -80.0f, 0.0f }, Case { -55.0f, 0.5f }, Case { -30.0f, 1.0f }, Case { -95.0f, 0.0f }, Case { -12.0f, 1.0f } })
        EXPECT_FLOAT_EQ (rail.proportionOf (c.value), c.proportion) << c.value;

    GuardRail tone (host["tone"], nullptr, 50.0f, 500.0f, false);
    tone.logScale = true;
    // On a log scale the middle is the geometric mean, sqrt(50 * 500) = 158.11; a linear rail
    // would put that value at about 0.24.
    EXPECT_NEAR (tone.proportionOf (158.11f), 0.5f, 0.001f);

    // One decimal at most, no trailing zero, and a plus sign for gains. 0.03 rounds to zero and
    // then loses its sign too.
    for (const auto& [v, text] : { std::pair<float, const char*> { 3.0f, "+3" }, { -12.02f, "-12" }, { 2.47f, "+2.5" }, { 0.03f, "0" } })
        EXPECT_EQ (GuardRail::defaultValueText (v), text) << v;

    GuardRail mix (host["mix"], nullptr, 0.0f, 1.0f, false);
    bass::asBassAmount (mix, "MIX");
    // Both values fall exactly on a half, 12.5 and 37.5, and go to the even neighbour, so one is
    // rounded down and the other up.
    EXPECT_EQ (mix.textFor (0.125f), "12%");
    EXPECT_EQ (mix.textFor (0.375f), "38%");
    EXPECT_EQ (mix.preferredWidth, 46);
}

TEST (GuardRail, DragPastTheBottomSwitchesOffAndUpSwitchesOnInOneGesture)
{
    test::TreeHost host (railLayout());
    GuardRail rail (host["threshold"], &host["on"], -80.0f, -30.0f, true);
    rail.setColumnLook ({}, juce::Colour (0xffb9a6ffu), false);
    rail.setSize (30, 150);
    host["on"].setValueNotifyingHost (1.0f);
    host["threshold"].setValueNotifyingHost (host["threshold"].convertTo0to1 (-55.0f));
    int dragStates = 0;
    rail.onDragState = [&dragStates] (bool) { ++dragStates; };
    // Counts the gesture begins and ends on both parameters, because one drag can change the value
    // as well as the switch.
    test::GestureCount main (host["threshold"]);
    test::GestureCount on (host["on"]);

    const juce::Point<float> grip (15.0f, 75.0f); // -55 sits in the middle of the track (10..140)
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    rail.mouseDown (test::mouseAt (rail, grip));
    // Three pixels from the press is still a click; the fourth pixel opens the gestures.
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, 78.0f }, mods, grip));
    EXPECT_EQ (main.begins, 0) << "3 px is not a drag yet";
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, 79.0f }, mods, grip));
    EXPECT_EQ (main.begins, 1);
    // The switch's gesture opens together with the value's, before it is known whether the drag
    // will cross the bottom.
    EXPECT_EQ (on.begins, 1);

    rail.mouseDrag (test::mouseAt (rail, { 15.0f, 160.0f }, mods, grip));
    EXPECT_LT (host["on"].getValue(), 0.5f) << "below the bottom switches the gate off";
    const float kept = host["threshold"].convertFrom0to1 (host["threshold"].getValue());
    // The last move inside the track was 4 px down: 4 / 130 of 50 dB is about 1.5, which gives
    // -56.5.
    EXPECT_NEAR (kept, -56.5f, 0.6f) << "and leaves the value where the drag had it";

    // (140 - 36) / 130 = 0.8, and -80 + 0.8 * 50 = -40. Coming back up into the track switches on
    // again within the same gesture.
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, 36.0f }, mods, grip)); // 0.8 of the track
    EXPECT_GT (host["on"].getValue(), 0.5f);
    EXPECT_NEAR (host["threshold"].convertFrom0to1 (host["threshold"].getValue()), -40.0f, 0.01f);
    rail.mouseUp (test::mouseAt (rail, { 15.0f, 36.0f }, mods, grip));

    EXPECT_EQ (main.begins, 1);
    EXPECT_EQ (main.ends, 1);
    EXPECT_EQ (on.ends, 1);
    // One call at the start of the drag and one at its end.
    EXPECT_EQ (dragStates, 2);
}

TEST (GuardRail, HeldClickDoubleClickAndRightClick)
{
    test::TreeHost host (railLayout());
    GuardRail mix (host["mix"], &host["on"], 0.0f, 1.0f, false);
    bass::asBassAmount (mix, "MIX");
    mix.setSize (46, 150);
    int clicks = 0;
    mix.onClick = [&clicks] (juce::Point<int>) { ++clicks; };

    // A click on the column: held back, then the click action.
    mix.mouseDown (test::mouseAt (mix, { 20.0f, 60.0f }));
    mix.mouseUp (test::mouseAt (mix, { 20.0f, 60.0f }));
    // The release alone runs nothing: the rail waits to see whether a second click follows.
    EXPECT_EQ (clicks, 0);
    pump (400);
    EXPECT_EQ (clicks, 1);

    // A click on the value line opens the type-in in percent; typing 50 sets 0.5 and switches on.
    mix.mouseDown (test::mouseAt (mix, { 20.0f, 142.0f }));
    mix.mouseUp (test::mouseAt (mix, { 20.0f, 142.0f }));
    // The type-in opens after the same wait as a click on the column.
    pump (400);
    ASSERT_TRUE (mix.isTypingOpen());
    EXPECT_EQ (mix.getTypingBox().getText(), "30");
    mix.getTypingBox().setText ("50");
    // The typed percent is divided by 100 before it reaches the parameter, and typing a value also
    // switches the effect on.
    mix.getTypingBox().commit();
    EXPECT_FLOAT_EQ (host["mix"].getValue(), 0.5f);
    EXPECT_GT (host["on"].getValue(), 0.5f);

    // A double click resets to the default and cancels the held single click.
    host["on"].setValueNotifyingHost (0.0f);
    mix.mouseDown (test::mouseAt (mix, { 20.0f, 60.0f }));
    mix.mouseUp (test::mouseAt (mix, { 20.0f, 60.0f }));
    mix.mouseDoubleClick (test::mouseAt (mix, { 20.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier, { -1.0f, -1.0f }, 2));
    pump (400);
    // Still the one click from before, although the wait has passed: the double click dropped the
    // pending one.
    EXPECT_EQ (clicks, 1);
    EXPECT_NEAR (host["mix"].getValue(), 0.3f, 1e-6f);
    EXPECT_GT (host["on"].getValue(), 0.5f);

    // A right-click acts at once; its release does nothing more.
    mix.mouseDown (test::mouseAt (mix, { 20.0f, 60.0f }, juce::ModifierKeys::rightButtonModifier));
    // A right-click can't become a double click here, so there is nothing to wait for.
    EXPECT_EQ (clicks, 2);
    mix.mouseUp (test::mouseAt (mix, { 20.0f, 60.0f }, juce::ModifierKeys::rightButtonModifier));
    pump (400);
    EXPECT_EQ (clicks, 2);
}

TEST (GuardBlocks, NumbersLayoutAndLampTypeIn)
{
    test::EffectBlockRig rig;
    auto& gate = guard (rig, "GATE");
    auto& limit = guard (rig, "LIMIT");
    EXPECT_FALSE (gate.showsPowerButton());

    rig.set ("gate_on", 1.0f);
    rig.set ("gate_threshold", -62.4f);
    rig.set ("limiter_ceiling", -0.1f);
    // The lamps take in new values when polled, so the test polls by hand after its changes
    // instead of waiting for a timer.
    gate.getLamp().poll();
    limit.getLamp().poll();
    // The gate's number is rounded to whole dB, while the limiter's keeps one decimal, as its rail
    // spans just a few dB.
    EXPECT_EQ (gate.getLamp().getShownText(), "-62");
    EXPECT_EQ (limit.getLamp().getShownText(), "-0.1");
    rig.set ("gate_on", 0.0f);
    gate.getLamp().poll();
    EXPECT_EQ (gate.getLamp().getShownText(), "OFF");

    // GATE's rail at the left with the scale right of it; LIMIT's at the right.
    EXPECT_EQ (gate.getRail().getX(), 12);
    // The rail's 12 px margin plus its 30 px width.
    EXPECT_EQ (gate.getScaleArea().getX(), 42);
    EXPECT_EQ (limit.getRail().getRight(), limit.getWidth() - 12);
    EXPECT_EQ (limit.getScaleArea().getRight(), limit.getRail().getX());
    EXPECT_EQ (gate.getLamp().getHeight(), 30);
    // The lamp sits 8 px under the rail and is 30 px tall.
    EXPECT_EQ (gate.getLamp().getBottom(), gate.getRail().getBottom() + 8 + 30);
    EXPECT_EQ (gate.titleArea().getCentreX(), gate.getWidth() / 2);

    // The number on the lamp opens the type-in over the plate; -45 sets it and switches on.
    const auto steps = rig.settledSteps();
    auto& lamp = gate.getLamp();
    lamp.mouseDown (test::mouseAt (lamp, lamp.textBounds().getCentre().toFloat()));
    ASSERT_TRUE (gate.getRail().isTypingOpen());
    // The box is the lamp's size less 6 px at the sides and 4 px above and below.
    EXPECT_EQ (gate.getRail().getTypingBox().getBounds(), juce::Rectangle<int> (6, 4, lamp.getWidth() - 12, lamp.getHeight() - 8));
    gate.getRail().getTypingBox().setText ("-45");
    gate.getRail().getTypingBox().commit();
    EXPECT_FLOAT_EQ (rig.value ("gate_threshold"), -45.0f);
    EXPECT_GT (rig.param ("gate_on").getValue(), 0.5f);
    EXPECT_EQ (rig.undoSteps(), steps + 1) << "one typed value, one undo step";
}

TEST (GuardBlocks, LampRepaintsOnVisibleChangesAndPressClearsActivity)
{
    test::EffectBlockRig rig;
    auto& gate = guard (rig, "GATE");
    auto& lamp = gate.getLamp();
    rig.set ("gate_on", 1.0f);
    // The meters are written directly, in the place of running audio, so the lamp's inputs are
    // exact.
    auto& meters = rig.processor->meters;
    meters.inputLevelDb = -20.0f;
    meters.gateGainDb = -20.0f; // half lit
    lamp.poll();
    // 20 dB of gain reduction is half light, so 40 dB is full.
    EXPECT_FLOAT_EQ (lamp.getShownLevel(), 0.5f);
    meters.gateGainDb = -20.6f; // +0.015
    lamp.poll();
    // The new level would be 20.6 / 40 = 0.515. A change this small is not shown, which spares
    // repaints.
    EXPECT_FLOAT_EQ (lamp.getShownLevel(), 0.5f);
    meters.gateGainDb = -21.2f; // +0.03
    lamp.poll();
    // 21.2 / 40 = 0.53 is compared with the 0.5 still shown, not with the skipped 0.515, so slow
    // changes add up until they show.
    EXPECT_FLOAT_EQ (lamp.getShownLevel(), 0.53f);

    meters.inputLevelDb = -90.0f; // silence leaves the lamp dark
    lamp.poll();
    // The gain meter still reports a reduction of 21.2 dB; the low input level is what darkens the
    // lamp.
    EXPECT_FLOAT_EQ (lamp.getShownLevel(), 0.0f);
    rig.set ("gate_on", 0.0f);
    meters.inputLevelDb = -20.0f;
    lamp.poll();
    EXPECT_FLOAT_EQ (lamp.getShownLevel(), 0.0f) << "an off block's lamp stays dark";

    meters.gateCutWhilePlaying = true;
    lamp.poll();
    // The activity mark shows although the gate is off at this point, unlike the light level.
    EXPECT_TRUE (lamp.getShownActivity());
    lamp.mouseDown (test::mouseAt (lamp, { 2.0f, 2.0f }, juce::ModifierKeys::rightButtonModifier));
    // The press clears the flag in the shared meters, and the lamp's own mark follows at the next
    // poll.
    EXPECT_FALSE (meters.gateCutWhilePlaying.load());
    lamp.poll();
    EXPECT_FALSE (lamp.getShownActivity());
}

TEST (GuardBlocks, GateRailDragIsOneUndoStepAndTheGateIsHeard)
{
    test::EffectBlockRig rig;
    auto& gate = guard (rig, "GATE");
    auto& rail = gate.getRail();
    rig.set ("gate_on", 0.0f);
    const float open = rig.playRmsDb (0.003f); // about -50 dBFS played, gate off

    // Drag the rail from its bottom to the top: the gate switches on at -30 dB.
    const auto steps = rig.settledSteps();
    const auto track = rail.trackArea();
    const juce::Point<float> from (15.0f, track.bottom());
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    rail.mouseDown (test::mouseAt (rail, from));
    // The first move gets past the click distance; the second overshoots the top by 5 px, so the
    // value stops at the rail's end.
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, track.bottom() - 10.0f }, mods, from));
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, track.top - 5.0f }, mods, from));
    rail.mouseUp (test::mouseAt (rail, { 15.0f, track.top - 5.0f }, mods, from));
    EXPECT_GT (rig.param ("gate_on").getValue(), 0.5f);
    EXPECT_FLOAT_EQ (rig.value ("gate_threshold"), -30.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    const float gated = rig.playRmsDb (0.003f);
    // The tone at about -50 dB lies under the new -30 dB threshold, so the gate has to close on
    // it.
    EXPECT_LT (gated, open - 20.0f) << "a signal under the threshold is gated: open " << open << " dB, gated " << gated << " dB";
}

TEST (GuardBlocks, LimitRailDragIsOneUndoStepAndTheCeilingHoldsThePeaks)
{
    test::EffectBlockRig rig;
    auto& rail = guard (rig, "LIMIT").getRail();
    // Reads the output that the last playRmsDb call left in the rig, so it has to follow that
    // call. The lower bound keeps the logarithm finite for silence.
    auto peakDb = [&rig] {
        float peak = 0.0f;
        for (float s : rig.lastOutput)
            peak = std::max (peak, std::abs (s));
        return 20.0f * std::log10 (std::max (peak, 1e-9f));
    };
    rig.set ("limiter_on", 0.0f);
    // The raised output trim drives the tone high enough for the limiter to have work to do.
    rig.set ("out_trim", 18.0f);
    rig.playRmsDb (0.9f);
    const float open = peakDb();
    // A tone already below the ceiling would pass the later checks without any limiting, so the
    // test stops here in that case.
    ASSERT_GT (open, -1.0f) << "the tone must reach past the lowest ceiling";

    // Drag the ceiling to the bottom of its rail: the limiter switches on at -3 dB.
    const auto steps = rig.settledSteps();
    const auto track = rail.trackArea();
    const juce::Point<float> from (15.0f, track.top);
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    rail.mouseDown (test::mouseAt (rail, from));
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, track.top + 10.0f }, mods, from));
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, track.bottom() + 5.0f }, mods, from));
    rail.mouseUp (test::mouseAt (rail, { 15.0f, track.bottom() + 5.0f }, mods, from));
    EXPECT_GT (rig.param ("limiter_on").getValue(), 0.5f);
    // The drag ends below the track, and the value stops at the rail's lowest ceiling.
    EXPECT_FLOAT_EQ (rig.value ("limiter_ceiling"), -3.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    rig.playRmsDb (0.9f);
    const float held = peakDb();
    // The upper bound allows 0.2 dB over the ceiling; the lower one rules out a limiter that
    // merely turns everything far down.
    EXPECT_LT (held, -2.8f) << "peaks are held under the ceiling: open " << open << " dB, limited " << held << " dB";
    EXPECT_GT (held, -4.0f) << "the limiter holds the peaks at its ceiling, not far under it";
}
} // namespace tonewell
