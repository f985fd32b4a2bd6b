#include "chain/Reverb.h"

#include "AllocationCounter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::StationMix;
using tonewell::dsp::MixedWetPath;
using tonewell::dsp::Reverb;
namespace sig = tonewell::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

void run (Reverb& r, std::vector<float>& left, std::vector<float>* right = nullptr, bool enabled = true)
{
    for (size_t pos = 0; pos < left.size(); pos += block)
    {
        const int n = static_cast<int> (std::min (left.size() - pos, static_cast<size_t> (block)));
        float* channels[] = { left.data() + pos, right != nullptr ? right->data() + pos : nullptr };
        r.process (channels, right != nullptr ? 2 : 1, n, enabled);
    }
}

void setUp (Reverb& r, int type, float decay, int channels = 2, float predelay = 0.0f)
{
    r.setType (type);
    r.setDecay (decay);
    r.setPredelay (predelay);
    r.setMix (1.0f);
    r.prepare (block, channels, rate);
}

double expectedTail (int type, double decay, double predelayMs = 0.0)
{
    const double base[] = { 0.15, 0.35, 0.85, 0.6, 0.25, 0.7 };
    const double room = std::clamp (base[type] + 0.25 * std::log2 (decay), 0.05, 0.98);
    const double feedback = 0.28 * room + 0.7;
    return (std::log2 (0.001) / std::log2 (feedback) + 1.0) * 1640.0 / 44100.0 + predelayMs / 1000.0;
}

// Time for the level of the tail after a short noise burst to fall by 60 dB, taken from the
// slope between -5 and -35 dB of 10 ms RMS frames.
double measuredDecaySeconds (Reverb& r, double seconds)
{
    const int n = static_cast<int> (seconds * rate);
    std::vector<float> left (static_cast<size_t> (n), 0.0f), right (static_cast<size_t> (n), 0.0f);
    sig::Noise noise;
    for (int i = 0; i < 480; ++i)
        left[static_cast<size_t> (i)] = right[static_cast<size_t> (i)] = 0.5f * noise.next();
    run (r, left, &right);

    const int frame = 480;
    std::vector<double> db;
    for (int pos = 960; pos + frame <= n; pos += frame)
        db.push_back (sig::toDb (sig::rms (left, pos, pos + frame)));
    const auto loudest = std::max_element (db.begin(), db.end());
    const double top = *loudest;
    int start = -1, stop = -1;
    for (int i = static_cast<int> (loudest - db.begin()); i < static_cast<int> (db.size()); ++i)
    {
        if (start < 0 && db[static_cast<size_t> (i)] < top - 5.0)
            start = i;
        if (start >= 0 && db[static_cast<size_t> (i)] < top - 35.0)
        {
            stop = i;
            break;
        }
    }
    if (start < 0 || stop < 0)
        return 1e9;
    return 2.0 * (stop - start) * frame / rate; // 30 dB of fall, doubled
}
} // namespace

// The tail estimate counts passes of the longest comb without damping; the measured
// 60 dB decay of every type comes out somewhat shorter, and grows with the decay control.
TEST (Reverb, EachTypeDecaysAsItsEstimateSays)
{
    for (int type = 0; type < Reverb::typeCount; ++type)
    {
        double previous = 0.0;
        for (const float decay : { 0.5f, 1.0f, 2.0f })
        {
            Reverb r;
            setUp (r, type, decay);
            const double estimate = expectedTail (type, decay);
            EXPECT_NEAR (r.tailSeconds(), estimate, 1e-4 * estimate) << "type " << type << " decay " << decay;
            const double measured = measuredDecaySeconds (r, estimate * 1.2 + 0.3);
            EXPECT_GT (measured, 0.55 * estimate) << "type " << type << " decay " << decay;
            EXPECT_LT (measured, 1.05 * estimate) << "type " << type << " decay " << decay;
            EXPECT_GT (measured, previous) << "type " << type << " decay " << decay;
            previous = measured;
        }
    }
}

TEST (Reverb, VoicingValuesAndPreparation)
{
    Reverb r;
    setUp (r, 2, 1.0f);
    EXPECT_NEAR (r.tailSeconds(), 4.05, 0.01); // "Hall"
    EXPECT_NEAR (r.feedbackTarget(), 0.28f * 0.85f + 0.7f, 1e-6f);
    const int lengths[] = { 1214, 1293, 1389, 1475, 1547, 1622, 1694, 1760 };
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (r.combLength (0, k), lengths[k]);
    EXPECT_EQ (r.combLength (1, 0), (1116 + 23) * 48000 / 44100);
    EXPECT_EQ (r.glideLength(), 480);

    r.setDecay (2.0f);
    EXPECT_NEAR (r.feedbackTarget(), 0.9744f, 1e-5f); // room 0.85 + 0.25 held at 0.98
    r.setDecay (0.5f);
    EXPECT_NEAR (r.feedbackTarget(), 0.868f, 1e-5f);

    r.setType (3);
    r.setDecay (1.0f);
    EXPECT_NEAR (r.tailSeconds(), 1.852, 0.001); // "Plate"
    r.setPredelay (50.0f);
    EXPECT_NEAR (r.tailSeconds(), 1.902, 0.001);

    r.setType (4); // "Spring": 27.5 % of the opposite tank
    EXPECT_NEAR (r.wetGainTarget (1), 0.275f, 1e-6f);
    EXPECT_NEAR (r.wetGainTarget (0), 0.725f, 1e-6f);

    r.setDecay (std::nanf (""));
    r.setType (9);
    EXPECT_EQ (r.type(), 4);
    EXPECT_EQ (r.decay(), 1.0f);

    Reverb bad;
    EXPECT_FALSE (bad.prepare (512, 2, 999.0));
    EXPECT_FALSE (bad.prepare (512, 3, 48000.0));
    EXPECT_FALSE (bad.isPrepared());

    // Before a type is applied the voice uses room 0.35.
    EXPECT_NEAR (Reverb::voiceFor (-1, 1.0f).roomSize, 0.35f, 1e-6f);
    EXPECT_NEAR (Reverb::voiceFor (2, 4.0f).roomSize, 0.98f, 1e-6f);
}

TEST (Reverb, PredelayHoldsTheTailBack)
{
    auto firstWet = [] (float predelay) {
        Reverb r;
        setUp (r, 3, 1.0f, 1, predelay);
        std::vector<float> x (static_cast<size_t> (block * 20), 0.0f);
        x[0] = 1.0f;
        run (r, x);
        for (size_t i = 1; i < x.size(); ++i)
            if (std::fabs (x[i]) > 1e-9f)
                return static_cast<int> (i);
        return -1;
    };
    EXPECT_EQ (firstWet (100.0f) - firstWet (0.0f), 4800);
}

TEST (Reverb, TailsRingOnThroughSwitchingOffAndOn)
{
    Reverb reference, switched;
    setUp (reference, 2, 1.0f);
    setUp (switched, 2, 1.0f);
    auto burstL = sig::sine (300.0, 0.5, rate, block * 4), burstR = burstL;
    auto burstL2 = burstL, burstR2 = burstR;
    run (reference, burstL, &burstR);
    run (switched, burstL2, &burstR2);

    // Off for a while, then on again, with silence in: nothing is cleared, so the output is
    // the same tail as the reverb that stayed on.
    std::vector<float> offL (static_cast<size_t> (block * 30), 0.0f), offR = offL, refL = offL, refR = offL;
    run (switched, offL, &offR, false);
    run (reference, refL, &refR, true);
    std::vector<float> onL (static_cast<size_t> (block * 10), 0.0f), onR = onL, ref2L = onL, ref2R = onL;
    run (switched, onL, &onR, true);
    run (reference, ref2L, &ref2R, true);
    EXPECT_EQ (offL, refL);
    EXPECT_EQ (onL, ref2L);
    EXPECT_GT (sig::rms (onL, 0, static_cast<int> (onL.size())), 1e-4);

    // While off a new sound does not enter (once the 5 ms input fade has closed): what is
    // added to it is the same old tail that the other reverb gives for silence.
    auto probe = sig::sine (1000.0, 0.5, rate, block * 4);
    std::fill (probe.begin(), probe.begin() + 480, 0.0f);
    auto probeR = probe;
    const auto dry = probe;
    run (switched, probe, &probeR, false);
    std::vector<float> silenceL (dry.size(), 0.0f), silenceR = silenceL;
    run (reference, silenceL, &silenceR, true);
    for (size_t i = 0; i < dry.size(); ++i)
        ASSERT_NEAR (probe[i] - dry[i], silenceL[i], 1e-6f) << i;
}

TEST (Reverb, NonFiniteInputNeverReachesTheTankAndBadStateResets)
{
    Reverb clean, hit;
    setUp (clean, 5, 1.0f);
    setUp (hit, 5, 1.0f);
    auto a = sig::sine (200.0, 0.3, rate, block * 8), b = a;
    auto ar = a, br = a;
    b[777] = std::nanf ("");
    br[900] = INFINITY;
    a[777] = 0.0f;
    ar[900] = 0.0f;
    run (clean, a, &ar);
    run (hit, b, &br);
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (i == 777)
            continue;
        ASSERT_EQ (a[i], b[i]) << i;
        if (i != 900)
        {
            ASSERT_EQ (ar[i], br[i]) << i;
        }
    }

    // A value so large that the tank overflows: that chunk's wet is dropped, the reverb
    // starts clean and keeps working.
    Reverb r;
    setUp (r, 2, 2.0f, 1);
    std::vector<float> huge (static_cast<size_t> (block * 4), 0.0f);
    for (size_t i = 0; i < huge.size(); ++i)
        huge[i] = (i % 2 == 0 ? 1.0f : -1.0f) * 3.0e38f;
    run (r, huge);
    auto after = sig::sine (400.0, 0.5, rate, block * 20);
    run (r, after);
    EXPECT_TRUE (sig::allFinite (after));
    EXPECT_GT (sig::rms (after, block * 10, block * 20), 0.1);
}

TEST (Reverb, BlocksWithoutChannelsKeepTimeAndTheBassMixCleansUp)
{
    Reverb r;
    setUp (r, 1, 1.0f, 2);
    MixedWetPath path;
    path.prepare (rate, block);
    StationMix fade;
    fade.setRate (rate);
    fade.current = 0.0f;

    auto l = sig::sine (2000.0, 0.5, rate, block * 10), rr = l;
    for (size_t pos = 0; pos < l.size(); pos += block)
    {
        float* ch[] = { l.data() + pos, rr.data() + pos };
        r.processMixed (ch, 2, block, path, fade, true, true);
    }
    EXPECT_TRUE (path.isActive());
    EXPECT_EQ (fade.current, 1.0f);

    for (int i = 0; i < 4; ++i)
        r.processMixed (nullptr, 0, block, path, fade, false, true);
    EXPECT_EQ (fade.current, 0.0f);
    EXPECT_FALSE (path.isActive());
    EXPECT_EQ (r.wetSampleCount(), 0);
}

TEST (Reverb, ProcessDoesNotAllocate)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    for (int type = 0; type < Reverb::typeCount; ++type)
    {
        Reverb r;
        setUp (r, type, 1.5f, 2, 30.0f);
        MixedWetPath path;
        path.prepare (rate, block);
        StationMix fade;
        fade.setRate (rate);
        auto l = sig::sine (300.0, 0.5, rate, block * 4), rr = l;
        tonewell::test::AllocationCounter counter;
        run (r, l, &rr);
        run (r, l);
        r.process (nullptr, 0, block, true);
        float* ch[] = { l.data(), rr.data() };
        r.processMixed (ch, 2, block, path, fade, true, true);
        r.resetTail();
        EXPECT_EQ (counter.allocations(), 0u) << "type " << type;
    }
}

// "Modulated" delays the tank's output through a swinging line that runs only while that type
// is chosen: coming back to it after a while plays nothing of what the line held when it was
// left (here a loud sound whose tail has long died away in the tank).
TEST (Reverb, ReturningToModulatedBringsNothingOld)
{
    Reverb r;
    setUp (r, Reverb::modulatedType, 0.5f);
    auto loudL = sig::sine (300.0, 1.0, rate, block * 8), loudR = loudL;
    run (r, loudL, &loudR);

    r.setType (0);
    std::vector<float> waitL (static_cast<size_t> (3.0 * rate), 0.0f), waitR = waitL;
    run (r, waitL, &waitR);
    ASSERT_LT (sig::rms (waitL, static_cast<int> (waitL.size()) - block, static_cast<int> (waitL.size())), 1e-5) << "the tank is quiet";

    r.setType (Reverb::modulatedType);
    std::vector<float> backL (static_cast<size_t> (block * 4), 0.0f), backR = backL;
    run (r, backL, &backR);
    EXPECT_LT (sig::rms (backL, 0, static_cast<int> (backL.size())), 1e-5);
    EXPECT_LT (sig::rms (backR, 0, static_cast<int> (backR.size())), 1e-5);
}
