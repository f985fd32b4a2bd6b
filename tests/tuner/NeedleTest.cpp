#include "NeedleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace tonewell;
using namespace tonewell::tuner;
using tonewell::test::NeedleRun;
using tonewell::test::SignalBuilder;
using tonewell::test::PluckedString;

TEST (Needle, PluckedStringsReadTheirDetuning)
{
    struct Case
    {
        double rate;
        int note;
        double cents;
    };
    const Case cases[] = { { 48000, 40, -23 }, { 48000, 45, 7 }, { 48000, 57, 0 }, { 48000, 64, 12 },
                           { 44100, 50, -4 },  { 44100, 76, 30 }, { 96000, 43, 18 }, { 96000, 59, -45 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, note " << c.note << ", " << c.cents << " cents");
        PluckedString s;
        s.fundamentalHz = test::detunedNoteHz (c.note, c.cents);
        s.inharmonicity = 0.0;
        s.level = 0.2;
        s.startSec = 0.1;
        SignalBuilder signal (c.rate, 0.9);
        signal.pluck (s).noise (1e-4);

        NeedleRun run (c.rate);
        int measured = 0;
        run.play (signal.samples(), [&] (double t, const PitchTracker::Measurement& m) {
            if (t < 0.5)
                return;
            ++measured;
            EXPECT_NEAR (m.pitchHz, s.fundamentalHz, s.fundamentalHz * 2e-4);
            EXPECT_NEAR (run.tracker->cents, c.cents, 0.2);
        });
        EXPECT_GT (measured, 10);
        EXPECT_NEAR (12.0 * std::log2 (run.tracker->frequencyHz / 440.0) + 69.0, c.note + c.cents / 100.0, 0.01);
    }
}

// Every open string of a standard guitar (E2..E4) and bass (E1..G2) tuning, plucked with a
// little stiffness under noise at -60 dBFS, settles within half a cent of its pitch.
TEST (Needle, EveryStandardOpenStringSettlesWithinHalfACent)
{
    const int strings[] = { 28, 33, 38, 43, 40, 45, 50, 55, 59, 64 };
    double worst = 0.0;
    for (double rate : { 44100.0, 48000.0 })
        for (int note : strings)
            for (double cents : { -8.0, 5.0 })
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, note " << note << ", " << cents << " cents");
                PluckedString s;
                s.fundamentalHz = test::detunedNoteHz (note, cents);
                s.inharmonicity = 2e-6;
                s.level = 0.2;
                s.decayPerSecond = 1.5;
                s.startSec = 0.1;
                SignalBuilder signal (rate, 1.2);
                signal.pluck (s).noise (1e-3 / std::sqrt (2.0));

                NeedleRun run (rate);
                int settled = 0;
                run.play (signal.samples(), [&] (double t, const PitchTracker::Measurement&) {
                    if (t < 0.7)
                        return;
                    ++settled;
                    const double error = std::abs (run.tracker->cents - cents);
                    worst = std::max (worst, error);
                    EXPECT_LT (error, 0.5);
                });
                EXPECT_GT (settled, 5);
            }
    RecordProperty ("worst_cents", std::to_string (worst));
    std::printf ("needle: worst error over the open strings %.3f cents\n", worst);
}

// A stiff string's upper partials are sharp: the period the needle finds leans towards
// them, more so for low strings with many partials below the 1500 Hz band edge.
TEST (Needle, StiffStringsReadSlightlySharp)
{
    for (int note : { 40, 52, 64 })
    {
        PluckedString s;
        s.fundamentalHz = test::detunedNoteHz (note, 0.0);
        s.inharmonicity = 1e-4;
        s.level = 0.2;
        SignalBuilder signal (48000, 0.8);
        signal.pluck (s).noise (1e-4);
        NeedleRun run (48000);
        run.play (signal.samples(), [] (double, const PitchTracker::Measurement&) {});
        EXPECT_GT (run.tracker->cents, 0.0f) << note;
        EXPECT_LT (run.tracker->cents, 3.5f) << note;
    }
}

TEST (Needle, GateHoldsThePitchFor700Ms)
{
    const double rate = 48000;
    SignalBuilder signal (rate, 2.0);
    signal.sine (110.0, 0.1);
    auto& x = const_cast<std::vector<float>&> (signal.samples());
    for (size_t i = (size_t) (0.8 * rate); i < x.size(); ++i)
        x[i] *= 1e-4f; // below the -60 dB gate from 0.8 s on

    NeedleRun run (rate);
    double lastPitch = 0.0, firstZero = 0.0;
    run.play (signal.samples(), [&] (double t, const PitchTracker::Measurement& m) {
        if (m.pitchHz > 0.0)
            lastPitch = t;
        else if (t > 0.8 && firstZero == 0.0 && run.tracker->frequencyHz == 0.0f)
            firstZero = t;
    });
    // The newest 0.256 s of decimated input decide: once the loud part has left it, no
    // pitch; the display holds the last one for 700 ms more.
    EXPECT_GT (lastPitch, 0.8);
    EXPECT_LT (lastPitch, 0.8 + 0.256);
    EXPECT_GE (firstZero - lastPitch, 0.7);
    EXPECT_LT (firstZero - lastPitch, 0.7 + 0.031);
}

TEST (Needle, MedianAndSmoothing)
{
    PitchTracker t;
    t.setup (48000);
    t.settings (40, -60, 440);
    uint32_t now = 1000;
    for (int i = 0; i < 3; ++i, now += 30)
        t.publish (110.0, now);
    EXPECT_FLOAT_EQ (t.frequencyHz, 110.0f);
    EXPECT_NEAR (t.cents, 0.0f, 1e-4);

    // A jump within the same note: the median needs three new values to follow, and the
    // cents move 30 % of the way per tick.
    const double up = 110.0 * std::pow (2.0, 10.0 / 1200.0);
    t.publish (up, now += 30);
    EXPECT_FLOAT_EQ (t.frequencyHz, 110.0f);
    t.publish (up, now += 30);
    EXPECT_FLOAT_EQ (t.frequencyHz, 110.0f);
    t.publish (up, now += 30);
    EXPECT_FLOAT_EQ (t.frequencyHz, (float) up);
    EXPECT_NEAR (t.cents, 3.0f, 0.01f);

    // No pitch: held for up to 700 ms, then cleared (cents keep their value).
    t.publish (0.0, now + 700);
    EXPECT_FLOAT_EQ (t.frequencyHz, (float) up);
    t.publish (0.0, now + 701);
    EXPECT_FLOAT_EQ (t.frequencyHz, 0.0f);

    // A pause of 101 ms or more starts a new note: the cents jump.
    t.publish (110.0, now += 1000);
    t.publish (up, now += 101);
    EXPECT_NEAR (t.cents, 10.0f, 1e-3);
}

TEST (Needle, SetupAndSettings)
{
    PitchTracker t;
    const double rates[][2] = { { 48000, 4 }, { 44100, 4 }, { 96000, 8 }, { 22050, 2 }, { 4000, 1 } };
    for (auto [rate, decimation] : rates)
    {
        t.setup (rate);
        EXPECT_EQ (t.decimation, (int) decimation) << rate;
        EXPECT_EQ (t.preparedRate, rate);
    }
    t.settings (10.0, -60, 0);
    EXPECT_EQ (t.lowHz, 20.0);
    EXPECT_EQ (t.referenceHz, 440.0f);
    t.settings (500.0, -50, 432);
    EXPECT_EQ (t.lowHz, 400.0);
    EXPECT_NEAR (t.gateAmp, std::pow (10.0, -2.5), 1e-12);
    EXPECT_EQ (t.referenceHz, 432.0f);

    // Unprepared, or nothing written yet: no pitch and no level.
    PitchTracker idle;
    tonewell::TunerRing ring;
    EXPECT_EQ (idle.measure (ring).level, -1.0);
    t.setup (48000);
    EXPECT_EQ (t.measure (ring).level, -1.0);
}

// The normalised autocorrelation is worked out four lags at a time; every lag must hold
// exactly the value of its own running sum over the mean-free decimated samples.
TEST (Needle, AutocorrelationIsTheOneLagSumForEveryLag)
{
    const double rate = 48000.0;
    PluckedString s;
    s.fundamentalHz = test::detunedNoteHz (40, 7.0);
    s.level = 0.2;
    SignalBuilder signal (rate, 1.0);
    signal.pluck (s).noise (1e-3);

    NeedleRun run (rate);
    TunerRing& ring = *run.ring;
    ring.write (signal.samples().data(), (int) signal.samples().size());
    const auto m = run.tracker->measure (ring);
    ASSERT_GT (m.pitchHz, 0.0);

    const auto& t = *run.tracker;
    const int n = (int) t.decimated.size();
    ASSERT_GE ((int) signal.samples().size() / t.decimation, n) << "the decimated buffer must be full";
    const int maxLag = std::min (n / 2, (int) std::floor (rate / t.decimation / t.lowHz));
    ASSERT_GT (maxLag, 100);
    int differing = 0;
    for (int lag = 1; lag <= maxLag; ++lag)
    {
        double r = 0.0;
        for (int j = 0; j + lag < n; ++j)
            r += (double) t.decimated[(size_t) j] * t.decimated[(size_t) (j + lag)];
        r *= 2.0;
        const double e = t.energyPrefix[(size_t) (n - lag)] + t.energyPrefix[(size_t) n] - t.energyPrefix[(size_t) lag];
        const auto expected = (float) (e > 1e-12 ? r / e : 0.0);
        differing += std::memcmp (&expected, &t.nsdf[(size_t) lag], sizeof (float)) == 0 ? 0 : 1;
    }
    EXPECT_EQ (differing, 0);
}
