/*
 * Checks how one tick of the tuner turns the user's inputs into work for the needle, the strobe
 * and the string analyser. Test audio goes through the ring in blocks, and a callback runs the
 * tick as the timer would, with a clock derived from the sample position. The tests then read the
 * public fields of the parts to see which of them ran, were prepared or were reset. Setting up may
 * allocate; the last test checks that later ticks do not.
 */
#include "AllocationCounter.h"
#include "TunerSignals.h"

#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"
#include "tuner/TunerRing.h"
#include "tuner/TunerTick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace tonewell;
using namespace tonewell::tuner;
using tonewell::test::SignalBuilder;
using tonewell::test::PluckedString;

namespace
{
// What the processor owns for its tuner, driven by its 30 ms timer.
struct TunerParts
{
    // The four parts must stay declared above tick: members are built in declaration order, and
    // tick's initializer dereferences these pointers.
    std::unique_ptr<TunerRing> ring = std::make_unique<TunerRing>();
    std::unique_ptr<PitchTracker> tracker = std::make_unique<PitchTracker>();
    std::unique_ptr<HumOscillators> strobe = std::make_unique<HumOscillators>();
    std::unique_ptr<Analyzer> analyser = std::make_unique<Analyzer>();
    TunerTick tick { *ring, *tracker, *strobe, *analyser };
    TunerTick::Inputs in;

    TunerParts()
    {
        in.editorOpen = true;
        in.sampleRate = 48000;
    }

    void play (const std::vector<float>& signal)
    {
        // The clock follows the audio and not real time, so results don't depend on how fast the
        // test runs: sample 1440 at 48 kHz is 30 ms.
        test::playInto (*ring, signal, in.sampleRate, [&] (size_t at) {
            in.nowMs = (uint32_t) std::lround (1000.0 * (double) at / in.sampleRate);
            tick.run (in);
        });
    }
};

// One A string, note 45 tuned 6 cents sharp (about 110.38 Hz), starting after 0.2 s of near
// silence.
std::vector<float> pluckedA (double seconds, double inharmonicity = 1e-4)
{
    PluckedString s;
    s.inharmonicity = inharmonicity;
    s.fundamentalHz = test::detunedNoteHz (45, 6.0);
    s.level = 0.1;
    s.startSec = 0.2;
    SignalBuilder signal (48000, seconds);
    signal.pluck (s).noise (1e-4);
    return signal.samples();
}

// A six-string chord in standard tuning with string 3 at +12 cents and string 4 at -15. The
// strings start 12 ms apart, the last at 0.26 s, and each has its own seed so that their partials
// don't share phases.
std::vector<float> strummed (double seconds)
{
    const int notes[6] = { 40, 45, 50, 55, 59, 64 };
    const double cents[6] = { 0, 0, 0, 12, -15, 0 };
    SignalBuilder signal (48000, seconds);
    for (int s = 0; s < 6; ++s)
    {
        PluckedString spec;
        spec.fundamentalHz = test::detunedNoteHz (notes[s], cents[s]);
        spec.level = 0.08;
        spec.startSec = 0.2 + 0.012 * s;
        signal.pluck (spec, (uint32_t) (s + 1));
    }
    signal.noise (1e-4);
    return signal.samples();
}
} // namespace

TEST (TunerTick, AppliesTuningAndReferenceOnChange)
{
    TunerParts p;
    // With the editor closed the tuner is inactive, yet tuning and reference must still reach the
    // analyser.
    p.in.editorOpen = false;
    p.in.tuningRow = 1;
    p.in.referenceHz = 432;
    p.tick.run (p.in);
    ASSERT_NE (p.tick.appliedTuningId, nullptr);
    EXPECT_STREQ (p.analyser->tuning.id, "guitar-drop-d");
    EXPECT_EQ (p.analyser->referenceHz, 432.0);
    // Drop D starts on note 38, so its lowest string is about 72.08 Hz at a 432 Hz reference.
    EXPECT_NEAR (p.analyser->openHz[0], 432.0 * std::pow (2.0, (38 - 69) / 12.0), 1e-9);

    // Unchanged preferences leave a running analysis alone; a new tuning abandons it.
    p.analyser->running = 1;
    // The flag set by hand acts as a marker: applying the tuning again would clear it, as the
    // change to row 3 below does.
    p.tick.run (p.in);
    EXPECT_EQ (p.analyser->running, 1);
    p.in.tuningRow = 3;
    p.tick.run (p.in);
    EXPECT_EQ (p.analyser->running, 0);
    EXPECT_STREQ (p.analyser->tuning.id, "guitar-whole-down");

    // The needle follows the reference once the tuner is active.
    p.in.editorOpen = true;
    p.tick.run (p.in);
    EXPECT_EQ (p.tracker->referenceHz, 432.0f);
    EXPECT_EQ (p.tracker->preparedRate, 48000.0);
}

TEST (TunerTick, InactiveTunerOnlyPublishesTheMode)
{
    TunerParts p;
    p.in.editorOpen = false;
    p.in.display = TunerTick::strobe;
    p.tick.run (p.in);
    EXPECT_EQ (p.strobe->strobeActive, 1);
    EXPECT_EQ (p.strobe->resetRequest, 1);
    EXPECT_EQ (p.tick.polyView, 0);
    EXPECT_EQ (p.tracker->preparedRate, 0.0); // the needle did not run

    p.in.editorOpen = true;
    // The second way to be inactive: the editor is open but the tuner is switched off.
    p.in.tunerOn = false;
    p.in.display = TunerTick::poly;
    p.tick.run (p.in);
    EXPECT_EQ (p.strobe->strobeActive, 0);
    EXPECT_EQ (p.tick.polyView, 1);
    EXPECT_EQ (p.tracker->preparedRate, 0.0);
}

TEST (TunerTick, NeedleAndStrobeModes)
{
    TunerParts p;
    // Without inharmonicity the partials are exact multiples. At 1e-4 the second one would already
    // sit about 0.26 cents sharp, more than the 0.2 cents allowed below.
    p.play (pluckedA (0.8, 0.0));
    EXPECT_NEAR (p.tracker->frequencyHz, test::detunedNoteHz (45, 6.0), 0.02);
    EXPECT_NEAR (p.tracker->cents, 6.0f, 0.2f);
    EXPECT_EQ (p.tick.polyView, 0);
    EXPECT_EQ (p.strobe->strobeActive, 0);
    EXPECT_EQ (p.tick.analyserInUse, 0);

    TunerParts s;
    s.in.display = TunerTick::strobe;
    s.play (pluckedA (0.8));
    EXPECT_EQ (s.strobe->strobeActive, 1);
    EXPECT_EQ (s.strobe->note, 45);
    // The string is 6 cents sharp, which has to show as a positive drift.
    EXPECT_GT (s.strobe->bands[0].drift, 0.0);
    EXPECT_EQ (s.tick.polyView, 0);
}

TEST (TunerTick, PolyModePreparesOnceAndResetsWhenLeft)
{
    TunerParts p;
    p.in.display = TunerTick::poly;
    p.in.sampleRate = 0.0; // no rate yet: the view only
    p.tick.run (p.in);
    EXPECT_EQ (p.tick.polyView, 1);
    EXPECT_EQ (p.tick.analyserRate, 0.0);
    EXPECT_TRUE (p.analyser->intake.empty());

    // The same parts carry on, so this is the first time the analyser gets a rate to prepare for.
    p.in.sampleRate = 48000;
    p.play (strummed (2.2));
    EXPECT_EQ (p.tick.analyserRate, 48000.0);
    EXPECT_EQ (p.tick.analyserInUse, 1);
    // 0.001 is -60 dB as an amplitude: 10^(-60 / 20).
    EXPECT_NEAR (p.analyser->floorAmp, 0.001, 1e-12);
    // Stops here if no reading arrived, since the zeros expected after closing the editor would
    // then prove nothing.
    ASSERT_GT (p.analyser->reading.windowMs, 0.0f);
    EXPECT_EQ (p.analyser->reading.strings[3].state, 2);

    // Closing the editor resets the analyser without preparing it again later.
    p.in.editorOpen = false;
    p.tick.run (p.in);
    EXPECT_EQ (p.tick.analyserInUse, 0);
    EXPECT_EQ (p.analyser->sampleCount, 0u);
    EXPECT_EQ (p.analyser->reading.windowMs, 0.0f);
    EXPECT_EQ (p.analyser->reading.strings[3].state, 0);

    p.analyser->decimation = 19; // a prepare would set it back to 20
    p.in.editorOpen = true;
    // The rate is still 48000, so the analyser is taken into use again as it stands.
    p.tick.run (p.in);
    EXPECT_EQ (p.analyser->decimation, 19);
    EXPECT_EQ (p.tick.analyserInUse, 1);

    // Back to the needle: the analyser is released.
    p.in.display = TunerTick::needle;
    p.tick.run (p.in);
    EXPECT_EQ (p.tick.polyView, 0);
    EXPECT_EQ (p.tick.analyserInUse, 0);
}

TEST (TunerTick, AutoModeShowsStringsOnlyForChords)
{
    TunerParts single;
    single.in.display = TunerTick::automatic;
    single.play (pluckedA (2.0));
    ASSERT_GT (single.analyser->reading.windowMs, 0.0f);
    EXPECT_EQ (single.analyser->reading.singleString, 1);
    // The latch is set for a single string as well as for a chord; polyView tells which of the two
    // was found.
    EXPECT_EQ (single.tick.autoLatched, 1);
    EXPECT_EQ (single.tick.polyView, 0);

    TunerParts chord;
    chord.in.display = TunerTick::automatic;
    chord.play (strummed (2.2));
    EXPECT_EQ (chord.tick.autoLatched, 1);
    // The decision belongs to the latest onset in the reading.
    EXPECT_EQ (chord.tick.autoOnset, chord.analyser->reading.onsetCount);
    EXPECT_EQ (chord.tick.polyView, 1);
}

// After the first tick has set everything up, no mode allocates: not the needle, the
// strobe, the analyser, nor the audio thread's ring writer.
TEST (TunerTick, TicksAllocateNothingAfterSetUp)
{
    if (! test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";

    const auto signal = strummed (2.0);
    // Poly is not in the list; automatic is the mode that takes the analyser through its work
    // here.
    for (int display : { TunerTick::needle, TunerTick::strobe, TunerTick::automatic })
    {
        SCOPED_TRACE (display);
        TunerParts p;
        p.in.display = display;
        p.tick.run (p.in); // sets up the needle, strobe and analyser
        size_t allocations = 0;
        test::playInto (*p.ring, signal, 48000.0, [&] (size_t at) {
            p.in.nowMs = (uint32_t) (at / 48);
            // A fresh counter around each tick leaves out whatever playInto itself allocates
            // between ticks.
            test::AllocationCounter counter;
            p.tick.run (p.in);
            allocations += counter.allocations();
        });
        EXPECT_EQ (allocations, 0u);
        if (display == TunerTick::automatic)
        {
            EXPECT_GT (p.analyser->reading.windowMs, 0.0f); // the analysis did run
        }
    }

    // The ring is created before the counter, so only the write is measured.
    auto ring = std::make_unique<TunerRing>();
    test::AllocationCounter counter;
    ring->write (signal.data(), 4096);
    EXPECT_EQ (counter.allocations(), 0u);
}
