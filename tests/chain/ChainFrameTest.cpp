/*
 * Checks the bookkeeping around the effects: cross-fades between a station's processed and
 * unprocessed signal, the table that describes the stations, the channel counts for the front and
 * back of the chain, and the load meter. A StationMix keeps its position from piece to piece;
 * advance moves it and returns the ramp of that piece, which at and blend then read, so advance
 * has to come before blend. The load report likewise builds up state over its update calls. No
 * state is shared between tests.
 */
#include "chain/DspReport.h"
#include "chain/StationMix.h"
#include "chain/StationTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tw = tonewell;

TEST (StationMix, FifteenMillisecondLinearFadeWithTheStatedRampMath)
{
    tw::StationMix mix;
    mix.setRate (48000.0);
    mix.current = 1.0f;

    // 15 ms at 48 kHz = 720 samples: a 512-sample piece ramps all the way, then 208 more.
    auto first = mix.advance (0.0f, 512);
    EXPECT_TRUE (first.ramping);
    EXPECT_EQ (first.samples, 512);
    EXPECT_NEAR (mix.current, 1.0f - 512.0f / 720.0f, 1e-5f);
    EXPECT_FLOAT_EQ (first.at (0), 1.0f);
    EXPECT_NEAR (first.at (256), 1.0f - 256.0f / 720.0f, 1e-5f);

    // The rest of the way takes 720 - 512 = 208 samples, so the ramp ends inside this piece.
    // Reading past that end, as at (300) does, gives the target, and current has to land on it
    // exactly so that the next call no longer ramps.
    auto second = mix.advance (0.0f, 512);
    EXPECT_EQ (second.samples, 208);
    EXPECT_EQ (mix.current, 0.0f);
    EXPECT_EQ (second.at (300), 0.0f);

    auto held = mix.advance (0.0f, 512);
    EXPECT_FALSE (held.ramping);
    EXPECT_EQ (held.samples, 0);
}

TEST (StationMix, EmptyPieceCountsAsRampingButHolds)
{
    tw::StationMix mix;
    mix.setRate (48000.0);
    mix.current = 0.25f;
    auto r = mix.advance (1.0f, 0);
    EXPECT_TRUE (r.ramping);
    EXPECT_EQ (mix.current, 0.25f);
}

TEST (StationMix, BlendHasNoStepLargerThanTheSignalAllows)
{
    // Switching a stage that inverts a full-scale sine must glide, not jump.
    tw::StationMix mix;
    mix.setRate (48000.0);
    std::vector<float> wet (64), dry (64);
    float previous = 0.0f, worstStep = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 64; ++i)
        {
            dry[static_cast<size_t> (i)] = std::sin (0.01f * static_cast<float> (block * 64 + i));
            wet[static_cast<size_t> (i)] = -dry[static_cast<size_t> (i)];
        }
        auto r = mix.advance (0.0f, 64);
        tw::StationMix::blend (wet.data(), dry.data(), 64, r);
        for (float v : wet)
        {
            // The sine itself moves at most 0.01 per sample. Going from inverted to plain swings
            // the gain by 2 over 720 samples, which adds about 0.0028, so a proper glide stays
            // near 0.013 while a hard switch could step by almost 2. previous is carried across
            // blocks, so a jump at a block border counts too.
            worstStep = std::max (worstStep, std::fabs (v - previous));
            previous = v;
        }
    }
    EXPECT_LT (worstStep, 0.02f);
}

TEST (StationTable, TitlesParametersAndActivity)
{
    const auto& t = tw::stationTable();
    EXPECT_STREQ (t[0].title, "IN");
    EXPECT_STREQ (t[7].title, "AMP");
    EXPECT_STREQ (t[7].onParameter, "preamp_on");
    EXPECT_STREQ (t[12].title, "CAB IR");
    EXPECT_STREQ (t[10].presentParameter, "delay_present");
    EXPECT_EQ (t[14].onParameter, nullptr);

    // Only the device panels are drawn warm, and each measured station's load slot
    // carries its own name (CAB IR's slot is "CAB"; AMP has a second slot for its EQ).
    for (int i = 0; i < tw::stationCount; ++i)
    {
        const auto& row = t[static_cast<size_t> (i)];
        EXPECT_EQ (row.deviceStyle, i == 7 || i == 12) << row.title;
        if (row.reportSlot == tw::noReportSlot)
            continue;
        // rfind limited to position 0 matches only at the start, so the label must be a prefix of
        // the title: "CAB" fits "CAB IR".
        EXPECT_EQ (std::string (row.title).rfind (tw::DspReport::label (row.reportSlot), 0), 0u) << row.title;
    }
    EXPECT_EQ (t[0].reportSlot, tw::noReportSlot);
    EXPECT_STREQ (tw::DspReport::label (t[7].extraReportSlot), "AMP EQ");
    EXPECT_EQ (t[2].extraReportSlot, tw::noReportSlot);

    const float on = 1.0f, off = 0.0f, half = 0.5f;
    // A null parameter counts as on, which suits a row such as 14 that has no onParameter. A value
    // of exactly 0.5 is still off.
    EXPECT_TRUE (tw::stationActive<float> (nullptr, nullptr));
    EXPECT_TRUE (tw::stationActive (&on, &on));
    EXPECT_FALSE (tw::stationActive (&half, &on));
    EXPECT_FALSE (tw::stationActive (&on, &off));
}

TEST (ChannelWidths, ByStereoModeAndProductKind)
{
    struct Case
    {
        int channels;
        bool bass;
        int bassWidth;
        int mode;
        int front, back;
    };
    // Modes outside 0 to 2 act like the nearest end: -3 gives the widths of mode 0, 9 those of
    // mode 2. The bass rows keep a front of 1 even in mode 1 and take the back from bassWidth,
    // limited by the channels there are: one channel with bassWidth 2 still gives 1.
    const Case cases[] = {
        { 2, false, 0, 0, 1, 1 },  { 2, false, 0, 1, 2, 2 }, { 2, false, 0, 2, 1, 2 }, { 0, false, 0, 2, 0, 0 },
        { 2, false, 0, -3, 1, 1 }, { 2, false, 0, 9, 1, 2 }, { 2, true, 2, 1, 1, 2 },  { 2, true, 1, 1, 1, 1 },
        { 1, true, 2, 0, 1, 1 },   { 4, true, 2, 0, 1, 2 },
    };
    for (const auto& c : cases)
    {
        const auto w = tw::channelWidths (c.channels, c.bass, c.bassWidth, c.mode);
        EXPECT_EQ (w.front, c.front) << c.channels << " " << c.bass << " " << c.mode;
        EXPECT_EQ (w.back, c.back) << c.channels << " " << c.bass << " " << c.mode;
    }
}

TEST (DspReport, HistoryAdvancesEveryWindowAndOverrunsCount)
{
    tw::DspReport report;
    std::array<double, tw::DspReport::slotCount> nanos {};
    nanos[tw::DspReport::total] = 5.0e6; // half of the 10 ms budget of 480 samples at 48 kHz
    nanos[tw::DspReport::amp] = 1.0e6;

    for (int call = 1; call <= 8; ++call)
    {
        report.update (nanos, 480, 48000.0);
        // A window is four calls, so the index reads 0 for calls 1 to 3, 1 from call 4 and 2 at
        // call 8. By then history[1] holds a finished window.
        EXPECT_EQ (report.historyIndex.load(), static_cast<std::uint32_t> (call / 4)) << call;
    }
    EXPECT_NEAR (report.history[1].load(), 50.0f, 1e-3f);
    EXPECT_NEAR (report.worst[tw::DspReport::amp].load(), 10.0f, 1e-3f);
    EXPECT_GT (report.mean[tw::DspReport::amp].load(), 0.0f);
    EXPECT_EQ (report.overruns.load(), 0u);

    // 20 ms of work against a 10 ms budget is one overrun. With a rate of 0 there is no budget to
    // compare with, so the same times count nothing.
    nanos[tw::DspReport::total] = 2.0e7;
    report.update (nanos, 480, 48000.0);
    EXPECT_EQ (report.overruns.load(), 1u);

    tw::DspReport untouched;
    untouched.update (nanos, 480, 0.0);
    EXPECT_EQ (untouched.overruns.load(), 0u);
    EXPECT_STREQ (tw::DspReport::label (8), "AMP EQ");
}
