/*
 * Feeds a noise gate with tones, bursts, silence and invalid samples, and checks when it opens,
 * holds and closes and how its gain moves. The gate must be prepared before it processes; each
 * processed piece then offers one gain per sample, which is read directly or applied to audio in a
 * separate call. Silence can also be advanced without samples and has to leave the same state.
 * Settings are set directly, or requested from another thread and taken over by the next process
 * or prepare.
 */
#include "chain/Gate.h"

#include "AllocationCounter.h"
#include "CoreStationsSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <ostream>
#include <vector>

namespace
{
using tonewell::dsp::Gate;
using namespace tonewell::test;

constexpr float floorGain = 3.1622776e-5f; // -90 dB

// Runs the gate over a mono signal in pieces and returns the gain of every sample.
std::vector<float> gainsFor (Gate& gate, const std::vector<float>& x, int block, float thresholdDb,
                             bool enabled = true)
{
    std::vector<float> gains (x.size());
    for (size_t offset = 0; offset < x.size(); offset += static_cast<size_t> (block))
    {
        const int n = static_cast<int> (std::min (x.size() - offset, static_cast<size_t> (block)));
        const float* data = x.data() + offset;
        EXPECT_TRUE (gate.process (&data, 1, n, enabled, thresholdDb));
        // The gains belong to the piece just processed, so they are copied out before the next
        // call replaces them.
        std::copy (gate.gains(), gate.gains() + n, gains.begin() + static_cast<long> (offset));
    }
    return gains;
}

// Silence, a 1 kHz burst, silence.
std::vector<float> burst (double rate, int silenceBefore, int burstLength, int silenceAfter, double amplitude)
{
    // The whole buffer starts as zeros; only the middle is then overwritten with the tone.
    std::vector<float> x (static_cast<size_t> (silenceBefore + burstLength + silenceAfter), 0.0f);
    const auto tone = sine (1000.0, rate, burstLength, amplitude);
    std::copy (tone.begin(), tone.end(), x.begin() + silenceBefore);
    return x;
}

TEST (Gate, DerivesItsCoefficientsFromTheSettingsAtTheRate)
{
    Gate gate;
    ASSERT_TRUE (gate.prepare (48000.0, 2, 512, true));
    // At 48 kHz the default times become sample counts: 0.5 ms attack is 24, 20 ms release 960 and
    // 40 ms hold 1920.
    EXPECT_NEAR (gate.attackCoef(), std::exp (-1.0 / 24.0), 1e-6);
    EXPECT_NEAR (gate.releaseCoef(), std::exp (-1.0 / 960.0), 1e-6);
    EXPECT_EQ (gate.holdSamples(), 1920);
    EXPECT_NEAR (gate.floorGain(), floorGain, 1e-9);
    // Opening is a straight ramp: 0.3 ms are 14.4 samples, each adding an equal share of the way
    // from floor to 1.
    EXPECT_NEAR (gate.openStep(), (1.0 - floorGain) / 14.4, 1e-6);
    // Closing multiplies the gain by a fixed factor, so after 4800 samples (100 ms) it has fallen
    // from 1 to the floor.
    EXPECT_NEAR (gate.closeFactor(), std::pow (floorGain, 1.0 / 4800.0), 1e-7);
    // The on/off fade is linear over 25 ms, 1200 samples.
    EXPECT_NEAR (gate.fadeStep(), 1.0 / 1200.0, 1e-9);
    EXPECT_EQ (gate.detectorMode(), 0);

    Gate::Settings metal;
    // The full decay setting gives 35 ms, or 1680 samples at 48 kHz.
    metal.closeMs = Gate::closeMsForDecay (1.0f);
    // Zero attack gives a coefficient of 0, so the envelope follows a rise at once.
    metal.attackMs = 0.0f;
    // 0.01 ms is less than half a sample. The step is limited to the whole way in one sample, so
    // the gain cannot overshoot 1.
    metal.openMs = 0.01f;
    gate.configure (metal);
    EXPECT_NEAR (gate.closeFactor(), std::pow (floorGain, 1.0 / 1680.0), 1e-7);
    EXPECT_EQ (gate.attackCoef(), 0.0f);
    EXPECT_NEAR (gate.openStep(), 1.0 - floorGain, 1e-6);
    EXPECT_EQ (Gate::closeMsForDecay (0.4f), 100.0f);
    // Values above 1 act like 1.
    EXPECT_EQ (Gate::closeMsForDecay (7.0f), 35.0f);
}

TEST (Gate, PreparesOnlyForOneToSixteenChannels)
{
    Gate gate;
    EXPECT_FALSE (gate.prepare (48000.0, 0, 512, true));
    EXPECT_FALSE (gate.prepare (48000.0, 17, 512, true));
    EXPECT_TRUE (gate.prepare (48000.0, 16, 512, true));
    // A rate of 500 Hz is not refused but replaced by 48 kHz.
    EXPECT_TRUE (gate.prepare (500.0, 1, 512, false));
    EXPECT_EQ (gate.sampleRate(), 48000.0);
    EXPECT_EQ (gate.lastOutput(), 1.0f); // off: the fade snaps to "no gating"
}

TEST (Gate, OpensAboveTheThresholdAndHoldsInsideTheHysteresis)
{
    // Threshold -50 dB, hysteresis 6 dB: opens above 0.00316, closes below 0.00158.
    const double rate = 48000.0;
    struct Case
    {
        double amplitudeBefore;
        double amplitudeAfter;
        bool openAtEnd;
    };
    const Case cases[] = {
        { 0.0, 0.0045, true },    // above the open level
        { 0.0, 0.0025, false },   // inside the band: a closed gate stays closed
        { 0.1, 0.0025, true },    // inside the band: an open gate stays open
        { 0.1, 0.0010, false },   // below the close level: closes after the hold
    };
    for (const auto& c : cases)
    {
        Gate gate;
        gate.prepare (rate, 1, 512, true);
        // The first 0.2 s put the gate into the state the case starts from: silence leaves it
        // closed, 0.1 opens it.
        auto x = sine (1000.0, rate, 9600, c.amplitudeBefore);
        // Half a second is enough for release, hold and closing, together about 0.22 s, so the
        // last gain is a settled one.
        const auto after = sine (1000.0, rate, 24000, c.amplitudeAfter);
        x.insert (x.end(), after.begin(), after.end());
        const auto g = gainsFor (gate, x, 512, -50.0f);
        EXPECT_EQ (gate.isOpen(), c.openAtEnd) << c.amplitudeBefore << " then " << c.amplitudeAfter;
        EXPECT_NEAR (g.back(), c.openAtEnd ? 1.0f : floorGain, 1e-7) << c.amplitudeBefore << " then " << c.amplitudeAfter;
    }
}

struct TimingCase
{
    double rate;
    // The block size varies with the rate because the timing must not depend on how the signal is
    // cut into pieces.
    int block;
};

void PrintTo (const TimingCase& c, std::ostream* os)
{
    *os << c.rate << " Hz in blocks of " << c.block;
}

class GateTiming : public ::testing::TestWithParam<TimingCase>
{
};

TEST_P (GateTiming, OpensFastHoldsThenClosesToTheFloor)
{
    const auto [rate, block] = GetParam();
    const int before = static_cast<int> (0.1 * rate);
    const int length = static_cast<int> (0.2 * rate);
    // The 0.6 s of silence at the end outlast release, hold and closing.
    const auto x = burst (rate, before, length, static_cast<int> (0.6 * rate), 0.1);

    Gate gate;
    gate.prepare (rate, 1, block, true);
    const auto g = gainsFor (gate, x, block, -50.0f);

    // A fresh gate that is on starts closed, at the floor.
    for (int i = 0; i < before; ++i)
        ASSERT_NEAR (g[static_cast<size_t> (i)], floorGain, 1e-7) << i;

    // Open: the detector crosses the open level within a few samples, then 0.3 ms of ramp.
    const int openBy = before + static_cast<int> (0.0005 * rate) + static_cast<int> (std::ceil (0.0003 * rate)) + 2;
    // At 48 kHz this is sample 4841: 4800 of silence, 24 for the detector, 15 for the ramp and 2
    // to spare.
    EXPECT_EQ (g[static_cast<size_t> (openBy)], 1.0f);

    // The envelope releases (20 ms) from about 0.1 to the close level 0.00158, then the
    // 40 ms hold runs out and the gain falls to the floor over 100 ms.
    const int end = before + length;
    // An exponential release takes the logarithm of the level ratio times the time constant. Here
    // ln (63.1) is about 4.14, which makes some 3980 samples at 48 kHz.
    const double releaseSamples = std::log (0.1 / 0.0015849) * 0.02 * rate;
    const int closeStarts = end + static_cast<int> (releaseSamples + 0.04 * rate);
    // The detector does not start from exactly 0.1, so the moment of closing is only known to
    // within 3 ms.
    const int margin = static_cast<int> (0.003 * rate);
    EXPECT_EQ (g[static_cast<size_t> (closeStarts - margin)], 1.0f);
    EXPECT_LT (g[static_cast<size_t> (closeStarts + margin)], 1.0f);
    // After 90 of the 100 ms the gain must still be above the floor, which rules out closing too
    // fast.
    EXPECT_GT (g[static_cast<size_t> (closeStarts + static_cast<int> (0.09 * rate))], floorGain);
    EXPECT_NEAR (g[static_cast<size_t> (closeStarts + static_cast<int> (0.1 * rate) + margin)], floorGain, 1e-7);
}

INSTANTIATE_TEST_SUITE_P (Rates, GateTiming,
                          ::testing::Values (TimingCase { 44100.0, 64 }, TimingCase { 48000.0, 1000 },
                                             TimingCase { 96000.0, 1 }));

TEST (Gate, NeverClicks)
{
    // Bursts, silences and on/off switches: the gain never moves faster than its ramps allow.
    const double rate = 48000.0;
    Gate gate;
    gate.prepare (rate, 2, 256, true);
    std::vector<float> x;
    // Each silence is 700 samples longer than the one before, so the bursts start at different
    // places within a block.
    for (int k = 0; k < 6; ++k)
    {
        const auto b = burst (rate, 2000 + 700 * k, 3000, 1500, 0.3);
        x.insert (x.end(), b.begin(), b.end());
    }
    // Cutting to whole blocks keeps the fixed piece size of 256 inside the buffer.
    x.resize (x.size() / 256 * 256);
    std::vector<float> gains (x.size());
    for (size_t offset = 0; offset < x.size(); offset += 256)
    {
        // The gate is off during the third of every three stretches of 7000 samples. The switch
        // takes effect at the next block start, first at sample 14080.
        const bool enabled = (offset / 7000) % 3 != 2;
        const float* data[] = { x.data() + offset, x.data() + offset };
        ASSERT_TRUE (gate.process (data, 2, 256, enabled, -40.0f));
        std::copy (gate.gains(), gate.gains() + 256, gains.begin() + static_cast<long> (offset));
    }
    // The opening ramp is the steepest, about 0.07 per sample; closing changes the gain by only
    // about 0.2 % per sample. The extra 0.1 % allows for rounding.
    const float bound = std::max (gate.openStep(), gate.fadeStep()) * 1.001f;
    EXPECT_LE (maxStep (gains), bound);

    // Gated output: its sample steps stay within the burst's own plus the gain ramp.
    std::vector<float> out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = x[i] * gains[i];
    // A step in x * g is at most the step in x plus the peak of x, 0.3, times the step in g.
    EXPECT_LE (maxStep (out), maxStep (x) + 0.3f * bound);
}

TEST (Gate, SwitchedOffFadesToUnityWithinTheFadeTimeAndStays)
{
    const double rate = 48000.0;
    Gate gate;
    gate.prepare (rate, 1, 512, true);
    const std::vector<float> silence (static_cast<size_t> (rate), 0.0f);
    const auto g = gainsFor (gate, silence, 512, -50.0f, false);
    // The gate was prepared as on, so it starts at the floor. One fade step adds less than 0.001.
    EXPECT_LT (g[0], 0.01f);
    EXPECT_LT (g[1100], 1.0f);
    // From sample 1200 on the gain must be exactly 1, without a rounding remainder that would keep
    // altering the sound.
    for (size_t i = 1200; i < g.size(); ++i)
        ASSERT_EQ (g[i], 1.0f) << i;
}

TEST (Gate, StereoDetectorTakesTheLargerChannelOrTheirRms)
{
    const double rate = 48000.0;
    const auto loud = sine (1000.0, rate, 4800, 0.0040);
    const std::vector<float> quiet (4800, 0.0f);
    // The loud tone is in the second channel, so a detector that looked only at the first would
    // never open.
    const float* data[] = { quiet.data(), loud.data() };

    Gate larger;
    larger.prepare (rate, 2, 4800, true);
    larger.process (data, 2, 4800, true, -50.0f);
    EXPECT_TRUE (larger.isOpen()); // 0.004 > 0.00316

    Gate::Settings rms;
    rms.stereoRms = 1;
    Gate averaged;
    averaged.configure (rms);
    averaged.prepare (rate, 2, 4800, true);
    averaged.process (data, 2, 4800, true, -50.0f);
    EXPECT_FALSE (averaged.isOpen()); // 0.004 / sqrt 2 < 0.00316
}

TEST (Gate, IdleAdvanceMatchesProcessingSilence)
{
    // A long hold keeps the gate open while the detector's DC blocker settles to exact
    // zeros; from there silence must evolve exactly as the idle advance does.
    Gate::Settings s;
    // 400 ms are 19200 samples, far longer than the 6000 samples of silence that follow the burst.
    s.holdMs = 400.0f;
    const double rate = 48000.0;
    Gate heard, idle;
    // Both gates get the same history, so any later difference comes from the way silence is
    // advanced.
    for (Gate* g : { &heard, &idle })
    {
        g->configure (s);
        g->prepare (rate, 1, 1024, true);
        const auto x = burst (rate, 100, 2000, 6000, 0.2);
        gainsFor (*g, x, 1024, -50.0f);
        ASSERT_TRUE (g->isOpen());
    }

    const std::vector<float> zeros (1000, 0.0f);
    for (int piece = 0; piece < 40; ++piece)
    {
        // In the first 25 pieces the hold runs out and the gate closes. In the last 15 it is
        // switched off, which covers the fade to unity as well.
        const bool enabled = piece < 25;
        const float* data = zeros.data();
        heard.process (&data, 1, 1000, enabled, -50.0f);
        idle.advanceIdle (1000, enabled, -50.0f);
        // Exact equality is intended: changing between the two paths must not shift the state even
        // by a rounding error.
        ASSERT_EQ (heard.gain(), idle.gain()) << piece;
        ASSERT_EQ (heard.isOpen(), idle.isOpen()) << piece;
        ASSERT_EQ (heard.enableFade(), idle.enableFade()) << piece;
        ASSERT_EQ (heard.lastOutput(), idle.lastOutput()) << piece;
        ASSERT_EQ (heard.envelope(), idle.envelope()) << piece;
    }
    EXPECT_FALSE (idle.isOpen());
    // Advancing without samples leaves no gains to apply.
    EXPECT_EQ (idle.gainsReady(), 0);
}

TEST (Gate, NoFrontChannelAdvancesAsSilence)
{
    Gate gate;
    gate.prepare (48000.0, 2, 512, true);
    const auto x = burst (48000.0, 0, 480, 0, 0.5);
    gainsFor (gate, x, 480, -50.0f);
    ASSERT_TRUE (gate.isOpen());
    // 100 pieces of 512 samples last over a second, long enough to release, hold and close.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE (gate.process (nullptr, 0, 512, true, -50.0f));
    EXPECT_FALSE (gate.isOpen());
    EXPECT_NEAR (gate.lastOutput(), floorGain, 1e-7);
    EXPECT_FLOAT_EQ (gate.gain(), floorGain);
    float y = 1.0f;
    float* out = &y;
    EXPECT_FALSE (gate.applyGains (&out, 1, 1)); // nothing to apply for this piece
}

TEST (Gate, SkipsPiecesItWasNotPreparedFor)
{
    Gate gate;
    std::vector<float> x (600, 0.5f);
    // All three channels share one buffer, since only the channel count matters here.
    const float* data[] = { x.data(), x.data(), x.data() };
    EXPECT_FALSE (gate.process (data, 1, 100, true, -50.0f)); // not prepared
    gate.prepare (48000.0, 2, 512, true);
    // More channels than prepared, more samples than the maximum block and an empty piece are each
    // refused. The last call, exactly at both limits, is accepted.
    EXPECT_FALSE (gate.process (data, 3, 100, true, -50.0f));
    EXPECT_FALSE (gate.process (data, 1, 513, true, -50.0f));
    EXPECT_FALSE (gate.process (data, 1, 0, true, -50.0f));
    EXPECT_TRUE (gate.process (data, 2, 512, true, -50.0f));
}

TEST (Gate, IgnoresNonFiniteInputAndThreshold)
{
    Gate gate;
    gate.prepare (48000.0, 1, 512, true);
    // Every sample is invalid: NaN except for one infinity.
    std::vector<float> x (512, std::numeric_limits<float>::quiet_NaN());
    x[100] = std::numeric_limits<float>::infinity();
    const float* data = x.data();
    ASSERT_TRUE (gate.process (&data, 1, 512, true, std::numeric_limits<float>::quiet_NaN()));
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (gate.gains()[i], floorGain, 1e-7) << i;
    // Invalid samples count as silence, so the envelope stays exactly 0.
    EXPECT_EQ (gate.envelope(), 0.0f);

    // The NaN threshold acts as -50 dB: 0.004 opens it.
    const auto tone = sine (1000.0, 48000.0, 512, 0.004);
    data = tone.data();
    // The same gate continues, so opening now also proves that the invalid samples left nothing
    // behind in its detector.
    gate.process (&data, 1, 512, true, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (gate.isOpen());
}

TEST (Gate, SettingsFromAnotherThreadArriveWhole)
{
    // Two settings records that differ in every field; the audio side must only ever see
    // one or the other.
    Gate::Settings a;
    Gate::Settings b { 3.0f, 1.0f, 10.0f, 20.0f, 0.5f, 35.0f, -80.0f, 20.0f, 60.0f, 8.0f, 1 };
    Gate gate;
    gate.prepare (48000.0, 1, 64, true);
    std::atomic<bool> stop { false };
    // The writer keeps replacing the pending request as fast as it can, while the main thread
    // plays the audio side. It uses local variables by reference and must be joined before they go
    // away.
    std::thread writer ([&] {
        for (int i = 0; ! stop.load(); ++i)
            gate.requestConfigure (i % 2 == 0 ? a : b);
    });

    const std::vector<float> x (64, 0.01f);
    const float* data = x.data();
    int torn = 0;
    for (int i = 0; i < 20000; ++i)
    {
        gate.process (&data, 1, 64, true, -50.0f);
        // The active settings change only when this thread calls the gate, so the record stands
        // still during the comparison.
        const auto& s = gate.settings();
        // All eleven fields have to match the same record. A mixture fits neither and counts as
        // torn.
        const bool isA = s.hysteresisDb == a.hysteresisDb && s.attackMs == a.attackMs && s.releaseMs == a.releaseMs
                         && s.holdMs == a.holdMs && s.openMs == a.openMs && s.closeMs == a.closeMs
                         && s.floorDb == a.floorDb && s.fadeMs == a.fadeMs && s.dcCutHz == a.dcCutHz
                         && s.clipLevel == a.clipLevel && s.stereoRms == a.stereoRms;
        const bool isB = s.hysteresisDb == b.hysteresisDb && s.attackMs == b.attackMs && s.releaseMs == b.releaseMs
                         && s.holdMs == b.holdMs && s.openMs == b.openMs && s.closeMs == b.closeMs
                         && s.floorDb == b.floorDb && s.fadeMs == b.fadeMs && s.dcCutHz == b.dcCutHz
                         && s.clipLevel == b.clipLevel && s.stereoRms == b.stereoRms;
        torn += (isA || isB) ? 0 : 1;
    }
    // The flag has to be set before the join, or the writer's loop would never end.
    stop = true;
    writer.join();
    EXPECT_EQ (torn, 0);

    // A request made while audio is stopped is taken by the next prepare.
    gate.requestConfigure (b);
    gate.prepare (48000.0, 1, 64, true);
    EXPECT_EQ (gate.settings().closeMs, 35.0f);
}

TEST (Gate, RunsWithoutAllocating)
{
    Gate gate;
    gate.prepare (48000.0, 2, 512, true);
    const auto x = sine (1000.0, 48000.0, 512, 0.1);
    std::vector<float> y = x;
    const float* in[] = { x.data(), x.data() };
    float* out[] = { y.data() };
    Gate::Settings metal;
    metal.closeMs = 35.0f;

    // From here on the count covers the request, the process call that takes it over, applying the
    // gains, the idle advance and a direct change of settings. The buffers were made before.
    AllocationCounter counter;
    gate.requestConfigure (metal);
    gate.process (in, 2, 512, true, -50.0f);
    gate.applyGains (out, 1, 512);
    gate.advanceIdle (512, false, -50.0f);
    gate.configure (Gate::Settings {});
    EXPECT_EQ (counter.allocations(), 0u);
}
} // namespace
