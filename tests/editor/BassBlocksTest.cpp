// The bass strip's own blocks with the test bass product: OCTAVE's rails, the CHORUS panel
// (layout, rate and crossover texts, menus, the trace from a running chain) and a chorus
// heard through the whole processor.
#include "devtools/BassTestProduct.h"

#include "AllocationCounter.h"
#include "EffectBlockRig.h"
#include "TreeHost.h"

#include "editor/ChorusBlock.h"
#include "editor/CompBlock.h"
#include "editor/FilterBlock.h"
#include "editor/GuardBlock.h"
#include "editor/OctaveScope.h"
#include "editor/UiText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace tonewell
{
namespace
{
// Looks the station up by name and casts to the concrete type, since the tests need the picture
// and the two rails that the chorus panel adds. A station that is absent, or built as another kind
// of block, gives null and records a failure here.
ChorusBlock& chorusOf (test::EffectBlockRig& rig)
{
    auto* block = dynamic_cast<ChorusBlock*> (rig.view->blockFor ("CHORUS"));
    EXPECT_NE (block, nullptr);
    return *block;
}

// Joins the ids of the ticked items, each followed by a semicolon, so one string comparison checks
// both which items are ticked and how many: a single tick on id 3 gives "3;", no tick gives an
// empty string.
juce::String tickedItems (const juce::PopupMenu& menu)
{
    juce::String which;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isTicked)
            which << it.getItem().itemID << ";";
    return which;
}
} // namespace

TEST (BassStrip, BuildsOctaveRailsAndTheChorusPanel)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    EXPECT_EQ (rig.view->blockFor ("DRIVE"), nullptr);
    EXPECT_NE (dynamic_cast<ChorusBlock*> (rig.view->blockFor ("CHORUS")), nullptr);
    auto* octave = dynamic_cast<GuardBlock*> (rig.view->blockFor ("OCTAVE"));
    ASSERT_NE (octave, nullptr);
    EXPECT_FALSE (octave->getLamp().isVisible()) << "the OCTAVE lamp has no row";
    ASSERT_NE (octave->getSideRail(), nullptr);
    auto& tone = *octave->getSideRail();
    // 120.5 and 121.5 are exact halves in a float and go to the even neighbour, 120 and 122.
    // Rounding halves upwards would turn the first into 121.
    EXPECT_EQ (tone.textFor (120.5f), "120 Hz");
    EXPECT_EQ (tone.textFor (121.5f), "122 Hz");
    // On a logarithmic scale from 50 to 500 Hz the middle is the square root of 50 x 500, about
    // 158.11; a linear scale would have 275 there.
    EXPECT_NEAR (tone.proportionOf (158.11f), 0.5f, 0.001f);
    EXPECT_EQ (octave->getRail().textFor (0.25f), "25%");
    // Rail, scale and tone rail use the whole height below the header.
    EXPECT_EQ (octave->getRail().getHeight(), octave->getHeight() - 34);
    // The tone rail ends 12 px inside the block's right edge, the same margin that the panels'
    // bodies keep in the layout tests below.
    EXPECT_EQ (tone.getRight(), octave->getWidth() - 12);

    // A right-click on the OCTAVE block or on its rails opens its station menu once.
    rig.view->isBlockShowing = [] (juce::Component&) { return true; };
    // Takes one entry per menu opened. Three clicks must leave three entries, so a click answered
    // by both a rail and the block around it would show up as a fourth.
    juce::StringArray sections;
    setMenuHook ([&sections] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
        juce::PopupMenu::MenuItemIterator it (menu);
        sections.add (it.next() ? it.getItem().text : juce::String());
    });
    const auto right = juce::ModifierKeys::rightButtonModifier;
    // The list's type is spelled out because the block and its rails are different classes, from
    // which the compiler cannot deduce a common pointer type.
    for (juce::Component* c : std::initializer_list<juce::Component*> { octave, &octave->getRail(), &tone })
        c->mouseDown (test::mouseAt (*c, { 2.0f, 30.0f }, right));
    // The hook holds a reference to the local list, so it has to be taken down before that list
    // goes out of scope.
    setMenuHook (nullptr);
    EXPECT_EQ (sections.size(), 3);
}

TEST (BassStrip, ARightClickOnEachBlocksFrameOpensItsStationMenu)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    rig.view->setSize (1386, 600);
    // Answers yes for any component, so the result does not hang on whether a window is really on
    // screen.
    rig.view->isBlockShowing = [] (juce::Component&) { return true; };
    // Keeps a copy of the menu along with its callback: the hook gets the menu by reference, and
    // the test reads it after the hook has returned.
    std::vector<std::pair<juce::PopupMenu, std::function<void (int)>>> menus;
    setMenuHook ([&menus] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        menus.emplace_back (menu, std::move (callback));
    });
    // Pairs the name a station shows with the id of its on parameter. The two do not always match:
    // ENVELOPE is switched by filter_on and AMP by preamp_on, so the id cannot be derived from the
    // name.
    const std::pair<const char*, const char*> stations[] = { { "COMP", "comp_on" },     { "OCTAVE", "octave_on" }, { "ENVELOPE", "filter_on" },
                                                             { "AMP", "preamp_on" },    { "CHORUS", "chorus_on" }, { "DELAY", "delay_on" },
                                                             { "REVERB", "reverb_on" }, { "CAB IR", "cab_on" } };
    for (const auto& [station, onId] : stations)
    {
        auto* block = rig.view->blockFor (station);
        ASSERT_NE (block, nullptr) << station;
        // Emptied for each station, so that the size check counts this click's menus and index 0
        // is this station's.
        menus.clear();
        // The frame's left edge, under the header: no child there.
        block->mouseDown (test::mouseAt (*block, { 2.0f, static_cast<float> (block->getHeight() / 2) }, juce::ModifierKeys::rightButtonModifier));
        ASSERT_EQ (menus.size(), 1u) << station;
        // Its first item switches this station, and no other.
        juce::PopupMenu::MenuItemIterator it (menus[0].first);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "ON") << station;
        // Read before the choice, because the check is that the parameter crosses 0.5 in either
        // direction. The test then works for stations that start on and for those that start off.
        const float before = rig.param (onId).getValue();
        // Calls the callback with the item's id, as choosing ON in the open menu would.
        menus[0].second (it.getItem().itemID);
        EXPECT_NE (rig.param (onId).getValue() > 0.5f, before > 0.5f) << station << " switches " << onId;
    }
    setMenuHook (nullptr);
}

TEST (ChorusPicture, AStereoChainShowsTwoDotsAMonoOneAndAmountZeroSitsThemAtTheCentre)
{
    // Paints the picture into a transparent image of its own size and tests one pixel for an
    // almost opaque violet: strong blue, some red, little green. The limits on green and alpha
    // keep out white and faint strokes.
    auto violetAt = [] (ChorusPicture& picture, juce::Point<float> p) {
        juce::Image image (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        {
            // The inner scope ends the Graphics before the pixel is read, so that the drawing has
            // reached the image by then.
            juce::Graphics g (image);
            picture.paintEntireComponent (g, true);
        }
        const auto pixel = image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
        return pixel.getAlpha() > 200 && pixel.getBlue() > 200 && pixel.getRed() > 100 && pixel.getGreen() < 160;
    };
    for (const bool mono : { false, true })
    {
        test::EffectBlockRig rig (devtools::bassProduct(), mono ? juce::AudioProcessor::wrapperType_LV2 : juce::AudioProcessor::wrapperType_VST3);
        if (mono)
            rig.processor->setPlayConfigDetails (1, 1, 48000.0, 256);
        // Checks that the channel layout took effect; otherwise the expectation of one dot or two
        // below would be about the wrong layout.
        ASSERT_EQ (rig.processor->getTotalNumOutputChannels(), mono ? 1 : 2);
        rig.set ("chorus", 0.6f);
        auto& picture = chorusOf (rig).getPicture();
        picture.setSize (200, 176); // m = 140: centre (100, 70), ring radius 53, amount radius 31.8
        const juce::Point<float> c (100.0f, 70.0f);
        // The dots sit on the amount radius, the ring radius scaled by the chorus amount: 53 x 0.6
        // = 31.8 px.
        const float r = 53.0f * 0.6f;
        // With no trace yet the phase is 0: the first dot sits right of the centre, the
        // second a quarter turn on, above it.
        EXPECT_TRUE (violetAt (picture, { c.x + r + 1.5f, c.y + 1.5f })) << "mono " << mono;
        // The second dot's centre is at (100, 38.2), as y grows downwards. The probe at (101.5,
        // 39.7) reads pixel (102, 40), which is violet in stereo and must not be in mono.
        EXPECT_EQ (violetAt (picture, { c.x + 1.5f, c.y - r + 1.5f }), ! mono) << "mono " << mono << ": the second channel's dot";

        // The picture is painted again without a refresh in between, so the new amount has to
        // reach it through the paint itself or the parameter change.
        rig.set ("chorus", 0.0f);
        EXPECT_TRUE (violetAt (picture, { c.x + 2.0f, c.y + 2.0f })) << "amount 0: the dots sit at the centre";
        // The place that held the first dot at amount 0.6 must be clear again, which shows that
        // the dot moved rather than a second one being drawn at the centre.
        EXPECT_FALSE (violetAt (picture, { c.x + r + 1.5f, c.y + 1.5f }));
    }
}

TEST (ChorusBlock, LayoutTextsAndCrossoverList)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    auto& chorus = chorusOf (rig);
    chorus.setSize (256, 180); // body (12, 23, 232, 146)
    // The 232 px of the body are shared out as 46 for the mix rail, 10 gap, 120 for the picture,
    // 10 gap and 46 for the rate rail, which therefore starts at 12 + 46 + 10 + 120 + 10 = 198.
    EXPECT_EQ (chorus.getMixRail().getBounds(), juce::Rectangle<int> (12, 23, 46, 146));
    EXPECT_EQ (chorus.getRateRail().getBounds(), juce::Rectangle<int> (198, 23, 46, 146));
    EXPECT_EQ (chorus.getPicture().getBounds(), juce::Rectangle<int> (68, 23, 120, 146));

    // Slow rates carry one decimal, even a zero as in "2.0 Hz", while 10 Hz is written without
    // one.
    EXPECT_EQ (ChorusBlock::rateText (0.5f), "0.5 Hz");
    EXPECT_EQ (ChorusBlock::rateText (2.0f), "2.0 Hz");
    EXPECT_EQ (ChorusBlock::rateText (10.0f), "10 Hz");
    // The rail's ends are 0.1 Hz at the bottom and 5 Hz at the top.
    EXPECT_FLOAT_EQ (chorus.getRateRail().proportionOf (0.1f), 0.0f);
    EXPECT_FLOAT_EQ (chorus.getRateRail().proportionOf (5.0f), 1.0f);

    auto& picture = chorus.getPicture();
    rig.set ("chorus_crossover_hz", 300.0f);
    EXPECT_EQ (tickedItems (picture.buildCrossoverList()), "3;");
    // 275 Hz is a value the parameter can hold but the list does not offer. No item is ticked
    // then, not even the nearest.
    rig.set ("chorus_crossover_hz", 275.0f);
    EXPECT_EQ (tickedItems (picture.buildCrossoverList()), "");

    const auto steps = rig.settledSteps();
    // The ids pick fixed frequencies: 3 stood for 300 Hz above, and 5 is 500 Hz.
    picture.chooseCrossover (5);
    EXPECT_FLOAT_EQ (rig.value ("chorus_crossover_hz"), 500.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    // JUCE reports a menu closed without a choice as 0, so this must leave the crossover as it
    // was.
    picture.chooseCrossover (0);
    EXPECT_FLOAT_EQ (rig.value ("chorus_crossover_hz"), 500.0f);

    // A left click in the band opens the list; above it, the station menu; a right click in
    // the band, the station menu too.
    rig.view->isBlockShowing = [] (juce::Component&) { return true; };
    juce::StringArray firstItems;
    setMenuHook ([&firstItems] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
        juce::PopupMenu::MenuItemIterator it (menu);
        firstItems.add (it.next() ? it.getItem().text : juce::String());
    });
    // The crossover band lies at the foot of the picture; 10 px above the lower edge is inside it,
    // and y = 20 is well above it.
    const float bandY = static_cast<float> (picture.getHeight() - 10);
    picture.mouseDown (test::mouseAt (picture, { 20.0f, bandY }));
    picture.mouseDown (test::mouseAt (picture, { 20.0f, 20.0f }));
    picture.mouseDown (test::mouseAt (picture, { 20.0f, bandY }, juce::ModifierKeys::rightButtonModifier));
    setMenuHook (nullptr);
    ASSERT_EQ (firstItems.size(), 3);
    EXPECT_EQ (firstItems[0], "200 Hz");
    // The station menu is recognised by its first item: it differs from the crossover list's, and
    // is the same for the click above the band and the right click in it.
    EXPECT_NE (firstItems[1], "200 Hz");
    EXPECT_EQ (firstItems[2], firstItems[1]);
}

TEST (ChorusBlock, MixDragIsOneUndoStepTheTraceRunsAndTheChorusIsHeard)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    auto& chorus = chorusOf (rig);
    chorus.setSize (256, 180);
    // Takes the other two bass blocks out of the chain, so that a change in level movement can
    // come from the chorus alone.
    for (const char* id : { "octave_present", "filter_present" })
        rig.set (id, 0.0f);
    rig.set ("chorus_on", 1.0f);
    rig.set ("chorus_present", 1.0f);
    // The chorus is on but at amount 0 for the first play. This gives the baseline swing through
    // the same chain that is measured again after the drag.
    rig.set ("chorus", 0.0f);
    rig.set ("chorus_rate_hz", 2.0f);
    rig.playRmsDb (0.2f);
    const float steady = rig.levelSwingDb();

    auto& rail = chorus.getMixRail();
    const auto track = rail.trackArea();
    const auto steps = rig.settledSteps();
    // Starts at the bottom of the track, where the value is 0; x = 20 lies within the rail's 46 px
    // width.
    const juce::Point<float> from (20.0f, track.bottom());
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    rail.mouseDown (test::mouseAt (rail, from));
    // A short move of 10 px comes before the long one to the top. With two moves in the gesture, a
    // rail that recorded an undo step per move would add more than one step.
    rail.mouseDrag (test::mouseAt (rail, { 20.0f, track.bottom() - 10.0f }, mods, from));
    rail.mouseDrag (test::mouseAt (rail, { 20.0f, track.top }, mods, from));
    rail.mouseUp (test::mouseAt (rail, { 20.0f, track.top }, mods, from));
    EXPECT_FLOAT_EQ (rig.value ("chorus"), 1.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    auto& picture = chorus.getPicture();
    picture.refresh (true); // showing: the chain starts the trace
    EXPECT_TRUE (rig.processor->chorusPictureWanted.load());
    // The trace is written by the audio chain while the flag is up, so audio has to run between
    // the refresh that raises the flag and the one that reads the points.
    rig.playRmsDb (0.2f);
    picture.refresh (true);
    EXPECT_EQ (picture.getTraceCount(), 41);
    const float phase = picture.getLastPhase();
    rig.playRmsDb (0.2f, 10);
    picture.refresh (true);
    EXPECT_NE (picture.getLastPhase(), phase) << "the dot moves with the chorus";
    // A refresh while not showing takes the flag down again, which tells the chain that no picture
    // wants the trace.
    picture.refresh (false);
    EXPECT_FALSE (rig.processor->chorusPictureWanted.load());

    const float moving = rig.levelSwingDb();
    // Compared with the swing at amount 0 rather than with a fixed figure, since a steady tone may
    // already show a small swing of its own.
    EXPECT_GT (moving, steady + 1.0f) << "the chorus makes the level of a steady tone move: " << steady << " dB without, " << moving
                                      << " dB with";
}

TEST (FilterCurve, ResponseReachTextsAndGeometry)
{
    auto s = FilterCurve::defaultSettings();
    // With none of the filtered signal mixed in, the curve must be flat at 0 dB in both modes,
    // here with a cutoff of 800 Hz and test frequencies on both sides of it.
    s.mix = 0.0f;
    for (int mode : { 0, 1 })
    {
        s.bandPass = mode;
        for (double f : { 40.0, 150.0, 1000.0, 6000.0 })
            EXPECT_NEAR (FilterCurve::responseDb (s, 800.0, f, 48000.0), 0.0, 1e-6) << "mode " << mode << " at " << f << " Hz";
    }
    // With the lows kept, frequencies well below the crossover pass whatever the cutoff.
    s = FilterCurve::defaultSettings();
    s.keepLows = 1.0f;
    // 20 Hz through a cutoff of 300 Hz stays within 0.5 dB of unity.
    EXPECT_NEAR (FilterCurve::responseDb (s, 300.0, 20.0, 48000.0), 0.0, 0.5);
    s.keepLows = 0.0f;
    EXPECT_LT (FilterCurve::responseDb (s, 300.0, 4000.0, 48000.0), -20.0) << "a low-pass at 300 Hz cuts 4 kHz";

    s = FilterCurve::defaultSettings(); // "Mid" going up
    s.sensitivityDb = 6.0f;             // filter 0.5
    EXPECT_DOUBLE_EQ (FilterCurve::restingHz (s), 150.0);
    // The reach is the highest cutoff of the sweep for these settings: from rest at 150 Hz it gets
    // to about 905 Hz, short of the 3K that the range list shows for Mid.
    EXPECT_NEAR (FilterCurve::reachHz (s), 905.0, 1.0);
    s.mix = 0.0f;
    // At mix 0 there is no sweep, so the reach falls back to the resting frequency exactly.
    EXPECT_DOUBLE_EQ (FilterCurve::reachHz (s), 150.0);

    // Below 1000 the text is the plain number; from there it is in K, with a decimal when there is
    // one to show: 1500 gives "1.5K" but 3000 gives "3K".
    for (const auto& [hz, text] : { std::pair<double, const char*> { 150.0, "150" }, { 1500.0, "1.5K" }, { 3000.0, "3K" }, { 6000.0, "6K" } })
        EXPECT_EQ (FilterCurve::hzText (hz), text);
    // The rail is 2 px wider than its measured text: 44 gives 46 and 51 gives 53.
    for (const auto& [measured, width] : { std::pair<int, int> { 44, 46 }, { 45, 47 }, { 51, 53 } })
        EXPECT_EQ (FilterBlock::releaseWidthFor (measured), width);

    test::EffectBlockRig rig (devtools::bassProduct());
    auto* block = dynamic_cast<FilterBlock*> (rig.view->blockFor ("ENVELOPE"));
    ASSERT_NE (block, nullptr);
    block->setSize (256, 180); // body (12, 23, 232, 146)
    // This width comes from measured text and so can vary with the font; the expected rectangles
    // are worked out from it instead of being fixed numbers.
    const int r = block->getReleaseRail().preferredWidth;
    EXPECT_GE (r, 46);
    EXPECT_EQ (block->getMixRail().getBounds(), juce::Rectangle<int> (12, 23, 46, 146));
    // The right edge stays at 12 + 232 = 244, so a wider release rail grows to the left.
    EXPECT_EQ (block->getReleaseRail().getBounds(), juce::Rectangle<int> (244 - r, 23, r, 146));
    // The curve takes what the rails and two gaps of 10 px leave. For a release rail of 46 px that
    // is 232 - 46 - 10 - 46 - 10 = 120.
    EXPECT_EQ (block->getCurve().getBounds(), juce::Rectangle<int> (68, 23, 232 - 46 - 10 - r - 10, 146));
    EXPECT_EQ (block->getReleaseRail().textFor (250.4f), "250 ms");
    auto& curve = block->getCurve();
    // A size set by hand makes the frequency axis independent of the font, so a fixed x can be
    // expected for 1000 Hz.
    curve.setSize (200, 140);
    EXPECT_NEAR (curve.xForHz (1000.0), 120.4f, 0.05f);
}

TEST (FilterCurve, RangeListAndChoiceAsOneUndoStep)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    auto& curve = dynamic_cast<FilterBlock&> (*rig.view->blockFor ("ENVELOPE")).getCurve();
    rig.set ("filter_range", 2.0f);
    rig.set ("filter_direction", 1.0f); // "High" going down
    juce::StringArray items;
    juce::String ticked;
    // Held in a variable because the iterator refers to the menu without owning it; a temporary
    // would be gone before the loop starts.
    const auto list = curve.buildRangeList();
    for (juce::PopupMenu::MenuItemIterator it (list); it.next();)
    {
        items.add (it.getItem().text);
        if (it.getItem().isTicked)
            ticked = it.getItem().text;
    }
    EXPECT_EQ (items.joinIntoString ("|"), "Low   1.5K|Mid   3K|High   6K");
    EXPECT_EQ (ticked, "High   6K");

    const auto steps = rig.settledSteps();
    // Item ids count from 1, as 0 means no choice, while the parameter counts from 0: id 1 is Low,
    // value 0.
    curve.chooseRange (1);
    EXPECT_FLOAT_EQ (rig.value ("filter_range"), 0.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    // One past the three entries: the id is ignored and the range stays at Low.
    curve.chooseRange (4);
    EXPECT_FLOAT_EQ (rig.value ("filter_range"), 0.0f);
}

TEST (FilterCurve, TracePointsRewrittenDuringTheReadAreDropped)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    auto& curve = dynamic_cast<FilterBlock&> (*rig.view->blockFor ("ENVELOPE")).getCurve();
    // The processor hands its trace out as const. The test takes the audio thread's place as the
    // writer, and plays no audio here, so the thread below is the sole writer.
    auto& feed = const_cast<dsp::EnvelopeTrace&> (rig.processor->getEnvelopeTrace());
    curve.syncTrace (true);
    EXPECT_TRUE (rig.processor->filterCurveShown.load());
    // Relaxed order is enough, as the flag just ends the loop and passes no data; join does the
    // synchronising.
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        while (! stop.load (std::memory_order_relaxed))
            feed.write (static_cast<float> (feed.count() % 1000000)); // each point holds its number
    });
    while (feed.count() < 1000)
        std::this_thread::yield();
    // Mismatches are counted instead of asserted. An ASSERT returning from here would destroy a
    // thread that is still joinable, which ends the whole program.
    int bad = 0;
    // Goes on until both limits are met: 3000 reads, and a million points written. A fast reader
    // therefore still faces a writer that has gone round many times.
    for (int pull = 0; pull < 3000 || feed.count() < 1000000; ++pull)
    {
        curve.syncTrace (true);
        for (int i = 0; i < curve.getValidCount(); ++i)
        {
            const auto& point = curve.getTrace()[static_cast<size_t> (i)];
            // Each point's value was made from its own number, so a mismatch means the slot was
            // rewritten between reading the two. Whole numbers below a million are exact in a
            // float, which allows the plain comparison.
            if (point.cutoffHz != static_cast<float> (point.seq % 1000000))
                ++bad;
        }
    }
    stop = true;
    writer.join();
    EXPECT_EQ (bad, 0);
    curve.syncTrace (true);
    // With the writer stopped nothing can be overtaken, so the read gives the full 33 points;
    // during the race it may give fewer.
    EXPECT_EQ (curve.getValidCount(), 33);
    curve.syncTrace (false);
    EXPECT_FALSE (rig.processor->filterCurveShown.load());
}

TEST (FilterBlock, MixDragIsOneUndoStepAndTheFilterIsHeard)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    auto& block = dynamic_cast<FilterBlock&> (*rig.view->blockFor ("ENVELOPE"));
    block.setSize (256, 180);
    for (const char* id : { "octave_present", "chorus_present" })
        rig.set (id, 0.0f);
    rig.set ("filter_on", 1.0f);
    rig.set ("filter_present", 1.0f);
    // Without this, the lows would pass around the filter and its effect on the tone could be too
    // small to measure.
    rig.set ("filter_keep_lows", 0.0f);
    rig.set ("filter", 0.0f);
    const float dry = rig.playRmsDb (0.3f);

    auto& curve = block.getCurve();
    // Raises the flag before the filtered play, as the chain writes cutoff points while the curve
    // is shown.
    curve.syncTrace (true);
    const auto before = rig.processor->getEnvelopeTrace().count();
    auto& rail = block.getMixRail();
    const auto track = rail.trackArea();
    const auto steps = rig.settledSteps();
    const juce::Point<float> from (20.0f, track.bottom());
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    rail.mouseDown (test::mouseAt (rail, from));
    rail.mouseDrag (test::mouseAt (rail, { 20.0f, track.bottom() - 10.0f }, mods, from));
    rail.mouseDrag (test::mouseAt (rail, { 20.0f, track.top }, mods, from));
    rail.mouseUp (test::mouseAt (rail, { 20.0f, track.top }, mods, from));
    EXPECT_FLOAT_EQ (rig.value ("filter"), 1.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    const float wet = rig.playRmsDb (0.3f);
    // The absolute difference is used because the test asks for an audible change and not for a
    // direction.
    EXPECT_GT (std::abs (wet - dry), 1.0f) << "dry " << dry << " dB, filtered " << wet << " dB";
    EXPECT_GT (rig.processor->getEnvelopeTrace().count(), before + 100) << "the chain traces the cutoff while the picture shows";
    curve.syncTrace (true);
    EXPECT_EQ (curve.getValidCount(), 33);
}

namespace
{
// The scope is the body component of the OCTAVE block, so it takes two casts: one to the block
// type, one from the body to the scope.
OctaveScope& scopeOf (test::EffectBlockRig& rig)
{
    auto* octave = dynamic_cast<GuardBlock*> (rig.view->blockFor ("OCTAVE"));
    EXPECT_NE (octave, nullptr);
    auto* scope = dynamic_cast<OctaveScope*> (octave->getBody());
    EXPECT_NE (scope, nullptr);
    return *scope;
}
} // namespace

TEST (OctaveScope, NoteNames)
{
    struct Case
    {
        double hz;
        const char* name;
    };
    // The names follow equal temperament, with C starting each octave. 82.4 Hz is 29 semitones
    // below A4, which is E2; 8.176 Hz is 69 below, which is C-1. Black keys are written as sharps.
    for (const auto& c : { Case { 82.4, "E2" }, Case { 41.2, "E1" }, Case { 440.0, "A4" }, Case { 27.5, "A0" }, Case { 8.176, "C-1" },
                           Case { 466.16, "A#4" } })
        EXPECT_EQ (OctaveScope::noteName (c.hz, 440.0), c.name) << c.hz;
    // The second argument is the pitch taken as A4.
    EXPECT_EQ (OctaveScope::noteName (432.0, 432.0), "A4");
}

TEST (OctaveScope, LocksOnTheOctaveVoiceAndFallsBackOnSilence)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    auto& scope = scopeOf (rig);
    auto& feed = const_cast<dsp::OctaveScopeFeed&> (rig.processor->getOctaveScopeFeed());
    feed.prepare (48000.0); // kept at 6 kHz
    const double fs = feed.rate();
    // No audio runs in this test, so the flags that tell the scope the octave is active and
    // tracking are set by hand.
    rig.processor->octaveActive = true;
    rig.processor->octaveTracking = true;
    // A held low E (41.2 Hz) and its octave below, 2 s.
    const double twoPi = juce::MathConstants<double>::twoPi;
    // Writes go straight into the reduced stream at 6 kHz, so 12000 pairs make 2 s. The phase
    // offset of 1.0 keeps the lower voice's zero crossings away from those of the note.
    for (int i = 0; i < 12000; ++i)
        feed.write (0.5f * static_cast<float> (std::sin (twoPi * 41.2 * i / fs)), 0.3f * static_cast<float> (std::sin (twoPi * 20.6 * i / fs + 1.0)));
    scope.pull();
    ASSERT_TRUE (scope.isLocked());
    // The lock is on the voice at 20.6 Hz, whose period is 6000 / 20.6 = 291.3 samples; the note
    // reported is the one an octave above it.
    EXPECT_NEAR (scope.getNoteHz(), 41.2, 0.1);
    EXPECT_NEAR (scope.getPeriod(), fs / 20.6, 0.5);
    // The window spans two periods of the lower voice, about 582.5 samples.
    EXPECT_NEAR (scope.getWindowLength(), 2.0 * fs / 20.6, 1.0);
    // The crossing stands a sixteenth of the window in from the left, about 36 samples, so a
    // little of the wave shows before it.
    EXPECT_NEAR (scope.getWindowStart(), scope.getCrossing() - scope.getWindowLength() / 16.0, 1e-9);
    EXPECT_LE (scope.getWindowStart() + scope.getWindowLength(), scope.getCount() - 1);
    EXPECT_EQ (OctaveScope::noteName (scope.getNoteHz(), 440.0) + ">" + OctaveScope::noteName (scope.getNoteHz() / 2.0, 440.0), "E1>E0");
    const double remembered = scope.getWindowLength();

    // Silence: unlocked, the newest samples over the remembered window; the peak decays.
    for (int i = 0; i < 16384; ++i)
        feed.write (0.0f, 0.0f);
    // The 16384 zeros fill the longest stretch the scope copies, so nothing of the tone is left to
    // lock on. The peak is read before the pull because the pull changes it.
    const float peak = scope.getDisplayPeak();
    scope.pull();
    EXPECT_FALSE (scope.isLocked());
    EXPECT_DOUBLE_EQ (scope.getWindowLength(), remembered);
    EXPECT_DOUBLE_EQ (scope.getWindowStart(), scope.getCount() - 1 - remembered);
    // One pull without signal lowers the peak to 0.8 of its value, a gradual fall instead of a
    // jump to zero.
    EXPECT_FLOAT_EQ (scope.getDisplayPeak(), peak * 0.8f);

    // Nothing is pulled while the octave block is inactive.
    rig.processor->octaveActive = false;
    // 0.9 is louder than either tone above, so a pull that took it in would show in the peak.
    feed.write (0.9f, 0.9f);
    scope.pull();
    EXPECT_FLOAT_EQ (scope.getDisplayPeak(), peak * 0.8f);
}

TEST (OctaveScope, SamplesOverwrittenDuringTheCopyAreDropped)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    auto& scope = scopeOf (rig);
    auto& feed = const_cast<dsp::OctaveScopeFeed&> (rig.processor->getOctaveScopeFeed());
    rig.processor->octaveActive = true;
    // The writer pushes long blocks as the chain does, so it spends most of its time inside a
    // reservation: a copy that ends while a block is half written must drop what it may hold,
    // whether the two threads share one core or run side by side.
    feed.prepare (48000.0); // keeps every 8th sample
    // Has to match the feed's reduction from 48 kHz to 6 kHz, as the writer puts its numbers on
    // the samples that are kept.
    constexpr int step = 8;
    constexpr int kept = 4096;
    std::vector<float> input (static_cast<size_t> (kept * step)), output (input.size());
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        while (! stop.load (std::memory_order_relaxed))
        {
            // The count of samples published so far is the number of the next one. It stays valid
            // up to the push because this thread is the only writer.
            const std::uint32_t start = feed.publishedCount();
            for (int k = 0; k < kept; ++k) // every kept sample holds its own number
                input[static_cast<size_t> (k * step)] = static_cast<float> ((start + static_cast<std::uint32_t> (k)) % 100000);
            feed.push (input.data(), output.data(), kept * step);
        }
    });
    // More than the 16384 samples of a full copy, so that a shorter copy later means the writer
    // overtook it and not that the feed was still filling.
    while (feed.publishedCount() < 20000)
        std::this_thread::yield();
    int breaks = 0;
    int shortened = 0;
    // Runs on until a copy was seen overtaken: on a loaded machine the two threads may take
    // turns on one core, and a turn may end between two blocks rather than inside one.
    const auto runOn = [&] (int pull) {
        const auto published = feed.publishedCount();
        // The first two conditions ask for 300 pulls and two million samples. The last one waits
        // for an overtaken copy, but gives up at 200 million so that the loop ends in any case.
        return pull < 300 || published < 2000000 || (shortened == 0 && published < 200000000);
    };
    for (int pull = 0; runOn (pull); ++pull)
    {
        scope.pull();
        const auto& d = scope.getDrySamples();
        shortened += scope.getCount() < 16384 ? 1 : 0;
        for (int i = 1; i < scope.getCount(); ++i)
        {
            const float step = d[static_cast<size_t> (i)] - d[static_cast<size_t> (i - 1)];
            // Neighbours differ by 1, or by -99999 where the numbering wraps from 99999 to 0. Any
            // other step means samples from different passes were mixed.
            if (step != 1.0f && step != -99999.0f)
                ++breaks;
        }
    }
    stop = true;
    // The writer uses locals of this test by reference, so it must have ended before they go out
    // of scope.
    writer.join();
    EXPECT_EQ (breaks, 0) << "a copied stretch holds consecutive samples only";
    EXPECT_GT (shortened, 0) << "the writer overtook some copies";
}

TEST (OctaveBlock, MixDragIsOneUndoStepTheOctaveIsHeardAndTheScopeLocks)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    auto& octave = dynamic_cast<GuardBlock&> (*rig.view->blockFor ("OCTAVE"));
    for (const char* id : { "filter_present", "chorus_present" })
        rig.set (id, 0.0f);
    rig.set ("octave_on", 1.0f);
    rig.set ("octave_present", 1.0f);
    rig.set ("octave", 0.0f);
    const float half = test::EffectBlockRig::toneHz / 2.0f;
    rig.playRmsDb (0.3f);
    // The octave's level is taken relative to the note's own, so a change in overall loudness
    // cancels out.
    const float without = rig.toneDb (half) - rig.toneDb (test::EffectBlockRig::toneHz);

    auto& rail = octave.getRail();
    const auto track = rail.trackArea();
    const auto steps = rig.settledSteps();
    const juce::Point<float> from (20.0f, track.bottom());
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    rail.mouseDown (test::mouseAt (rail, from));
    rail.mouseDrag (test::mouseAt (rail, { 20.0f, track.bottom() - 10.0f }, mods, from));
    rail.mouseDrag (test::mouseAt (rail, { 20.0f, track.top }, mods, from));
    rail.mouseUp (test::mouseAt (rail, { 20.0f, track.top }, mods, from));
    EXPECT_FLOAT_EQ (rig.value ("octave"), 1.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    auto& scope = scopeOf (rig);
    // Comes before the second play: the flag it raises makes the chain feed the scope, and the
    // pull further down needs that audio.
    scope.refresh (true);
    EXPECT_TRUE (rig.processor->octaveScopeShown.load());
    rig.playRmsDb (0.3f);
    const float with = rig.toneDb (half) - rig.toneDb (test::EffectBlockRig::toneHz);
    EXPECT_GT (with, without + 20.0f) << "the octave below against the note: " << without << " dB without, " << with << " dB with";

    scope.pull();
    EXPECT_TRUE (scope.isLocked());
    EXPECT_NEAR (scope.getNoteHz(), test::EffectBlockRig::toneHz, 2.0);
    scope.refresh (false);
    EXPECT_FALSE (rig.processor->octaveScopeShown.load());
}

TEST (BassStrip, FeedsForThePicturesAllocateNothingOnTheAudioThread)
{
    test::EffectBlockRig rig (devtools::bassProduct());
    for (const char* id : { "octave", "filter", "chorus" })
        rig.set (id, 0.6f);
    for (const char* id : { "octave_on", "filter_on", "chorus_on", "octave_present", "filter_present", "chorus_present", "comp_present" })
        rig.set (id, 1.0f);
    // Sets the flags the pictures would raise, so the chain writes its feeds with no picture
    // refreshed.
    rig.processor->octaveScopeShown = true;
    rig.processor->filterCurveShown = true;
    rig.processor->chorusPictureWanted = true;
    rig.processor->compGraphShown = true;
    rig.playRmsDb (0.3f, 20); // prepares; first touches
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    size_t counts = 0;
    for (int block = 0; block < 100; ++block)
    {
        // The buffer is processed in place and must be filled again for each block. Counting
        // samples through block * 256 + i keeps the sine continuous across blocks.
        for (int i = 0; i < 256; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.3f * std::sin (0.03f * static_cast<float> (block * 256 + i)));
        // Created after the buffer is filled and read right after processBlock, so the count
        // covers the audio call and not the test's own work.
        test::AllocationCounter counter;
        rig.processor->processBlock (buffer, midi);
        counts += counter.allocations();
    }
    // Where the counter is not active, a count of zero would prove nothing, so the check is left
    // out.
    if (test::AllocationCounter::isActive())
    {
        EXPECT_EQ (counts, 0u);
    }
    // Shows that the feeds were really written; with idle feeds, zero allocations would say
    // nothing about them.
    EXPECT_GT (rig.processor->getOctaveScopeFeed().publishedCount(), 0u);
    EXPECT_GT (rig.processor->getEnvelopeTrace().count(), 0u);
    EXPECT_GT (rig.processor->getChorusTrace().count(), 0u);
}
} // namespace tonewell
