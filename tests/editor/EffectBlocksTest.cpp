// The DRIVE and COMP blocks: layout, feeds, the compressor's curve, ratio chooser, history
// pull and reduction bar, one undo step per gesture, and the change heard at the output.
#include "EffectBlockRig.h"
#include "TreeHost.h"

#include "editor/CompBlock.h"
#include "editor/CompCurve.h"
#include "editor/DelayBlock.h"
#include "editor/DriveBlock.h"
#include "editor/ReverbBlock.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"
#include "panels/CapturedBlockPanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace tonewell
{
namespace
{
DriveBlock& driveOf (test::EffectBlockRig& rig)
{
    // The strip hands blocks back by title as a general type, so the cast doubles as a check that
    // the title still leads to a DriveBlock.
    auto* block = dynamic_cast<DriveBlock*> (rig.view->blockFor ("DRIVE"));
    EXPECT_NE (block, nullptr);
    return *block;
}

CompBlock& compOf (test::EffectBlockRig& rig)
{
    auto* block = dynamic_cast<CompBlock*> (rig.view->blockFor ("COMP"));
    EXPECT_NE (block, nullptr);
    return *block;
}

// Drags a slider-like component vertically by `dy` pixels from its centre.
void dragVertically (juce::Component& c, float dy)
{
    // Points are in the component's own coordinates, with y growing downwards, so a negative dy
    // drags up.
    const auto from = c.getLocalBounds().getCentre().toFloat();
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    c.mouseDown (test::mouseAt (c, from));
    // The travel is split into four equal moves: a dy of -300 goes to -75, -150, -225 and -300 px
    // from the press point. The press point is passed along with every move so that the component
    // can measure the distance from it.
    for (int k = 1; k <= 4; ++k)
        c.mouseDrag (test::mouseAt (c, from + juce::Point<float> (0.0f, dy * static_cast<float> (k) / 4.0f), mods, from));
    // The release repeats the position of the last move, so it adds no travel of its own.
    c.mouseUp (test::mouseAt (c, from + juce::Point<float> (0.0f, dy), mods, from));
}

auto& writableFeed (test::EffectBlockRig& rig)
{
    // The processor exposes its feed as const; the tests take the writer's place and fill it by
    // hand. Casting const away is defined behaviour only while the feed object itself is not
    // declared const.
    return const_cast<dsp::CompGraphFeed&> (rig.processor->getCompGraphFeed());
}
} // namespace

TEST (DriveBlock, LayoutTextsFeedsAndTypedVolume)
{
    test::EffectBlockRig rig;
    auto& drive = driveOf (rig);
    // The levels column ends at 186 + 26 = 212, the body's right edge. The two knobs, 84 px each,
    // fill 12 to 180, which leaves 6 px before the levels. At 96 px tall they sit 12 px inside the
    // top and bottom of the 120 px body.
    drive.setSize (224, 154); // body 200 x 120 at (12, 23)
    EXPECT_EQ (drive.getLevels().getBounds(), juce::Rectangle<int> (186, 23, 26, 102));
    EXPECT_EQ (drive.getReadout().getBounds(), juce::Rectangle<int> (156, 127, 64, 16));
    EXPECT_EQ (drive.getGain().getBounds(), juce::Rectangle<int> (12, 35, 84, 96));
    EXPECT_EQ (drive.getTone().getBounds(), juce::Rectangle<int> (96, 35, 84, 96));
    // Measured from the title's right edge instead of a fixed x, so the check holds whatever width
    // the title text takes.
    EXPECT_EQ (drive.getVoicing().getX(), drive.titleBounds().getRight() + 9);
    EXPECT_FALSE (drive.showsPowerButton());

    drive.setSize (20, 154); // narrower than the columns: the knobs get nothing
    // The side margins alone take more than 20 px, so the widths must stop at 0 and not turn
    // negative.
    EXPECT_EQ (drive.getGain().getWidth(), 0);
    EXPECT_EQ (drive.getTone().getWidth(), 0);

    EXPECT_EQ (drive.getGain().textForValue (drive.getGain().getValue()), "5.0");
    // The argument moves both ends of the window down by its own amount: 3 gives -18 - 3 = -21 and
    // -6 - 3 = -9. The window stays 12 dB wide.
    EXPECT_EQ (DriveBlock::trainedWindowFor (0.0f), juce::Range<float> (-18.0f, -6.0f));
    EXPECT_EQ (DriveBlock::trainedWindowFor (3.0f), juce::Range<float> (-21.0f, -9.0f));

    // Reading the peak also resets it to 0, so a second caller of inPeak() would take the value
    // away from the meter that is meant to show it.
    rig.processor->meters.driveInPeak = 0.5f;
    EXPECT_FLOAT_EQ (drive.getLevels().inPeak(), 0.5f);
    EXPECT_FLOAT_EQ (drive.getLevels().inPeak(), 0.0f) << "each read takes the peak";

    // One baseline covers both typed texts: the accepted one adds the single step expected at the
    // end, the rejected one must add none. The first text also shows that a comma counts as a
    // decimal point.
    const auto steps = rig.settledSteps();
    drive.getReadout().applyTypedText ("3,5");
    EXPECT_FLOAT_EQ (rig.value ("drive_volume"), 3.5f);
    drive.getReadout().applyTypedText ("dB");
    EXPECT_FLOAT_EQ (rig.value ("drive_volume"), 3.5f) << "text without a digit changes nothing";
    EXPECT_EQ (rig.settledSteps(), steps + 1);
}

TEST (DriveBlock, OnlyTheVoicingOpensAMenuWithTheOnItemFirst)
{
    test::EffectBlockRig rig;
    rig.set ("drive_on", 1.0f);
    auto& drive = driveOf (rig);
    drive.setSize (224, 154);
    juce::PopupMenu caught;
    std::function<void (int)> answer;
    int shown = 0;
    // The hook receives the menu that would have opened, together with its callback. Keeping the
    // callback lets the test inspect the items first and then answer as a user would.
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        ++shown;
        caught = menu;
        answer = std::move (callback);
    });

    // The point lies in the left margin, x below 12, so it belongs to the block's own surface and
    // to none of its controls.
    drive.mouseDown (test::mouseAt (drive, { 6.0f, 140.0f }, juce::ModifierKeys::rightButtonModifier));
    drive.mouseUp (test::mouseAt (drive, { 6.0f, 140.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (shown, 0) << "the DRIVE station has no options menu";

    auto& voicing = drive.getVoicing();
    voicing.mouseDown (test::mouseAt (voicing, voicing.getLocalBounds().getCentre().toFloat()));
    // Fatal on purpose: without a menu, the item list would be empty and there would be no
    // callback to call below.
    ASSERT_EQ (shown, 1);
    juce::StringArray items;
    // Flattens the menu to one string per item, with "--" for a separator and a trailing "*" for a
    // tick, so that order, texts and ticks are compared in one go.
    for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
        items.add (it.getItem().isSeparator ? juce::String ("--") : it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    EXPECT_EQ (items, juce::StringArray ({ "ON*", "--", "TS*" }));
    answer (onfirst::onItemId);
    // getValue() is the normalised 0 to 1 value, so a switch reads as off below 0.5.
    EXPECT_LT (rig.param ("drive_on").getValue(), 0.5f) << "choosing ON switches the drive off";
    // The hook refers to this test's local variables, so it has to be cleared before they go out
    // of scope.
    setMenuHook (nullptr);
}

TEST (DriveBlock, GainDragIsOneUndoStepAndAddsDistortion)
{
    test::EffectBlockRig rig;
    auto& drive = driveOf (rig);
    drive.setSize (250, 200);
    rig.set ("drive_on", 1.0f);
    rig.set ("drive_gain", 0.0f);
    // The returned level is not needed here. The call is made for the sound it renders, which
    // toneDb() measures afterwards, so it has to come before the two readings.
    rig.playRmsDb (0.03f);
    // The third harmonic is taken relative to the fundamental, so a mere change in loudness
    // cancels out and only a change in the shape of the wave shows.
    const float cleanThird = rig.toneDb (3.0f * test::EffectBlockRig::toneHz) - rig.toneDb (test::EffectBlockRig::toneHz);

    const auto steps = rig.settledSteps();
    {
        test::GestureCount gestures (rig.param ("drive_gain"));
        // The drag arrives as four separate moves, yet a single begin and a single end are
        // expected: the gesture has to stay open from press to release.
        dragVertically (drive.getGain(), -300.0f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
    EXPECT_GT (rig.value ("drive_gain"), 9.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    rig.playRmsDb (0.03f);
    const float drivenThird = rig.toneDb (3.0f * test::EffectBlockRig::toneHz) - rig.toneDb (test::EffectBlockRig::toneHz);
    // 6 dB is about a doubling, so the harmonic must at least double in proportion to the
    // fundamental.
    EXPECT_GT (drivenThird, cleanThird + 6.0f) << "third harmonic against the fundamental: " << cleanThird << " dB clean, "
                                                << drivenThird << " dB driven";
}

TEST (CompCurve, StaticCurveByCharacter)
{
    struct Case
    {
        int character;
        float in, threshold, ratio, out;
    };
    // Past the knee the output is threshold + (in - threshold) / ratio. An input of -8 over -24 at
    // 4:1 gives -24 + 16 / 4 = -20, and 0 over -48 at 10:1 gives -48 + 4.8 = -43.2. With a ratio
    // of 0.5 counted as 1, the output equals the input.
    const Case cases[] = {
        { 0, -28.0f, -24.0f, 4.0f, -28.0f },            // Smooth: unity 4 dB under the threshold
        { 0, -20.0f, -24.0f, 4.0f, -20.0f - 3.0f },     // 4 dB over: -(1 - 1/4) * 4
        { 3, -20.0f, -24.0f, 2.0f, -20.0f - 2.0f },     // FET the same with r 2
        { 1, -60.0f, -24.0f, 4.0f, -60.0f },            // Punchy far below
        { 2, -8.0f, -24.0f, 4.0f, -20.0f },             // Opto: on the ratio line at 16 dB over
        { 4, -28.0f, -24.0f, 4.0f, -28.0f },            // Squash: unity at the knee's start
        { 2, 0.0f, -24.0f, 4.0f, -18.0f },              // Opto beyond the knee: e / r
        { 0, -10.0f, -24.0f, 0.5f, -10.0f },            // ratios under 1 count as 1
        { 0, 0.0f, -48.0f, 10.0f, -43.2f },             // the result stays above -60 and at most 0
    };
    for (const auto& c : cases)
        EXPECT_NEAR (compStaticCurve (c.character, c.in, c.threshold, c.ratio), c.out, 1e-4f)
            << "character " << c.character << " in " << c.in << " ratio " << c.ratio;
    // Opto at r 4 is still off the straight line just under 16 dB over.
    EXPECT_GT (std::abs (compStaticCurve (2, -9.0f, -24.0f, 4.0f) - (-24.0f + 15.0f / 4.0f)), 0.002f);

    EXPECT_EQ (ratioText (4.0f), "4:1");
    EXPECT_EQ (ratioText (1.5f), "1.5:1");
    // The text is rounded to one decimal and a zero decimal is dropped, so a value slightly off a
    // whole ratio still reads as that ratio.
    EXPECT_EQ (ratioText (10.004f), "10:1");
}

TEST (CompBlock, LayoutGraphGeometryAndReductionBar)
{
    test::EffectBlockRig rig;
    auto& comp = compOf (rig);
    // The columns run from 12 to 288, 12 px inside each edge: rail 30, gap 10, graph 86, gap 6,
    // reduction column 8, gap 10, transfer 70, gap 10, mix 46, which adds up to 276.
    comp.setSize (300, 200);
    EXPECT_EQ (comp.getThresholdRail().getX(), 12);
    EXPECT_EQ (comp.getThresholdRail().getWidth(), 30);
    EXPECT_EQ (comp.getGraph().getX(), 52);
    EXPECT_EQ (comp.getGraph().getWidth(), 86);
    EXPECT_EQ (comp.getGrColumn().getX(), 144);
    EXPECT_EQ (comp.getGrColumn().getWidth(), 8);
    EXPECT_EQ (comp.getRatioCombo().getX(), 162);
    EXPECT_EQ (comp.getTransfer().getWidth(), 70);
    EXPECT_EQ (comp.getMixRail().getX(), 242);
    EXPECT_EQ (comp.getMixRail().getWidth(), 46);

    auto& graph = comp.getGraph();
    graph.setSize (300, 100);
    // 47 px of the graph's height lie outside the plot, so 100 leaves 53.
    EXPECT_FLOAT_EQ (graph.plotHeight(), 53.0f);
    rig.set ("comp_threshold", -24.0f);
    // The plot starts at y 34 and spans 48 dB, so -24 dB lies halfway down: 34 + 53 / 2 = 60.5.
    EXPECT_FLOAT_EQ (graph.thresholdY(), 60.5f);
    comp.resized(); // back to the block's layout: graph 166 tall (body 166)
    EXPECT_EQ (comp.getGrColumn().getHeight(), comp.getGraph().getHeight() - 47 + 33);
    EXPECT_EQ (comp.getTransfer().getY(), comp.getGraph().getY() + 33);

    auto& feed = writableFeed (rig);
    feed.minimumGainDb[0] = -12.0f;
    feed.continuity[0] = 0;
    // The count goes up last because it is what announces the entry: slot 0 has to be filled
    // before the graph is told that one entry exists.
    feed.writeCount = 1;
    graph.pullHistory();
    ASSERT_EQ (graph.getValidCount(), 1);
    auto& column = comp.getGrColumn();
    column.setSize (8, 86);
    column.poll (true);
    // 12 dB of reduction fills half of the 86 px column, which is 43 px.
    EXPECT_FLOAT_EQ (column.barHeight(), 43.0f);
}

// The writer thread and this thread share the feed with no lock. An entry carries its own number
// in its fields, so the reader can work out what an entry should hold and spot one that was
// overwritten while being copied.
TEST (CompGraph, PulledEntriesAreNeverTorn)
{
    test::EffectBlockRig rig;
    auto& graph = compOf (rig).getGraph();
    auto& feed = writableFeed (rig);
    std::atomic<bool> stop { false };
    // A writer that laps the ring fast; every field of entry k holds k.
    std::thread writer ([&] {
        std::int32_t k = 0;
        while (! stop.load (std::memory_order_relaxed))
        {
            const auto slot = static_cast<size_t> (k % dsp::CompGraphFeed::ringSize);
            // Wrapped at a million because a float holds whole numbers exactly only up to 2^24,
            // about 16.7 million. Staying below that keeps the exact comparisons further down
            // valid.
            const auto v = static_cast<float> (k % 1000000);
            feed.inputLevel[slot].store (v, std::memory_order_relaxed);
            feed.outputLevel[slot].store (v, std::memory_order_relaxed);
            feed.minimumGainDb[slot].store (-v, std::memory_order_relaxed);
            feed.compressedLevel[slot].store (v, std::memory_order_relaxed);
            feed.continuity[slot].store (1, std::memory_order_relaxed);
            // The count is raised after the fields are stored, with release order, so a reader
            // that acquires the new count also sees the entry's relaxed stores. After entry k the
            // count is k + 1, the number of finished entries.
            feed.writeCount.store (++k, std::memory_order_release);
        }
    });
    while (feed.writeCount.load() < 1000)
        std::this_thread::yield();
    int mismatches = 0;
    // Both conditions have to be met: at least 2000 pulls, and at least 200000 entries written.
    // That way neither a slow writer nor a slow reader can end the test before the two have really
    // overlapped.
    for (int pulls = 0; pulls < 2000 || feed.writeCount.load() < 200000; ++pulls)
    {
        graph.pullHistory();
        // The counter stands one past the newest pulled entry. With a counter of 1500 and 200
        // valid entries, the oldest is entry 1300, and the entry at index i must hold 1300 + i.
        const auto first = static_cast<std::int64_t> (graph.getCounter()) - graph.getValidCount();
        for (int i = 0; i < graph.getValidCount(); ++i)
        {
            const auto& e = graph.getEntries()[static_cast<size_t> (i)];
            const auto expected = static_cast<float> ((first + i) % 1000000);
            if (e.input != expected || e.wet != expected || e.mixed != expected || e.reductionDb != -expected)
                ++mismatches;
        }
    }
    stop = true;
    // The writer uses the feed inside the rig, so it must have finished before the rig is
    // destroyed. Nothing between the thread's start and this join may return early, since
    // destroying a thread that has not been joined terminates the program.
    writer.join();
    EXPECT_EQ (mismatches, 0) << "entries overwritten during a copy must be dropped";
}

TEST (CompBlock, RatioChooserTransferTieAndCharacter)
{
    test::EffectBlockRig rig;
    auto& comp = compOf (rig);
    comp.setSize (320, 200);
    auto& combo = comp.getRatioCombo();

    auto ticked = [&combo] {
        juce::String which;
        // The texts of all ticked items are joined, so two ticks at once would fail the comparison
        // as surely as a wrong one.
        const auto list = combo.buildList();
        for (juce::PopupMenu::MenuItemIterator it (list); it.next();)
            if (it.getItem().isTicked)
                which << it.getItem().text;
        return which;
    };
    // A value close to a listed ratio still ticks it, while 2.5 is not in the list and leaves
    // every item unticked.
    rig.set ("comp_ratio", 1.503f);
    EXPECT_EQ (ticked(), "1.5:1");
    rig.set ("comp_ratio", 2.5f);
    EXPECT_EQ (ticked(), "");

    rig.set ("comp_on", 0.0f);
    auto steps = rig.settledSteps();
    // Item 7 stands for 10:1. The choice changes two parameters, ratio and power, yet has to be
    // undone in one step; the compressor was switched off above so that the second change is real.
    combo.choose (7);
    EXPECT_FLOAT_EQ (rig.value ("comp_ratio"), 10.0f);
    EXPECT_GT (rig.param ("comp_on").getValue(), 0.5f) << "choosing a ratio switches the compressor on";
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    // JUCE reports 0 when a menu is dismissed without a choice, so this must leave the ratio as it
    // is.
    combo.choose (0);
    EXPECT_FLOAT_EQ (rig.value ("comp_ratio"), 10.0f);

    // The transfer curve's end point between ratios 2 and 4 (end outputs -12 and -18 dB): a
    // tie picks the earlier ratio.
    auto& transfer = comp.getTransfer();
    transfer.setSize (70, 98);
    rig.set ("comp_character", 0.0f);
    rig.set ("comp_threshold", -24.0f);
    const float y2 = transfer.yForOutput (-12.0f);
    const float y4 = transfer.yForOutput (-18.0f);
    EXPECT_FLOAT_EQ (transfer.ratioNearest (y2 + 0.1f), 2.0f);
    EXPECT_FLOAT_EQ (transfer.ratioNearest (y4), 4.0f);
    // At 3:1 the curve ends at -24 + 24 / 3 = -16 dB, between the ends for 2 and 4. The point
    // halfway between the ends for 2 and 3 is therefore a true tie.
    const float y3 = transfer.yForOutput (compStaticCurve (0, 0.0f, -24.0f, 3.0f));
    EXPECT_FLOAT_EQ (transfer.ratioNearest ((y2 + y3) / 2.0f), 2.0f);

    // A threshold at 0 dB: dragging the end point switches on but leaves the ratio.
    rig.set ("comp_threshold", 0.0f);
    rig.set ("comp_on", 0.0f);
    rig.set ("comp_ratio", 4.0f);
    steps = rig.settledSteps();
    // With the threshold at 0 dB, a full-scale input is 0 dB over, so the curve ends at 0 dB for
    // every ratio. The pointer's height cannot tell the ratios apart, and the old one has to stay.
    dragVertically (transfer, 30.0f);
    EXPECT_FLOAT_EQ (rig.value ("comp_ratio"), 4.0f);
    EXPECT_GT (rig.param ("comp_on").getValue(), 0.5f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    // The character selector writes its parameter in one gesture; a host change selects.
    test::GestureCount gestures (rig.param ("comp_character"));
    // Item ids count from 1 and the parameter from 0, so id 3 writes the value 2. The selected
    // index below counts from 0 like the parameter.
    comp.getCharacter().choose (3); // id 3 = "Opto"
    EXPECT_FLOAT_EQ (rig.value ("comp_character"), 2.0f);
    EXPECT_EQ (gestures.begins, 1);
    rig.set ("comp_character", 4.0f);
    EXPECT_EQ (comp.getCharacter().selected, 4);
}

TEST (CompBlock, RightClicksOpenTheStationMenu)
{
    test::EffectBlockRig rig;
    auto& comp = compOf (rig);
    // Answers the strip's question whether a block is showing, so the menus do not depend on the
    // rig having a window on screen.
    rig.view->isBlockShowing = [] (juce::Component&) { return true; };
    int menus = 0;
    setMenuHook ([&menus] (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>) { ++menus; });
    const auto right = juce::ModifierKeys::rightButtonModifier;
    // The list mixes controls that have their own left-click action with the bare block surface. A
    // right click on each must open exactly one menu: none would mean that the control swallowed
    // it, two that control and block both reacted.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &comp.getGraph(), &comp.getTransfer(), &comp.getRatioCombo(),
                                                                       &comp.getThresholdRail(), &comp.getMixRail(), &comp })
    {
        const int before = menus;
        c->mouseDown (test::mouseAt (*c, { 3.0f, 3.0f }, right));
        c->mouseUp (test::mouseAt (*c, { 3.0f, 3.0f }, right));
        EXPECT_EQ (menus, before + 1) << c->getName();
    }
    comp.mouseDown (test::mouseAt (comp, { 3.0f, 40.0f }));
    EXPECT_EQ (menus, 6) << "a plain click on the surface does nothing";
    setMenuHook (nullptr);
}

TEST (CompGraph, AThresholdDragStartsPastThreePixelsAndADoubleClickResets)
{
    test::EffectBlockRig rig;
    auto& graph = compOf (rig).getGraph();
    graph.setSize (300, 100); // plot 34..87, 53 tall
    rig.set ("comp_on", 0.0f);
    rig.set ("comp_threshold", -24.0f);
    test::GestureCount gestures (rig.param ("comp_threshold"));
    // Taken before the short press as well, so the single step expected after the real drag also
    // proves that the 3 px movement left none behind.
    const auto steps = rig.settledSteps();
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    const juce::Point<float> press (150.0f, 60.5f); // on the threshold line

    graph.mouseDown (test::mouseAt (graph, press));
    graph.mouseDrag (test::mouseAt (graph, press.translated (0.0f, 3.0f), mods, press));
    graph.mouseUp (test::mouseAt (graph, press.translated (0.0f, 3.0f), mods, press));
    EXPECT_EQ (gestures.begins, 0) << "3 pixels is not a drag";
    EXPECT_FLOAT_EQ (rig.value ("comp_threshold"), -24.0f);
    EXPECT_LT (rig.param ("comp_on").getValue(), 0.5f);

    graph.mouseDown (test::mouseAt (graph, press));
    graph.mouseDrag (test::mouseAt (graph, press.translated (0.0f, 4.0f), mods, press));
    // 13.25 px is a quarter of the 53 px plot, or 12 of its 48 dB, hence -24 - 12 = -36. The
    // distance counts from the press; counted from the 4 px move that started the drag, it would
    // give only about -32.4.
    graph.mouseDrag (test::mouseAt (graph, press.translated (0.0f, 13.25f), mods, press));
    graph.mouseUp (test::mouseAt (graph, press.translated (0.0f, 13.25f), mods, press));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NEAR (rig.value ("comp_threshold"), -36.0f, 0.05f) << "a quarter of the plot lower is 12 dB lower";
    EXPECT_GT (rig.param ("comp_on").getValue(), 0.5f) << "the drag switches the compressor on";
    EXPECT_EQ (rig.settledSteps(), steps + 1);

    // The reset must form a step of its own and not merge with the drag before it.
    graph.mouseDoubleClick (test::mouseAt (graph, press, mods, { -1.0f, -1.0f }, 2));
    auto& threshold = rig.param ("comp_threshold");
    EXPECT_FLOAT_EQ (threshold.getValue(), threshold.getDefaultValue());
    EXPECT_EQ (rig.settledSteps(), steps + 2);
}

TEST (CompBlock, ThresholdDragIsOneUndoStepAndCompresses)
{
    test::EffectBlockRig rig;
    auto& comp = compOf (rig);
    comp.setSize (320, 200);
    rig.set ("comp_on", 1.0f);
    rig.set ("comp", 1.0f);
    rig.set ("comp_ratio", 10.0f);
    rig.set ("comp_threshold", 0.0f);
    // The reference level, with the threshold at the top of its range. The ratio is already 10
    // here, so the drag below changes nothing but the threshold.
    const float open = rig.playRmsDb (0.5f);

    auto& rail = comp.getThresholdRail();
    const auto track = rail.trackArea();
    const auto steps = rig.settledSteps();
    // The drag is laid out from the rail's own track, whose top is 0 dB and bottom -48 dB, so the
    // test does not depend on the rail's pixel layout.
    const juce::Point<float> from (15.0f, track.top);
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    rail.mouseDown (test::mouseAt (rail, from));
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, track.top + 20.0f }, mods, from));
    // Ends 5 px below the track, which also checks that the value stops at the end of its range.
    rail.mouseDrag (test::mouseAt (rail, { 15.0f, track.bottom() + 5.0f }, mods, from));
    rail.mouseUp (test::mouseAt (rail, { 15.0f, track.bottom() + 5.0f }, mods, from));
    EXPECT_FLOAT_EQ (rig.value ("comp_threshold"), -48.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    const float squeezed = rig.playRmsDb (0.5f);
    EXPECT_NE (open, squeezed);
    // Only the size of the change is tested, not whether the sound gets louder or quieter.
    EXPECT_GT (std::abs (open - squeezed), 3.0f) << "open " << open << " dB, threshold at -48: " << squeezed << " dB";
}

TEST (BlockKnobs, AWheelStepAndADoubleClickAreOneUndoStepEach)
{
    test::EffectBlockRig rig;
    auto& strip = *rig.view;
    auto* delay = dynamic_cast<DelayBlock*> (strip.blockFor ("DELAY"));
    auto* reverb = dynamic_cast<ReverbBlock*> (strip.blockFor ("REVERB"));
    ASSERT_NE (delay, nullptr);
    ASSERT_NE (reverb, nullptr);
    struct Case
    {
        const char* id;
        Knob& knob;
    };
    const Case cases[] = {
        { "drive_gain", driveOf (rig).getGain() },
        { "drive_tone", driveOf (rig).getTone() },
        { "delay_repeats", delay->reps },
        { "delay_offset", delay->offset },
        { "reverb_decay", reverb->decay },
        { "reverb_hpf_hz", reverb->lowCut },
    };
    for (const auto& c : cases)
    {
        auto& knob = c.knob;
        knob.setSize (80, 90);
        const float before = rig.value (c.id);
        const auto steps = rig.settledSteps();
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.2f;
        knob.mouseWheelMove (test::mouseAt (knob, { 40.0f, 40.0f }, juce::ModifierKeys()), wheel);
        EXPECT_NE (rig.value (c.id), before) << c.id << ": the wheel moves the knob";
        // A wheel has no button release to mark the end of a change, so the steps are counted
        // after settling.
        EXPECT_EQ (rig.settledSteps(), steps + 1) << c.id << ": one wheel step, one undo step";

        // A double click reaches the knob as an ordinary press and release as well. That pair must
        // not add a step, so the total rises only by the reset. The wheel has just moved the
        // value, which gives the reset something to undo.
        knob.mouseDown (test::mouseAt (knob, { 40.0f, 40.0f }));
        knob.mouseUp (test::mouseAt (knob, { 40.0f, 40.0f }));
        knob.mouseDoubleClick (test::mouseAt (knob, { 40.0f, 40.0f }, juce::ModifierKeys::leftButtonModifier, { -1.0f, -1.0f }, 2));
        auto& p = rig.param (c.id);
        EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue()) << c.id << ": a double click returns the default";
        EXPECT_EQ (rig.settledSteps(), steps + 2) << c.id << ": the double click is one undo step";
    }
}

TEST (BlockKnobs, ASlowDragThatRestsMidwayIsStillOneUndoStep)
{
    test::EffectBlockRig rig;
    auto* delay = dynamic_cast<DelayBlock*> (rig.view->blockFor ("DELAY"));
    auto* reverb = dynamic_cast<ReverbBlock*> (rig.view->blockFor ("REVERB"));
    ASSERT_NE (delay, nullptr);
    ASSERT_NE (reverb, nullptr);
    struct Case
    {
        const char* id;
        Knob& knob;
    };
    const Case cases[] = { { "drive_gain", driveOf (rig).getGain() }, { "delay_repeats", delay->reps }, { "reverb_decay", reverb->decay } };
    for (const auto& c : cases)
    {
        auto& knob = c.knob;
        knob.setSize (80, 90);
        const auto steps = rig.settledSteps();
        const juce::Point<float> from (40.0f, 40.0f);
        const auto mods = juce::ModifierKeys::leftButtonModifier;
        knob.mouseDown (test::mouseAt (knob, from));
        knob.mouseDrag (test::mouseAt (knob, { 40.0f, 20.0f }, mods, from));
        for (int i = 0; i < 60; ++i)
            rig.processor->getWorkspace().tick(); // the player holds still for two seconds
        // The drag goes on after the pause with the button still down. Grouping changes by elapsed
        // time alone would split it here into two steps.
        knob.mouseDrag (test::mouseAt (knob, { 40.0f, 0.0f }, mods, from));
        knob.mouseUp (test::mouseAt (knob, { 40.0f, 0.0f }, mods, from));
        // Idles once more after the release, so that a step recorded late would still be counted.
        for (int i = 0; i < 60; ++i)
            rig.processor->getWorkspace().tick();
        EXPECT_EQ (rig.settledSteps(), steps + 1) << c.id;
    }

    // The delay's time field and the reverb's LOW CUT line: a resting drag is one step too.
    auto rest = [&rig] {
        for (int i = 0; i < 60; ++i)
            rig.processor->getWorkspace().tick();
    };
    auto steps = rig.settledSteps();
    // The first argument is the phase, 0 for press, 1 for move and 2 for release; the second is
    // the distance dragged.
    delay->dragTime (0, 0);
    delay->dragTime (1, 10);
    rest();
    delay->dragTime (1, 20);
    delay->dragTime (2, 20);
    rest();
    EXPECT_EQ (rig.settledSteps(), steps + 1) << "time field";

    reverb->setSize (420, 200);
    steps = rig.settledSteps();
    // Here the position comes first and the phase second, the reverse of dragTime() above.
    reverb->dragLine (100.0f, 0);
    reverb->dragLine (120.0f, 1);
    rest();
    reverb->dragLine (140.0f, 1);
    reverb->dragLine (140.0f, 2);
    rest();
    EXPECT_EQ (rig.settledSteps(), steps + 1) << "LOW CUT line";

    // The DRIVE block's volume hand.
    auto& hand = driveOf (rig).getLevels();
    hand.setSize (26, 102);
    steps = rig.settledSteps();
    // The hand's position is read after setSize(), because the press has to land on the hand where
    // it lies at this size.
    const juce::Point<float> grip (18.0f, hand.handCentre());
    hand.mouseDown (test::mouseAt (hand, grip));
    hand.mouseDrag (test::mouseAt (hand, grip.translated (0.0f, -10.0f), juce::ModifierKeys::leftButtonModifier, grip));
    rest();
    hand.mouseDrag (test::mouseAt (hand, grip.translated (0.0f, -20.0f), juce::ModifierKeys::leftButtonModifier, grip));
    hand.mouseUp (test::mouseAt (hand, grip.translated (0.0f, -20.0f), juce::ModifierKeys::leftButtonModifier, grip));
    rest();
    EXPECT_EQ (rig.settledSteps(), steps + 1) << "DRIVE volume hand";

    // The AMP block's EQ: a gain knob and a handle of the picture.
    auto* amp = dynamic_cast<CapturedBlockPanel*> (rig.view->blockFor ("AMP"));
    ASSERT_NE (amp, nullptr);
    auto& eq = amp->getEq();
    auto& lo = *eq.getKnobs().front();
    lo.setSize (80, 90);
    steps = rig.settledSteps();
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    lo.mouseDown (test::mouseAt (lo, { 40.0f, 40.0f }));
    lo.mouseDrag (test::mouseAt (lo, { 40.0f, 20.0f }, mods, { 40.0f, 40.0f }));
    rest();
    lo.mouseDrag (test::mouseAt (lo, { 40.0f, 0.0f }, mods, { 40.0f, 40.0f }));
    lo.mouseUp (test::mouseAt (lo, { 40.0f, 0.0f }, mods, { 40.0f, 40.0f }));
    rest();
    EXPECT_EQ (rig.settledSteps(), steps + 1) << "EQ knob";

    steps = rig.settledSteps();
    // The caller opens and closes the gesture around the moves. Each move changes both the
    // frequency and the gain of the band, and all of it has to end up in one step.
    eq.handleGesture (EqSection::band2, true);
    eq.dragHandle (EqSection::band2, 1800.0, 4.0);
    rest();
    eq.dragHandle (EqSection::band2, 1500.0, 6.0);
    eq.handleGesture (EqSection::band2, false);
    rest();
    EXPECT_EQ (rig.settledSteps(), steps + 1) << "EQ handle";
}
} // namespace tonewell
