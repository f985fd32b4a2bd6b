// The per-stage load breakdown over a report filled by hand.
#include "ChromeTestSupport.h"

#include "panels/LoadBreakdown.h"
#include "processor/AmpProcessor.h"

#include <gtest/gtest.h>

namespace tonewell
{
namespace
{
// The expected paint colours: warm for a worst value above 100 and for overruns, muted for a worst
// value that is not above it, accent for the bar of the total.
const juce::Colour breakdownWarm { 0xffff8a3du };
const juce::Colour accent { 0xff9778ffu };
const juce::Colour breakdownMuted { 0xff6f6b86u };

Product withFlags (bool comp, bool drive, bool phaser)
{
    Product p = rigProduct();
    p.hasComp = comp;
    p.hasDrive = drive;
    p.hasPhaser = phaser;
    return p;
}

// Fills every slot: mean 1.5 x slot, worst 3 x slot, history ramps.
void fillReport (DspReport& r)
{
    // A different value in each slot shows when a row reads the wrong one: slot 6 gets a mean of 9
    // and a worst of 18. Slot 0 gets zeros, so a test that needs a total sets it afterwards.
    for (int s = 0; s < DspReport::slotCount; ++s)
    {
        r.mean[static_cast<size_t> (s)].store (1.5f * static_cast<float> (s));
        r.worst[static_cast<size_t> (s)].store (3.0f * static_cast<float> (s));
    }
    for (int i = 0; i < DspReport::historyLength; ++i)
        r.history[static_cast<size_t> (i)].store (static_cast<float> (i % 200));
    r.historyIndex.store (17);
    r.overruns.store (3);
}

// The vertical position of a shown stage's row, as the panel lays its rows out.
int rowTop (int shownIndex)
{
    // 98 px lie above the first row, then 22 px per row, so row 1 starts at 120. The index counts
    // the rows shown, not the report's slots, which differ once a stage is left out.
    return 24 + 4 + 64 + 6 + 22 * shownIndex;
}
} // namespace

TEST (LoadBreakdown, StagesAndHeightFollowTheProduct)
{
    struct Case
    {
        Product product;
        int stages;
        int height;
    };
    Product bass = devtools::bassProduct();
    bass.hasDrive = true;
    bass.hasPhaser = true;
    // A row is 22 px and the fixed part 164, so 10 stages give 220 + 164 = 384. The bass has its
    // drive flag set, which must not add a row.
    const Case cases[] = {
        { withFlags (false, false, false), 10, 384 },
        { withFlags (true, true, true), 13, 450 },
        { withFlags (true, true, false), 12, 428 },
        { bass, 14, 472 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (LoadBreakdown::shownStageCount (c.product), c.stages);
        EXPECT_EQ (LoadBreakdown::width, 360);
        EXPECT_EQ (LoadBreakdown::rowHeight * c.stages + LoadBreakdown::fixedHeight, c.height);
    }
    EXPECT_FALSE (LoadBreakdown::stageShown (bass, DspReport::drive)) << "bass products never list DRIVE";
    EXPECT_TRUE (LoadBreakdown::stageShown (bass, DspReport::chorus));
    EXPECT_FALSE (LoadBreakdown::stageShown (withFlags (true, true, true), DspReport::chorus));

    AmpProcessor processor (test::namedProduct ("Breakdown Size Bass", true));
    LoadBreakdown panel (processor);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 360, 472));
}

TEST (LoadBreakdown, ReportTextIsExact)
{
    AmpProcessor processor (rigProduct());
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    auto& mode = *processor.getParameterTree().getParameter ("stereo_mode");
    // setValueNotifyingHost takes 0 to 1, so the plain value 2 is converted first; it is the mode
    // the header prints as STEREO SPACE.
    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f));
    fillReport (processor.getDspReport());
    // Means print with one decimal and worst values as whole numbers, so 140.6 must come out as
    // 141%.
    processor.getDspReport().mean[0].store (12.3f);
    processor.getDspReport().worst[0].store (140.6f);

    LoadBreakdown panel (processor);
    // The jump from COMP at 4.5 to DRIVE at 9.0 shows that slots 4 and 5 belong to stages this
    // product leaves out; their values are skipped, and the later rows keep their own.
    const juce::String expected = "Tonewell DSP report  |  48.0 kHz  |  block 256  |  STEREO SPACE\n"
                                  "STAGE        MEAN    WORST\n"
                                  "TOTAL       12.3%     141%\n"
                                  "TUNER        1.5%       3%\n"
                                  "GATE         3.0%       6%\n"
                                  "COMP         4.5%       9%\n"
                                  "DRIVE        9.0%      18%\n"
                                  "AMP         10.5%      21%\n"
                                  "AMP EQ      12.0%      24%\n"
                                  "DELAY       16.5%      33%\n"
                                  "REVERB      18.0%      36%\n"
                                  "CAB         19.5%      39%\n"
                                  "LIMIT       21.0%      42%\n"
                                  "OUT         22.5%      45%\n"
                                  "OVERRUNS 3";
    EXPECT_EQ (panel.reportText(), expected);

    juce::String copied;
    // The copy goes to a local string, so the test needs no system clipboard. The click at x = 138
    // lands in the copy button, to the right of the reset button.
    panel.copyText = [&copied] (const juce::String& text) { copied = text; };
    panel.mouseDown (test::mouseAt (panel, { 98.0f + 40.0f, static_cast<float> (panel.getHeight() - 20) }));
    EXPECT_EQ (copied, expected);
    // 24 ticks for 1.6 s means 15 timer calls a second; how long the label shows depends on that
    // rate.
    EXPECT_EQ (panel.copyTicksLeft(), 24);
    for (int i = 0; i < 24; ++i)
        panel.timerCallback();
    EXPECT_EQ (panel.copyTicksLeft(), 0) << "COPIED for 1.6 s, then COPY again";
}

// Stages that run both channels of a stereo chain carry the mark, in the panel and the copy.
TEST (LoadBreakdown, StereoStagesAreMarked)
{
    AmpProcessor bass (test::namedProduct ("Breakdown Stereo Bass", true));
    // The chain's channel count is read after prepareToPlay. The assertion stops the test if the
    // chain is not stereo, as the marks would then mean nothing.
    bass.prepareToPlay (48000.0, 256);
    ASSERT_EQ (bass.chainChannels(), 2);
    LoadBreakdown panel (bass);
    EXPECT_EQ (panel.stageName (DspReport::chorus), "CHORUS x2");
    EXPECT_EQ (panel.stageName (DspReport::cab), "CAB x2");
    EXPECT_EQ (panel.stageName (DspReport::limit), "LIMIT x2");
    EXPECT_EQ (panel.stageName (DspReport::delay), "DELAY");
    EXPECT_TRUE (panel.reportText().contains ("\nCHORUS x2 "));

    AmpProcessor guitar (rigProduct());
    auto& mode = *guitar.getParameterTree().getParameter ("stereo_mode");
    mode.setValueNotifyingHost (mode.convertTo0to1 (0.0f));
    guitar.prepareToPlay (48000.0, 256);
    LoadBreakdown mono (guitar);
    EXPECT_EQ (mono.stageName (DspReport::cab), "CAB") << "a mono chain has no mark";
}

TEST (LoadBreakdown, ResetClearsPeaksButNotMeans)
{
    AmpProcessor processor (rigProduct());
    auto& r = processor.getDspReport();
    fillReport (r);
    LoadBreakdown panel (processor);
    const float y = static_cast<float> (panel.getHeight() - 20);

    panel.mouseDown (test::mouseAt (panel, { 94.0f, y })); // the gap between the buttons
    EXPECT_EQ (r.overruns.load(), 3u);

    panel.mouseDown (test::mouseAt (panel, { 20.0f, y }));
    for (int s = 0; s < DspReport::slotCount; ++s)
    {
        EXPECT_EQ (r.worst[static_cast<size_t> (s)].load(), 0.0f);
        EXPECT_EQ (r.mean[static_cast<size_t> (s)].load(), 1.5f * static_cast<float> (s)) << "means stay";
    }
    for (const auto& h : r.history)
        EXPECT_EQ (h.load(), 0.0f);
    EXPECT_EQ (r.overruns.load(), 0u);
    EXPECT_EQ (r.historyIndex.load(), 17u) << "the graph keeps its place";
}

// What the rows, the overrun line and the bars look like for the report's values.
TEST (LoadBreakdown, RowsPaintTheirThresholds)
{
    AmpProcessor processor (rigProduct());
    auto& r = processor.getDspReport();
    LoadBreakdown panel (processor);
    const int w = panel.getWidth();
    const int iw = w - 24;
    const juce::Rectangle<int> totalWorst (12 + iw - 58, rowTop (0), 58, 22);
    const juce::Rectangle<int> tunerWorst (12 + iw - 58, rowTop (1), 58, 22);
    // The panel is 360 wide, so iw is 336 and the track 336 - 96 - 58 - 52 - 12 = 118. The bar
    // runs from 114 to 232, and the probe at 228 sits just inside its end, where only a full bar
    // has colour.
    const int trackWidth = iw - 96 - 58 - 52 - 12;
    const juce::Rectangle<int> totalBarEnd (12 + 96 + 6 + trackWidth - 4, rowTop (0) + 9, 3, 4);
    const juce::Rectangle<int> tunerBarStart (12 + 96 + 6 + 1, rowTop (1) + 9, 3, 4);
    const int rows = LoadBreakdown::shownStageCount (processor.getProduct());
    // rowTop of the row count is the first pixel below the last row, so the line follows however
    // many stages the product shows.
    const juce::Rectangle<int> overrunLine (12, rowTop (rows), iw, 26);

    // 100.4 rounds to 100% in text, yet it must turn warm while 100.0 must not: the limit is
    // strict and tests the unrounded value.
    r.worst[0].store (100.4f);
    r.worst[1].store (100.0f);
    r.mean[0].store (120.0f);
    r.mean[1].store (-5.0f);
    r.overruns.store (0);
    auto image = test::paintedImage (panel);
    EXPECT_TRUE (test::near (test::strongestPixel (image, totalWorst), breakdownWarm)) << "100.4 turns warm";
    EXPECT_TRUE (test::near (test::strongestPixel (image, tunerWorst), breakdownMuted)) << "exactly 100 stays muted";
    EXPECT_TRUE (test::near (test::strongestPixel (image, totalBarEnd), accent, 12)) << "a mean of 120 fills the whole bar";
    EXPECT_FALSE (test::near (test::strongestPixel (image, tunerBarStart), breakdownWarm, 40)) << "a negative mean draws no fill";
    EXPECT_FALSE (test::near (test::strongestPixel (image, overrunLine), breakdownWarm)) << "no overruns: dim";

    r.overruns.store (3);
    image = test::paintedImage (panel);
    EXPECT_TRUE (test::near (test::strongestPixel (image, overrunLine), breakdownWarm)) << "overruns are drawn in warm";
    EXPECT_GT (test::strongestPixel (image, overrunLine.withX (12 + 140).withWidth (iw - 140)).getAlpha(), 0)
        << "and followed by the drops warning";

    // The processor and its report are still alive here, so the blank panel comes from detach
    // itself and not from missing data.
    panel.detach();
    EXPECT_EQ (test::strongestPixel (test::paintedImage (panel), panel.getLocalBounds()).getAlpha(), 0) << "a detached panel is blank";
}
} // namespace tonewell
