/*
 * Runs one tuner tick: tuning changes first, then the pitch tracker, then the strobe or the
 * analyser according to the display mode. Modes that do not use the analyser release it, and
 * automatic mode turns its reading into a latched choice of view. What was last applied is
 * remembered here, so unchanged settings cost only a comparison.
 */
#include "TunerTick.h"

#include "Analyzer.h"
#include "HumOscillators.h"
#include "PitchTracker.h"
#include "Tuning.h"

#include <cmath>
#include <cstring>

namespace tonewell::tuner
{
TunerTick::TunerTick (const TunerRing& r, PitchTracker& t, HumOscillators& s, Analyzer& a) noexcept
    : ring (r), tracker (t), strobeTuner (s), analyser (a)
{
}

void TunerTick::run (const Inputs& in)
{
    // Comes before the idle check so that the analyser follows tuning changes even while the
    // editor is closed.
    applyTuning (in);

    if (! (in.editorOpen && in.tunerOn))
    {
        strobeTuner.strobeActive = in.display == strobe ? 1 : 0;
        strobeTuner.resetRequest = 1;
        polyView = in.display == poly ? 1 : 0;
        // Dropping the latch makes automatic mode decide afresh, from the needle view, when the
        // tuner is next shown.
        autoLatched = autoPoly = 0;
        releaseAnalyser();
        return;
    }

    const double rate = in.sampleRate;
    // The tracker's prepared rate decides for both components, so they have to be set up together.
    if (rate > 0.0 && rate != tracker.preparedRate)
    {
        tracker.setup (rate);
        strobeTuner.setup (rate);
    }
    tracker.settings (in.productLowHz, in.floorDb, in.referenceHz >= 1 ? in.referenceHz : 440.0);

    const auto m = tracker.measure (ring);
    tracker.publish (m.pitchHz, in.nowMs);
    tracker.classify (m.level, in.nowMs);

    if (in.display == strobe)
    {
        // Uses the tracker's frequency and reference, so the tracker steps above must come first.
        strobeTuner.measure (ring, tracker.frequencyHz, tracker.referenceHz, in.floorDb);
    }
    else
    {
        strobeTuner.resetRequest = 1;
        strobeTuner.strobeActive = 0;

        if (in.display == poly)
        {
            polyView = 1;
            if (rate > 0.0)
                feedAnalyser (in);
            return;
        }
        if (in.display == automatic)
        {
            polyView = 1;
            if (rate > 0.0)
                feedAnalyser (in);
            decideAutomatic();
            return;
        }
    }

    // Needle and strobe.
    polyView = 0;
    autoLatched = autoPoly = 0;
    releaseAnalyser();
}

void TunerTick::applyTuning (const Inputs& in)
{
    const Tuning& row = tuningRow (in.tuningRow);
    const auto reference = (float) in.referenceHz;
    // Ids are compared by content, and the null start value makes the first call apply. The kept
    // pointer stays valid because tuning rows are static.
    if (appliedTuningId != nullptr && std::strcmp (appliedTuningId, row.id) == 0 && reference == appliedReference)
        return;
    appliedTuningId = row.id;
    appliedReference = reference;
    analyser.applyTuning (row, in.referenceHz > 0 ? in.referenceHz : 440.0);
}

void TunerTick::feedAnalyser (const Inputs& in)
{
    if (in.sampleRate != analyserRate)
    {
        analyser.prepare (in.sampleRate);
        analyserRate = in.sampleRate;
    }
    // The flag is needed because the remembered floor starts at 0.0, which could not be told from
    // a real floor of 0 dB.
    if (! analyserFloorSet || in.floorDb != analyserFloorDb)
    {
        // Decibels to linear amplitude: -60 dB gives 0.001.
        analyser.floorAmp = std::pow (10.0, in.floorDb / 20.0);
        analyserFloorDb = in.floorDb;
        analyserFloorSet = 1;
    }
    analyser.pull (ring);
    analyserInUse = 1;
}

// Automatic mode decides per pluck: the per-string view once two strings are measured.
void TunerTick::decideAutomatic()
{
    const Reading& r = analyser.reading;
    int measured = 0;
    for (int s = 0; s < analyser.stringCount; ++s)
        if (r.strings[s].state == 2 || r.strings[s].state == 3)
            ++measured;

    if (r.windowMs > 0.0f && measured > 0)
    {
        // A new onset count decides from scratch and may return to the needle. Within one pluck
        // the choice can only rise: three measured strings select the string view, and it stays
        // when two of them fade. With nothing measured the last choice holds.
        if (! autoLatched || r.onsetCount != autoOnset)
        {
            autoLatched = 1;
            autoOnset = r.onsetCount;
            autoPoly = measured >= 2 ? 1 : 0;
        }
        else
        {
            autoPoly = autoPoly || measured >= 2 ? 1 : 0;
        }
    }
    polyView = autoPoly;
}

void TunerTick::releaseAnalyser()
{
    // Resets once after use rather than on every tick in needle or strobe mode.
    if (analyserInUse)
    {
        analyser.reset();
        analyserInUse = 0;
    }
}
} // namespace tonewell::tuner
