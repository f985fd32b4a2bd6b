/*
 * Checks an equaliser cascade and a rolling sample tap against known numbers. The cascade is
 * prepared for a rate, given a design and then run in place on blocks; its gain is read either
 * from the design through magnitudeAt or by playing a sine and measuring its level, and the two
 * have to agree. Because filter states live on between blocks, further tests play on through rate
 * changes, moving settings and non-finite input. The tap tests write counting numbers, so a copied
 * value tells which sample it was.
 */
#include "chain/EqCascade.h"
#include "chain/RollingSpectrumTapT.h"

#include "AllocationCounter.h"
#include "CoreStationsSignals.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace
{
using tonewell::dsp::EqCascade;
using tonewell::dsp::EqSettings;
using namespace tonewell::test;

// Returns a fresh cascade by value, so each caller plays through filter states that no earlier
// signal has touched.
EqCascade designedAt (double rate, const EqSettings& s)
{
    EqCascade eq;
    eq.prepare (rate, 2);
    eq.design (s, true);
    return eq;
}

double designDb (const EqCascade& eq, double hz)
{
    return toDb (eq.magnitudeAt (hz));
}

// Level in dB of a steady sine through the running cascade.
double measuredDb (double rate, const EqSettings& s, double hz)
{
    EqCascade eq = designedAt (rate, s);
    // Skips the filter's onset: at least 0.1 s, or ten periods where those last longer. At 1000 Hz
    // and 48 kHz that is 4800 samples; at 25 Hz it is 0.4 s, or 19200.
    const int settle = static_cast<int> (std::max (0.1, 10.0 / hz) * rate);
    // Thirty whole periods, so the measurement does not end in the middle of a cycle when the
    // period is a whole number of samples: 1440 samples at 1000 Hz and 48 kHz.
    const int window = static_cast<int> (30.0 / hz * rate);
    auto x = sine (hz, rate, settle + window, 0.25);
    inPieces (x, 480, [&] (float* data, int n) { eq.process (&data, 1, n); });
    return toDb (amplitudeAt (x, settle, settle + window, hz, rate) / 0.25);
}

TEST (AmpEq, FlatSettingsPassTheSignalBitExact)
{
    EqCascade eq = designedAt (48000.0, EqSettings {});
    // Default settings must leave the sections switched off, not merely at 0 dB, because filter
    // arithmetic could round samples and the vectors below are compared without tolerance.
    for (int s = 0; s < EqCascade::sectionCount; ++s)
        EXPECT_FALSE (eq.sectionOn (s)) << s;
    auto x = sine (440.0, 48000.0, 2048);
    const auto dry = x;
    float* data = x.data();
    eq.process (&data, 1, 2048);
    EXPECT_EQ (x, dry);
}

TEST (AmpEq, ShelvesAndBellsMatchTheirPrototypes)
{
    EqSettings low;
    low.loDb = 6.0;
    low.loHz = 100.0;
    const auto lowShelf = designedAt (48000.0, low);
    EXPECT_NEAR (designDb (lowShelf, 1.0), 6.0, 0.01);
    // A shelf's frequency is the point of half its gain in dB, here 3 of 6; the full 6 dB is
    // reached only well below it.
    EXPECT_NEAR (designDb (lowShelf, 100.0), 3.0, 0.02);
    EXPECT_NEAR (designDb (lowShelf, 23990.0), 0.0, 0.01);

    EqSettings high;
    high.hiDb = 6.0;
    high.hiHz = 8000.0;
    const auto highShelf = designedAt (48000.0, high);
    EXPECT_NEAR (designDb (highShelf, 8000.0), 2.99, 0.02);
    // 23990 Hz is only about three times the corner, so the shelf is still 0.08 dB short of its
    // full 6 dB even this close to half the rate.
    EXPECT_NEAR (designDb (highShelf, 23990.0), 5.92, 0.02);
    EXPECT_NEAR (designDb (highShelf, 1.0), 0.0, 0.01);

    for (double db : { 6.0, -6.0 })
    {
        EqSettings bell;
        bell.b1Db = db;
        bell.b1Hz = 1000.0;
        bell.b1Q = 1.0;
        const auto eq = designedAt (48000.0, bell);
        EXPECT_NEAR (designDb (eq, 1000.0), db, 1e-6);
        // At Q 1 a 6 dB bell has 2.83 dB left an octave from its centre. Scaling by db / 6 gives
        // -2.83 for the cut, so boost and cut must mirror each other, as must the octaves below
        // and above.
        EXPECT_NEAR (designDb (eq, 500.0), db / 6.0 * 2.83, 0.02);
        EXPECT_NEAR (designDb (eq, 2000.0), db / 6.0 * 2.83, 0.02);
        EXPECT_NEAR (designDb (eq, 0.5), 0.0, 1e-3);
    }
}

// One row of the parameter table: the settings to play at a rate, and the level in dB that a sine
// of hz must come out with.
struct BandCase
{
    double rate;
    EqSettings settings;
    double hz;
    double expectedDb;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BandCase; without it a failing case would be printed as raw bytes.
void PrintTo (const BandCase& c, std::ostream* os)
{
    *os << c.expectedDb << " dB at " << c.hz << " Hz, rate " << c.rate;
}

// Builds settings with a single bell. Any band other than 1 or 2 means the third, which also has
// an on switch that must be set or the bell stays silent. The comma expressions keep each branch a
// single statement without braces.
EqSettings bell (int band, double db, double hz, double q)
{
    EqSettings s;
    if (band == 1)
        s.b1Db = db, s.b1Hz = hz, s.b1Q = q;
    else if (band == 2)
        s.b2Db = db, s.b2Hz = hz, s.b2Q = q;
    else
        s.b3On = true, s.b3Db = db, s.b3Hz = hz, s.b3Q = q;
    return s;
}

EqSettings shelf (bool lowShelf, double db, double hz)
{
    // Each conditional below yields the field itself and not a copy, so the assignment writes into
    // s.
    EqSettings s;
    (lowShelf ? s.loDb : s.hiDb) = db;
    (lowShelf ? s.loHz : s.hiHz) = hz;
    return s;
}

class AmpEqBands : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (AmpEqBands, SineThroughTheCascadeHasTheBandGain)
{
    const auto& c = GetParam();
    EXPECT_NEAR (measuredDb (c.rate, c.settings, c.hz), c.expectedDb, 0.03);
    // The running cascade agrees with its own design everywhere, not only at the centre.
    const auto eq = designedAt (c.rate, c.settings);
    for (double f : { 0.5 * c.hz, 1.7 * c.hz })
    {
        // Leaves out probes close to half the rate or beyond it. The 30000 Hz case at 96 kHz would
        // probe 51000 Hz, above the limit of 43200, while the 12000 Hz case at 48 kHz still probes
        // 20400.
        if (f < 0.45 * c.rate)
        {
            EXPECT_NEAR (measuredDb (c.rate, c.settings, f), designDb (eq, f), 0.03) << f << " Hz";
        }
    }
}

// Bells are probed at their centre, where the whole gain is due. Shelves are probed either at
// their corner, where half is due, or far inside the shelf, such as 20 Hz for a 300 Hz low shelf,
// where all of it is.
INSTANTIATE_TEST_SUITE_P (
    TableOfSettings, AmpEqBands,
    ::testing::Values (BandCase { 48000.0, bell (1, 6.0, 1000.0, 1.0), 1000.0, 6.0 },
                       BandCase { 44100.0, bell (1, -12.0, 400.0, 2.0), 400.0, -12.0 },
                       BandCase { 96000.0, bell (2, 15.0, 2500.0, 0.3), 2500.0, 15.0 },
                       BandCase { 48000.0, bell (2, -15.0, 12000.0, 6.0), 12000.0, -15.0 },
                       BandCase { 44100.0, bell (3, 9.0, 3000.0, 8.0), 3000.0, 9.0 },
                       BandCase { 96000.0, bell (3, -9.0, 150.0, 18.0), 150.0, -9.0 },
                       BandCase { 48000.0, shelf (true, 6.0, 100.0), 100.0, 3.0 },
                       BandCase { 44100.0, shelf (true, -10.0, 300.0), 20.0, -10.0 },
                       BandCase { 96000.0, shelf (false, 12.0, 4000.0), 30000.0, 12.0 },
                       BandCase { 48000.0, shelf (false, 6.0, 8000.0), 8000.0, 2.99 }));

TEST (AmpEq, TwelveDecibelCutsAreThreeDecibelsDownAtTheirCorner)
{
    for (double corner : { 20.0, 80.0, 1000.0, 5000.0, 12000.0, 20000.0 })
    {
        EqSettings s;
        s.hpfOn = true;
        s.hpfHz = corner;
        // -3.0103 dB is half the power, 10 * log10 (0.5). The slope is left at its default in both
        // halves of this test.
        EXPECT_NEAR (designDb (designedAt (48000.0, s), corner), -3.0103, 0.01) << corner;
        // Starting again from defaults drops the high-pass, so the low-pass is measured alone.
        s = EqSettings {};
        s.lpfOn = true;
        s.lpfHz = corner;
        EXPECT_NEAR (designDb (designedAt (48000.0, s), corner), -3.0103, 0.01) << corner;
    }
}

TEST (AmpEq, CutSlopesFallAtTheirRate)
{
    const double rate = 48000.0;
    for (int slope : { 6, 12, 18, 24, 48 })
    {
        EqSettings s;
        s.hpfOn = true;
        s.hpfHz = 400.0;
        s.hpfSlope = slope;
        // Both probes lie at least three octaves below the 400 Hz corner, where the fall per
        // octave has almost settled. For slope 6 the levels follow 1 / (1 + 64) and 1 / (1 + 256)
        // in power, which differ by 5.97 dB.
        const double octave = measuredDb (rate, s, 50.0) - measuredDb (rate, s, 25.0);
        EXPECT_NEAR (octave, slope, 0.05 * slope) << "high-pass " << slope;
        EXPECT_NEAR (measuredDb (rate, s, 6400.0), 0.0, 0.05) << "high-pass " << slope;

        s = EqSettings {};
        s.lpfOn = true;
        s.lpfHz = 500.0;
        s.lpfSlope = slope;
        const double lpOctave = measuredDb (rate, s, 2000.0) - measuredDb (rate, s, 4000.0);
        // The tolerance is wider than for the high-pass because the lower probe is only two
        // octaves above the corner: slope 6 gives about 5.8 dB there, against an allowance of
        // 0.48.
        EXPECT_NEAR (lpOctave, slope, 0.08 * slope) << "low-pass " << slope;
        EXPECT_NEAR (measuredDb (rate, s, 40.0), 0.0, 0.05) << "low-pass " << slope;
    }
}

TEST (AmpEq, OddSlopesAndCornersAreLimited)
{
    EqSettings s;
    s.hpfOn = true;
    // 36 is not among the slopes on offer and falls back to 12, which needs one section; so
    // section 1 has to stay off.
    s.hpfSlope = 36;
    EqSettings twelve = s;
    twelve.hpfSlope = 12;
    EXPECT_EQ (designedAt (48000.0, s).coefficients (0).b0, designedAt (48000.0, twelve).coefficients (0).b0);
    EXPECT_FALSE (designedAt (48000.0, s).sectionOn (1));

    // Corners below 10 Hz are raised to 10. Exact equality is fair here because a limited corner
    // goes through the same arithmetic as one given at the limit.
    s.hpfHz = 5.0;
    twelve.hpfHz = 10.0;
    EXPECT_EQ (designedAt (48000.0, s).coefficients (0).a1, designedAt (48000.0, twelve).coefficients (0).a1);

    EqSettings lp;
    lp.lpfOn = true;
    lp.lpfHz = 30000.0;
    EqSettings atLimit = lp;
    // The upper limit is 0.49 of the rate: 0.49 * 48000 = 23520. The low-pass is read from section
    // 4, since the high-pass sections come before it.
    atLimit.lpfHz = 23520.0;
    EXPECT_EQ (designedAt (48000.0, lp).coefficients (4).b0, designedAt (48000.0, atLimit).coefficients (4).b0);

    EXPECT_EQ (EqSettings::slopeFromChoice (0.0f), 6);
    EXPECT_EQ (EqSettings::slopeFromChoice (2.5f), 18); // ties to even
    // A choice is an index into the slopes 6, 12, 18, 24 and 48, rounded and then held between 0
    // and 4, so 9 ends on the last and -3 on the first.
    EXPECT_EQ (EqSettings::slopeFromChoice (9.0f), 48);
    EXPECT_EQ (EqSettings::slopeFromChoice (-3.0f), 6);
}

TEST (AmpEq, SettingsCompareFieldByField)
{
    EqSettings a, b;
    EXPECT_TRUE (EqSettings::equals (a, b));
    b.b3Db = 3.0; // bell 3 is off, but the record still differs
    EXPECT_FALSE (EqSettings::equals (a, b));
    b = a;
    b.loHz = std::nan ("");
    // NaN differs from itself, so settings that hold one do not even equal themselves. Code that
    // designs only on a difference, as the random test below does, would then design every time.
    EXPECT_FALSE (EqSettings::equals (b, b));
}

TEST (AmpEq, PrepareRedesignsForTheNewRateWithClearedStates)
{
    EqSettings s;
    s.b1Db = 9.0;
    s.b1Hz = 1000.0;
    EqCascade eq;
    eq.prepare (44100.0, 1);
    eq.design (s, false);
    auto x = sine (1000.0, 44100.0, 4410, 0.5);
    float* data = x.data();
    eq.process (&data, 1, 4410);

    // Three channels are asked for and two are kept. The settings must outlive prepare, and the
    // bell must still sit at 1000 Hz, which the coefficients for 44.1 kHz would not give at 96
    // kHz.
    eq.prepare (96000.0, 3);
    EXPECT_EQ (eq.channels(), 2);
    EXPECT_TRUE (EqSettings::equals (eq.settings(), s));
    EXPECT_NEAR (designDb (eq, 1000.0), 9.0, 1e-6);
    std::vector<float> silence (64, 0.0f);
    data = silence.data();
    eq.process (&data, 1, 64);
    // Anything left in the states from the sine would ring into this silence, so exact zeros prove
    // that prepare cleared them.
    EXPECT_EQ (silence, std::vector<float> (64, 0.0f));
}

// Samples right after an inaccessible page, so that a read before them ends the test.
class GuardedSamples
{
public:
    // Maps one page for the guard plus the samples rounded up to whole pages. For 500 floats and
    // 4096-byte pages, 2000 bytes become one page, 8192 bytes in all. Only reads before the
    // samples are caught: the rest of the last page stays readable.
    explicit GuardedSamples (size_t count)
    {
        const size_t page = (size_t) sysconf (_SC_PAGESIZE);
        bytes = page + (count * sizeof (float) + page - 1) / page * page;
        base = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE (base, MAP_FAILED);
        // Takes away all access to the first page only, so samples[-1] already faults while
        // samples[0] is the first byte of the next page.
        mprotect (base, page, PROT_NONE);
        samples = reinterpret_cast<float*> (static_cast<char*> (base) + page);
    }
    ~GuardedSamples() { munmap (base, bytes); }
    // The destructor unmaps the pages, so a copy would unmap them a second time.
    GuardedSamples (const GuardedSamples&) = delete;
    GuardedSamples& operator= (const GuardedSamples&) = delete;

    float* samples = nullptr;

private:
    void* base = nullptr;
    size_t bytes = 0;
};

// A host that goes down in rate (192 to 48 kHz) re-prepares a cascade whose input history
// was written far past the new, shorter history: playing on reads only the block it hears.
TEST (AmpEq, PrepareAtALowerRateAfterPlayingAtAHigherOne)
{
    EqSettings s;
    s.b1Db = 9.0;
    s.b1Hz = 1000.0;
    EqCascade eq;
    eq.prepare (192000.0, 1);
    eq.design (s, false);
    auto high = sine (1000.0, 192000.0, 11000, 0.25);
    inPieces (high, 500, [&] (float* data, int n) { eq.process (&data, 1, n); });

    eq.prepare (48000.0, 1);
    const auto x = sine (1000.0, 48000.0, 9600, 0.25);
    // The same guarded block is played each time, so its start is always next to the closed page
    // and a read back into older input would hit it.
    const GuardedSamples block (500);
    std::vector<float> y;
    for (size_t done = 0; done < x.size(); done += 500)
    {
        std::copy (x.begin() + (long) done, x.begin() + (long) done + 500, block.samples);
        float* data = block.samples;
        eq.process (&data, 1, 500);
        y.insert (y.end(), block.samples, block.samples + 500);
    }
    for (const float v : y)
        ASSERT_TRUE (std::isfinite (v));
    // Measures the second half only, 100 whole periods long, when the bell has settled at its 9
    // dB.
    EXPECT_NEAR (toDb (amplitudeAt (y, 4800, 9600, 1000.0, 48000.0) / 0.25), 9.0, 0.5);
}

TEST (AmpEq, MovingSettingsDoNotClick)
{
    const double rate = 48000.0;
    EqCascade eq;
    eq.prepare (rate, 2);
    auto x = sine (800.0, rate, 48000, 0.1);
    int done = 0;
    inPieces (x, 64, [&] (float* data, int n) {
        EqSettings s;
        // The gain climbs from -15 towards +15 dB over one second, in 750 steps of 0.04 dB, with a
        // new design before each piece of 64 samples.
        s.b1Db = -15.0 + 30.0 * done / 48000.0;
        s.b1Hz = 800.0;
        s.hiDb = s.b1Db;
        eq.design (s, false);
        eq.process (&data, 1, n);
        done += n;
    });
    // A 800 Hz sine of 0.1 at +15 dB moves at most 0.1 * 5.62 * 2 pi 800 / 48000 per sample.
    EXPECT_LT (maxStep (x), 0.1f * 5.63f * 0.105f * 1.15f);
}

// The largest output any bounded input can draw from the cascade's current design: the sum
// of its impulse response's magnitudes.
double worstCaseGain (const EqCascade& eq)
{
    // Works on a copy, so the impulse does not disturb the states of the cascade that is being
    // played.
    EqCascade rest = eq;
    rest.design (eq.settings(), true);
    // One second at the 48 kHz of the test that calls this; a response that rings longer is cut
    // off there.
    std::vector<float> response (48000, 0.0f);
    response[0] = 1.0f;
    float* data = response.data();
    rest.process (&data, 1, static_cast<int> (response.size()));
    double sum = 0.0;
    for (const float v : response)
        sum += std::fabs (v);
    return sum;
}

// Every setting moved at random between pieces, with jumps and the ends of every range, on
// a full-scale input: the output never leaves what the designs in play can give.
TEST (AmpEq, RandomAutomationStaysWithinTheDesignsGain)
{
    const double rate = 48000.0;
    const int piece = 256;
    EqCascade eq;
    eq.prepare (rate, 1);
    EqSettings s;
    eq.design (s, true);

    std::mt19937 rng (20251217u);
    // True once in oneIn draws on average.
    const auto chance = [&rng] (int oneIn) { return std::uniform_int_distribution<int> (1, oneIn) (rng) == 1; };
    // Gives each end of the range and the standard value one draw in five, and a value in between
    // the other two, so the extremes come up often.
    const auto pick = [&rng] (double low, double high, double standard) {
        switch (std::uniform_int_distribution<int> (0, 4) (rng))
        {
            case 0: return low;
            case 1: return high;
            case 2: return standard;
            default: return std::uniform_real_distribution<double> (low, high) (rng);
        }
    };
    const int slopes[] = { 6, 12, 18, 24, 48 };

    double phase = 0.0;
    // Holds the gains of the last eight designs, not pieces, since it moves on only when a design
    // is made. Earlier designs count because the states still carry what they built up. It starts
    // at 1.0, the gain of a flat cascade.
    std::vector<double> recentGains (8, 1.0);
    double worstRatio = 0.0;
    for (int p = 0; p < 8 * 48000 / piece; ++p)
    {
        // One piece in 60 moves all the settings together; otherwise each moves one time in 25 on
        // its own.
        const bool jump = chance (60);
        const auto moves = [&] { return jump || chance (25); };
        if (moves()) s.hpfOn = chance (2);
        // The low end, 0 Hz, lies under the 10 Hz limit on purpose of range: the design has to
        // cope with it.
        if (moves()) s.hpfHz = pick (0.0, 1000.0, 80.0);
        if (moves()) s.hpfSlope = slopes[std::uniform_int_distribution<int> (0, 4) (rng)];
        if (moves()) s.loDb = pick (-15.0, 15.0, 0.0);
        if (moves()) s.loHz = pick (30.0, 500.0, 100.0);
        if (moves()) s.b1Db = pick (-15.0, 15.0, 0.0);
        if (moves()) s.b1Hz = pick (60.0, 3000.0, 400.0);
        if (moves()) s.b1Q = pick (0.3, 6.0, 1.0);
        if (moves()) s.b2Db = pick (-15.0, 15.0, 0.0);
        if (moves()) s.b2Hz = pick (300.0, 12000.0, 2500.0);
        if (moves()) s.b2Q = pick (0.3, 6.0, 1.0);
        if (moves()) s.b3On = chance (2);
        if (moves()) s.b3Db = pick (-15.0, 15.0, 0.0);
        if (moves()) s.b3Hz = pick (100.0, 12000.0, 3000.0);
        if (moves()) s.b3Q = pick (1.0, 18.0, 8.0);
        if (moves()) s.hiDb = pick (-15.0, 15.0, 0.0);
        if (moves()) s.hiHz = pick (1500.0, 16000.0, 8000.0);
        if (moves()) s.lpfOn = chance (2);
        if (moves()) s.lpfHz = pick (1200.0, 20000.0, 10000.0);
        if (moves()) s.lpfSlope = slopes[std::uniform_int_distribution<int> (0, 4) (rng)];
        // A draw can return the value already set, and a design is made only when something really
        // differs.
        if (! EqSettings::equals (s, eq.settings()))
        {
            eq.design (s, false);
            recentGains.erase (recentGains.begin());
            recentGains.push_back (worstCaseGain (eq));
        }

        // A sine gliding over the whole range, square bursts at full scale.
        std::vector<float> x (static_cast<size_t> (piece));
        for (int i = 0; i < piece; ++i)
        {
            const int t = p * piece + i;
            // Glides from 40 towards 8000 Hz in four seconds, then starts over; halfway it is at
            // 40 * sqrt (200), about 566 Hz. Adding up the phase keeps the sine unbroken when the
            // frequency drops back.
            phase += 2.0 * pi * 40.0 * std::pow (200.0, std::fmod (t / (4.0 * rate), 1.0)) / rate;
            const double v = std::sin (phase);
            // Every third tenth of a second is square, for example samples 9600 to 14399.
            x[static_cast<size_t> (i)] = static_cast<float> ((t / 4800) % 3 == 2 ? (v >= 0.0 ? 1.0 : -1.0) : v);
        }
        float* data = x.data();
        eq.process (&data, 1, piece);
        float peak = 0.0f;
        for (const float v : x)
        {
            ASSERT_TRUE (std::isfinite (v)) << "piece " << p;
            peak = std::max (peak, std::fabs (v));
        }
        // Compares with the largest of the recent gains, as a loud earlier design may still be
        // ringing out after a quieter one took over. The final limit of 12 dB allows about four
        // times that gain.
        worstRatio = std::max (worstRatio, peak / *std::max_element (recentGains.begin(), recentGains.end()));
    }
    // Moves that keep the states leave a little transient; before, far moves rang 30 to
    // 57 dB above the designs.
    EXPECT_LT (20.0 * std::log10 (worstRatio), 12.0);
}

TEST (AmpEq, NonFiniteSettingsOrSamplesNeverReachLaterPieces)
{
    EqSettings s;
    s.b1Db = std::nan ("");
    s.b2Db = 6.0;
    s.b2Hz = std::numeric_limits<double>::infinity();
    s.loDb = 4.0;
    auto eq = designedAt (48000.0, s);
    // A bell whose gain is NaN is switched off rather than designed, so no NaN gets into the
    // coefficients.
    EXPECT_FALSE (eq.sectionOn (EqCascade::firstBellSection));

    auto x = sine (300.0, 48000.0, 4800);
    x[10] = std::numeric_limits<float>::quiet_NaN();
    inPieces (x, 480, [&] (float* d, int n) { eq.process (&d, 1, n); });
    // The piece that holds the NaN is left out of the check; from sample 480 on, nothing may
    // remain of it.
    EXPECT_TRUE (allFiniteAndNormal (std::vector<float> (x.begin() + 480, x.end())));

    // Silence afterwards: the states are flushed each piece, so the tail ends in exact
    // zeros; under the chain's flush-to-zero mode it never holds a denormal.
    ScopedFlushToZero flushToZero;
    std::vector<float> silence (48000, 0.0f);
    inPieces (silence, 480, [&] (float* d, int n) { eq.process (&d, 1, n); });
    EXPECT_TRUE (allFiniteAndNormal (silence));
    EXPECT_TRUE (std::all_of (silence.end() - 4800, silence.end(), [] (float v) { return v == 0.0f; }));
}

TEST (AmpEq, DesignAndProcessAllocateNothing)
{
    EqCascade eq;
    eq.prepare (48000.0, 2);
    auto x = sine (440.0, 48000.0, 512);
    auto y = x;
    float* channels[] = { x.data(), y.data() };
    EqSettings s;
    s.hpfOn = s.lpfOn = s.b3On = true;
    s.hpfSlope = 48;
    s.loDb = s.b1Db = s.b2Db = s.b3Db = s.hiDb = 3.0;

    // Counting starts once the buffers exist and prepare has run, so only design and process are
    // covered, with both cuts and all the bands at work on two channels.
    tonewell::test::AllocationCounter counter;
    eq.design (s, false);
    eq.process (channels, 2, 512);
    EXPECT_EQ (counter.allocations(), 0u);
}

using Tap = vardo::analysis::RollingSpectrumTapT<14>;

TEST (SpectrumTap, SnapshotsTheNewestSamplesAboutThirtyTimesASecond)
{
    auto tap = std::make_unique<Tap>();
    tap->reset();
    std::vector<float> block (480);
    std::vector<float> copy (Tap::capacity);
    Tap::SnapshotInfo info;
    int counter = 0;
    std::vector<int> snapshotEnds;

    for (int piece = 0; piece < 40; ++piece)
    {
        for (auto& v : block)
            v = static_cast<float> (counter++);
        // The order sets the snapshot length as a power of two: 11 means 2048 samples.
        tap->write (block.data(), 480, 11, 48000.0);
        if (tap->takeSnapshot (copy.data(), Tap::capacity, info))
        {
            EXPECT_EQ (info.size, 2048);
            EXPECT_EQ (info.order, 11);
            // Oldest first, ending with the newest sample written.
            EXPECT_EQ (copy[2047], static_cast<float> (counter - 1));
            EXPECT_EQ (copy[0], static_cast<float> (counter - 2048));
            snapshotEnds.push_back (counter);
        }
    }
    // First at 2400 samples (2048 needed), then every 1600 samples (four pieces of 480 = 1920).
    ASSERT_GE (snapshotEnds.size(), 3u);
    // Four pieces make 1920 samples, short of 2048, so the fifth brings the first snapshot. The
    // interval of 1600 is 48000 / 30 and is checked only at writes, hence the rounding up to whole
    // pieces.
    EXPECT_EQ (snapshotEnds[0], 2400);
    EXPECT_EQ (snapshotEnds[1] - snapshotEnds[0], 1920);

    // An order change snapshots at the next write; a reader that does not take a
    // snapshot keeps it unchanged.
    const int sinceLast = counter + 1 - snapshotEnds.back();
    tap->write (block.data(), 1, 12, 48000.0);
    ASSERT_TRUE (tap->isFresh());
    // Asks for yet another order while a snapshot waits; the one taken next must still be of order
    // 12.
    tap->write (block.data(), 480, 10, 48000.0);
    ASSERT_TRUE (tap->takeSnapshot (copy.data(), Tap::capacity, info));
    EXPECT_EQ (info.order, 12);
    EXPECT_EQ (info.size, 4096);
    EXPECT_EQ (info.gap, sinceLast);
}

TEST (SpectrumTap, LongWritesKeepOnlyTheNewestSamples)
{
    auto tap = std::make_unique<Tap>();
    std::vector<float> x (40000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float> (i);
    tap->write (x.data(), 40000, 20, 44100.0); // order clamped to 14
    std::vector<float> copy (Tap::capacity);
    Tap::SnapshotInfo info;
    ASSERT_TRUE (tap->takeSnapshot (copy.data(), Tap::capacity, info));
    EXPECT_EQ (info.order, 14);
    // The gap is held at the capacity, 16384, although 40000 samples were written. The oldest
    // value kept is 40000 - 16384 = 23616.
    EXPECT_EQ (info.gap, Tap::capacity);
    EXPECT_EQ (copy.front(), 40000.0f - Tap::capacity);
    EXPECT_EQ (copy.back(), 39999.0f);
}
} // namespace

// A tap made for one order holds that many samples: it snapshots as the full-size tap does
// at that order, and takes a larger order as its own.
TEST (SpectrumTap, ATapForOneOrderSnapshotsAsTheFullOneAtIt)
{
    auto full = std::make_unique<Tap>();
    auto small = std::make_unique<Tap> (11);
    // 700 does not divide 2048, so the write position wraps within blocks, at different places in
    // the two taps.
    std::vector<float> block (700);
    std::vector<float> a (Tap::capacity), b (Tap::capacity);
    Tap::SnapshotInfo infoA, infoB;
    int counter = 0;
    int snapshots = 0;
    for (int piece = 0; piece < 60; ++piece)
    {
        for (auto& v : block)
            v = static_cast<float> (counter++);
        full->write (block.data(), 700, 11, 48000.0);
        small->write (block.data(), 700, 11, 48000.0);
        const bool tookA = full->takeSnapshot (a.data(), Tap::capacity, infoA);
        const bool tookB = small->takeSnapshot (b.data(), Tap::capacity, infoB);
        ASSERT_EQ (tookA, tookB) << "piece " << piece;
        if (! tookA)
            continue;
        ++snapshots;
        EXPECT_EQ (infoB.size, infoA.size);
        EXPECT_EQ (infoB.order, infoA.order);
        EXPECT_EQ (infoB.gap, infoA.gap);
        // Compares the snapshot's own length only; the vectors are larger than that.
        EXPECT_TRUE (std::equal (a.begin(), a.begin() + infoA.size, b.begin())) << "piece " << piece;
    }
    EXPECT_GT (snapshots, 10);

    std::vector<float> longer (1600); // one snapshot interval at 48 kHz
    for (auto& v : longer)
        v = static_cast<float> (counter++);
    // The loop's last snapshot came with its last write, so these samples just complete one
    // interval. Order 14 would need 16384 samples, and the small tap answers with its own 11.
    small->write (longer.data(), 1600, 14, 48000.0);
    ASSERT_TRUE (small->takeSnapshot (b.data(), Tap::capacity, infoB));
    EXPECT_EQ (infoB.order, 11);
    EXPECT_EQ (infoB.size, 2048);
    EXPECT_EQ (b[2047], static_cast<float> (counter - 1));
}
