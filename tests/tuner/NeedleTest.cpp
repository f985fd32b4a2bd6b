#include "NeedleRun.h"

#include "tuner/LagSums.h"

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

// The low-pass starts late in the ring, early enough to have forgotten where it started:
// the decimated block must still be, float for float, the one from filtering the whole
// ring from its oldest sample, at every rate, also when a full-scale start ends just
// before the kept samples and only a faint tone or digital silence follows.
TEST (Needle, DecimatedBlockIsTheWholeRingFiltered)
{
    struct Case
    {
        double rate;
        const char* signal;
    };
    const Case cases[] = { { 48000, "pluck" },   { 44100, "pluck" },  { 96000, "pluck" }, { 22050, "pluck" },
                           { 48000, "burst" },   { 96000, "burst" },  { 48000, "silence after" },
                           { 192000, "pluck" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.signal);
        const std::string kind (c.signal);
        NeedleRun run (c.rate);
        // The loud part ends 300 samples before the first sample the decimated block keeps.
        const int decimation = run.tracker->decimation;
        const int firstKept = (std::max (0, TunerRing::size / decimation - 3072) + 1) * decimation - 1;
        const auto loudUntil = (size_t) std::max (0, firstKept - 300);
        std::vector<float> x ((size_t) TunerRing::size);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / c.rate;
            const double tone = std::sin (2.0 * M_PI * 110.0 * t) + 0.3 * std::sin (2.0 * M_PI * 331.0 * t);
            if (kind == "pluck")
                x[i] = (float) (0.4 * std::exp (-3.0 * t) * tone + 1e-4 * std::sin (0.37 * (double) i * i));
            else if (i < loudUntil)
                x[i] = (i / 7) % 2 == 0 ? 1.0f : -1.0f; // a full-scale square: the filter rings hardest
            else
                x[i] = kind == "burst" ? (float) (1e-5 * tone) : 0.0f;
        }
        run.ring->write (x.data(), (int) x.size());
        run.tracker->measure (*run.ring);
        const auto& t = *run.tracker;

        BiquadState state[2];
        std::vector<float> reference;
        for (int i = 0; i < TunerRing::size; ++i)
        {
            const double y = state[1].process (t.lowpass[1], state[0].process (t.lowpass[0], x[(size_t) i]));
            if ((i + 1) % t.decimation == 0)
                reference.push_back ((float) y);
        }
        if (reference.size() > 3072)
            reference.erase (reference.begin(), reference.end() - 3072);
        double sum = 0.0;
        for (float v : reference)
            sum += v;
        const auto mean = (float) (sum / (double) reference.size());
        // Equal as numbers: a ringing that has died out leaves -0 where a quiet start leaves +0.
        int differing = 0;
        for (size_t i = 0; i < reference.size(); ++i)
            differing += reference[i] - mean == t.decimated[i] ? 0 : 1;
        EXPECT_EQ (differing, 0);
    }
}

// A tick with no new block in the ring measures what the last one did; a new block, a
// setting that changes the search, a new rate or another ring is measured afresh.
TEST (Needle, UnchangedRingGivesTheLastMeasurement)
{
    const double rate = 48000.0;
    SignalBuilder signal (rate, 1.0);
    signal.sine (110.0, 0.2);
    NeedleRun run (rate);
    auto& t = *run.tracker;
    run.ring->write (signal.samples().data(), 40000);
    const auto first = t.measure (*run.ring);
    ASSERT_NEAR (first.pitchHz, 110.0, 0.05);
    const auto again = t.measure (*run.ring);
    EXPECT_EQ (again.pitchHz, first.pitchHz);
    EXPECT_EQ (again.level, first.level);

    t.settings (40.0, -10.0, 440.0); // the sine (-17 dBFS) is now below the floor
    EXPECT_EQ (t.measure (*run.ring).pitchHz, 0.0);
    t.settings (200.0, -60.0, 440.0); // lowest pitch above the tone: no period this long
    EXPECT_NE (t.measure (*run.ring).pitchHz, first.pitchHz);
    t.settings (40.0, -60.0, 440.0);
    EXPECT_EQ (t.measure (*run.ring).pitchHz, first.pitchHz);

    std::vector<float> quiet (4800, 0.0f);
    run.ring->write (quiet.data(), (int) quiet.size());
    EXPECT_EQ (t.measure (*run.ring).level, 0.0) << "the newest 100 ms are silent";

    TunerRing other; // the same number of blocks, other samples
    other.write (signal.samples().data(), 40000);
    other.write (signal.samples().data(), 4800);
    ASSERT_EQ (other.sequenceCount(), run.ring->sequenceCount());
    EXPECT_GT (t.measure (other).level, 0.1);

    t.setup (rate);
    EXPECT_GT (t.measure (other).level, 0.1);
}

// Every way of working out the lag sums gives, bit for bit, the plain one-lag-at-a-time sum:
// whole and partial blocks, lags reaching past the end, short inputs.
TEST (Needle, LagSumsAreThePlainSumsEveryWay)
{
    std::vector<double> x (3072);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (double) (float) (std::sin (0.013 * (double) i * (double) i) * 0.3 + 1e-3 * std::cos (7.1 * (double) i));
    struct Case
    {
        int n, first, count;
    };
    const Case cases[] = { { 3072, 1, 300 }, { 3072, 253, 57 }, { 3072, 1, 1536 }, { 40, 1, 60 }, { 3072, 3060, 20 }, { 17, 0, 5 } };
    for (auto kernel : { LagKernel::plain, LagKernel::sse2, LagKernel::avx, LagKernel::avx512 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "kernel " << (int) kernel << ", n " << c.n << ", lags " << c.first << " + " << c.count);
            std::vector<double> out ((size_t) c.count, -1.0);
            if (! lagSumsWith (kernel, x.data(), c.n, c.first, c.count, out.data()))
                continue; // not on this processor
            int differing = 0;
            for (int k = 0; k < c.count; ++k)
            {
                const int lag = c.first + k;
                double r = 0.0;
                for (int j = 0; j + lag < c.n; ++j)
                    r += x[(size_t) j] * x[(size_t) (j + lag)];
                differing += std::memcmp (&r, &out[(size_t) k], sizeof r) == 0 ? 0 : 1;
            }
            EXPECT_EQ (differing, 0);
        }
}
