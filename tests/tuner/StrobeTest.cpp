/*
 * Checks the strobe bands: how fast they drift for a detuned string, when they lock, which note
 * they follow and what happens to their phase when nothing is measured. StrobeRun writes a signal
 * into a ring and calls measure at each tick with a pitch supplied by the test, so no pitch
 * tracker is involved. Tests read the strobe's public state in the check callback or after the
 * run. Lock, note and phase carry over from tick to tick, so later calls depend on earlier ones.
 */
#include "TunerSignals.h"

#include "tuner/HumOscillators.h"
#include "tuner/TunerRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tonewell;
using namespace tonewell::tuner;
using tonewell::test::SignalBuilder;
using tonewell::test::PluckedString;

namespace
{
// The drift a band shows for a deviation in cents: the offset of the fundamental scaled
// to an A of 440 Hz.
double driftFor (double cents)
{
    // The same for any note: at +10 cents a 110 Hz string is 0.64 Hz sharp, and scaling by 440 /
    // 110 gives 2.55.
    return 440.0 * (std::pow (2.0, cents / 1200.0) - 1.0);
}

struct StrobeRun
{
    std::unique_ptr<TunerRing> ring = std::make_unique<TunerRing>();
    std::unique_ptr<HumOscillators> strobe = std::make_unique<HumOscillators>();
    double rate;

    explicit StrobeRun (double r) : rate (r) { strobe->setup (rate); }

    // Ticks the strobe every 30 ms with the needle's pitch given as `pitchHz (t)`.
    template <typename Pitch, typename Check>
    void play (const std::vector<float>& signal, Pitch&& pitchHz, Check&& check)
    {
        test::playInto (*ring, signal, rate, [&] (size_t at) {
            const double t = (double) at / rate;
            // Measuring comes before check, so check sees the state this tick produced.
            strobe->measure (*ring, pitchHz (t), 440.0, -60.0);
            check (t);
        });
    }
};
} // namespace

TEST (Strobe, BandsDriftByTheDeviation)
{
    struct Case
    {
        int note;
        double cents;
        double rate;
    };
    const Case cases[] = { { 45, 10.0, 48000 }, { 40, -6.0, 48000 }, { 64, 3.0, 44100 }, { 52, -25.0, 96000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << " " << c.cents << " cents at " << c.rate);
        PluckedString s;
        s.fundamentalHz = test::detunedNoteHz (c.note, c.cents);
        s.inharmonicity = 0.0;
        s.level = 0.2;
        s.startSec = 0.05;
        SignalBuilder signal (c.rate, 1.2);
        signal.pluck (s).noise (1e-4);

        StrobeRun run (c.rate);
        // Stays -1 if band 0 never locks, which then fails the lower bound below.
        double firstLock = -1.0;
        run.play (signal.samples(), [&] (double) { return s.fundamentalHz; },
                  [&] (double t) {
                      if (firstLock < 0 && run.strobe->bands[0].locked)
                          firstLock = t;
                  });

        EXPECT_EQ (run.strobe->note, c.note);
        EXPECT_EQ (run.strobe->strobeActive, 1);
        // The reference is the note's nominal pitch, not the detuned string's; the difference
        // between them is what drifts.
        EXPECT_NEAR (run.strobe->noteHz, test::detunedNoteHz (c.note, 0.0), 1e-9);
        // Locks once the bands have been strong for 12 / (2 pi bw) seconds.
        EXPECT_GT (firstLock, 0.05);
        EXPECT_LT (firstLock, 0.5);
        for (const auto& b : run.strobe->bands)
        {
            ASSERT_EQ (b.enabled, 1);
            EXPECT_EQ (b.locked, 1);
            // All bands must show the same drift, whatever harmonic they follow. The tolerance
            // grows with it: about 0.045 at +10 cents, 0.083 at -25.
            EXPECT_NEAR (b.drift, driftFor (c.cents), 0.02 + 0.01 * std::abs (driftFor (c.cents)));
            EXPECT_GT (b.strength, 0.0f);
            EXPECT_LE (b.strength, 1.0f);
        }
    }
}

TEST (Strobe, NoteHysteresisAndRetune)
{
    SignalBuilder signal (48000, 1.0);
    signal.sine (110.0, 0.1);
    StrobeRun run (48000);
    auto pitch = [] (double t) {
        if (t < 0.3)
            return 110.0;
        if (t < 0.6)
            return 110.0 * std::pow (2.0, 50.0 / 1200.0); // still A2 (65-cent hysteresis)
        return 110.0 * std::pow (2.0, 70.0 / 1200.0);     // moves on to A#2
    };
    // Sampled while the pitch is 50 cents sharp, before the step to 70 cents at 0.6 s.
    int noteAtHalf = 0;
    run.play (signal.samples(), pitch, [&] (double t) {
        if (t > 0.5 && t < 0.55)
            noteAtHalf = run.strobe->note;
    });
    EXPECT_EQ (noteAtHalf, 45);
    EXPECT_EQ (run.strobe->note, 46);

    // A change of reference of 0.001 Hz or more retunes (and restarts the lock).
    run.strobe->measure (*run.ring, 110.0, 440.0, -60.0);
    // Seen from A#2, 110 Hz is 100 cents flat, beyond the 65-cent hysteresis, so the note moves
    // back.
    EXPECT_EQ (run.strobe->note, 45);
    run.strobe->measure (*run.ring, 110.0, 440.0005, -60.0);
    // A float can tell 440.0005 from 440, so equality shows that the old reference was kept, not
    // that the new one was rounded.
    EXPECT_EQ (run.strobe->refUsed, 440.0f);
    run.strobe->measure (*run.ring, 110.0, 441.0, -60.0);
    EXPECT_EQ (run.strobe->refUsed, 441.0f);
    EXPECT_EQ (run.strobe->bands[0].lockCount, 0u);
}

TEST (Strobe, HarmonicsAboveTheBandEdgeAreOff)
{
    // At 8 kHz the 4th harmonic of E6 (1318.5 Hz) lies above 0.45 x rate.
    SignalBuilder signal (8000, 0.8);
    signal.sine (1318.51, 0.1);
    StrobeRun run (8000);
    run.play (signal.samples(), [] (double) { return 1318.51; }, [] (double) {});
    EXPECT_EQ (run.strobe->note, 88);
    // The limit is 0.45 x 8000 = 3600 Hz: 1318.5 and 2637 Hz fit below it, 5274 Hz does not.
    EXPECT_EQ (run.strobe->bands[0].enabled, 1);
    EXPECT_EQ (run.strobe->bands[1].enabled, 1);
    EXPECT_EQ (run.strobe->bands[2].enabled, 0);
    EXPECT_EQ (run.strobe->bands[2].strength, 0.0f);
    EXPECT_EQ (run.strobe->bands[2].drift, 0.0);
    EXPECT_EQ (run.strobe->bands[0].locked, 1);
}

TEST (Strobe, WithoutPitchTheOscillatorsRunOn)
{
    SignalBuilder signal (48000, 1.0);
    signal.sine (110.0, 0.1);
    StrobeRun run (48000);
    double displayBefore = 0.0, phaseBefore = 0.0;
    uint32_t countBefore = 0;
    run.play (signal.samples(), [] (double t) { return t < 0.6 ? 110.0 : 0.0; },
              [&] (double t) {
                  if (t < 0.6)
                  {
                      // Overwritten at each tick with pitch, so these end up holding the state of
                      // the last measured tick.
                      displayBefore = run.strobe->bands[0].displayPhase;
                      phaseBefore = run.strobe->bands[0].phase;
                      countBefore = run.strobe->sampleCount;
                  }
              });
    const auto& band = run.strobe->bands[0];
    EXPECT_EQ (run.strobe->running, 0);
    EXPECT_EQ (band.locked, 0);
    EXPECT_EQ (band.drift, 0.0);
    // The displayed phase freezes while the oscillator phase below keeps running.
    EXPECT_EQ (band.displayPhase, displayBefore);
    // Phase-continuous across the unmeasured samples.
    const double skipped = run.strobe->sampleCount - countBefore;
    // Phase counts cycles and increment is cycles per sample; only the fraction is kept. With an
    // increment of 110 / 48000, a skip of 1440 samples is 3.3 cycles and moves the phase by 0.3.
    const double expected = phaseBefore + skipped * band.increment;
    EXPECT_NEAR (band.phase, expected - std::floor (expected), 1e-6);
}

TEST (Strobe, AdvanceSkipsSamples)
{
    HumOscillators h;
    h.setup (48000);
    h.bands[0].enabled = 1;
    h.bands[0].increment = 0.25;
    h.bands[0].phase = 0.125;
    h.bands[0].drift = 3.0;
    h.bands[0].strength = 0.5f;
    h.bands[0].displayPhase = 0.7;
    h.bands[1].phase = 0.3; // disabled: untouched
    h.levelFast = h.sumSquares = 1.0;
    h.advance (6);
    // 0.125 + 6 x 0.25 = 1.625 cycles, which wraps to 0.625.
    EXPECT_DOUBLE_EQ (h.bands[0].phase, 0.625);
    // The rotator turns backwards, by minus the phase. std::arg returns angles from -pi to pi, so
    // -1.25 pi is expected as 0.75 pi.
    EXPECT_NEAR (std::arg (h.bands[0].rotator), -2.0 * M_PI * 0.625 + 2.0 * M_PI, 1e-12);
    EXPECT_EQ (h.bands[0].drift, 0.0);
    EXPECT_EQ (h.bands[0].strength, 0.0f);
    EXPECT_EQ (h.bands[0].displayPhase, 0.7);
    EXPECT_EQ (h.bands[1].phase, 0.3);
    EXPECT_EQ (h.levelFast, 0.0);
    EXPECT_EQ (h.sampleCount, 6u);

    h.bands[0].drift = 1.0;
    // Skipping no samples leaves the phase alone but still clears the drift.
    h.advance (0);
    EXPECT_DOUBLE_EQ (h.bands[0].phase, 0.625);
    EXPECT_EQ (h.bands[0].drift, 0.0);

    // Huge skips keep the phase exact: the whole cycles of n x increment drop out first.
    h.bands[0].increment = 110.0 / 48000.0;
    h.bands[0].phase = 0.0;
    // 4800000 x 110 / 48000 is exactly 11000 cycles, so the phase must come back to its start.
    h.advance (4800000); // 100 s
    EXPECT_NEAR (h.bands[0].phase, 0.0, 1e-9);
}
