// The back stages of the chain: the bass chorus, then the phaser, delay and reverb, each
// placed before or after the cabinet by its place switch. They run on the back channels.
#include "processor/ChainEngine.h"
#include "processor/ParameterReads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tonewell
{
namespace
{
using parameterreads::absent;
using parameterreads::relaxed;
using parameterreads::switchOn;
using parameterreads::valueOr;

// The reverb panel's spectrum taps show 2048-sample snapshots.
constexpr int reverbTapOrder = AmbienceFeed::reverbTapOrder;

// The fallback of 0 reads as before the cabinet, so a place switch that was not looked up counts
// as before. The test is strict: exactly 0.5 is still before, 0.51 is after.
bool placedAfterCabinet (const std::atomic<float>* place) noexcept
{
    return valueOr (place, 0.0f) > 0.5f;
}

// Runs `stage` over the first k channels; while `fading`, its result is blended with what
// went in by the ramp (the dry copy kept in the scratch, which holds the piece).
template <typename Stage>
void blendedWithDry (DryScratch& scratch, float* const* channels, int k, int n, const StationMix::Ramp& ramp,
                     bool fading, Stage&& stage) noexcept
{
    // The stage works in place, so the dry signal has to be copied before it runs; afterwards it
    // would be gone. Callers pass `fading` as true only once the scratch is known to hold k
    // channels of n samples, as nothing is checked here.
    if (fading)
        for (int c = 0; c < k; ++c)
            std::memcpy (scratch.channel (c), channels[c], sizeof (float) * static_cast<size_t> (n));

    stage();

    if (fading)
        for (int c = 0; c < k; ++c)
            StationMix::blend (channels[c], scratch.channel (c), n, ramp);
}

// Compares bits, not values: a NaN setting equals itself here, where == would call it changed on
// every call. The reverse holds for 0.0 and -0.0, which count as different.
bool sameBits (const dsp::Chorus::Settings& a, const dsp::Chorus::Settings& b) noexcept
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

//==============================================================================
void ChainEngine::cacheBackStagePointers (const ParameterLookup& raw)
{
    // A bass product gets no phaser pointers even if hasPhaser is set. The stages lean on this:
    // runChorusStage does nothing without `amount`, and the phaser is skipped without `mix`.
    if (product.bass())
    {
        chorusParameters.amount = raw ("chorus");
        chorusParameters.rateHz = raw ("chorus_rate_hz");
        chorusParameters.crossoverHz = raw ("chorus_crossover_hz");
    }
    else if (product.hasPhaser)
    {
        phaserParameters.mix = raw ("phaser_mix");
        phaserParameters.rate = raw ("phaser_rate");
        phaserParameters.depth = raw ("phaser_depth");
        phaserParameters.feedback = raw ("phaser_feedback");
        phaserParameters.stages = raw ("phaser_stages");
        phaserParameters.place = raw ("phaser_place");
    }

    auto& d = delayParameters;
    d.sync = raw ("delay_sync");
    d.timeMs = raw ("delay_time_ms");
    d.division = raw ("delay_div");
    d.bpm = raw ("delay_bpm");
    d.hostTempo = raw ("delay_host_tempo");
    d.repeats = raw ("delay_repeats");
    d.dark = raw ("delay_dark");
    d.offset = raw ("delay_offset");
    d.mix = raw ("delay_mix");
    d.place = raw ("delay_place");

    auto& r = reverbParameters;
    r.type = raw ("reverb_type");
    r.mix = raw ("reverb_mix");
    r.decay = raw ("reverb_decay");
    r.predelay = raw ("reverb_predelay");
    r.lowCutHz = raw ("reverb_hpf_hz");
    r.place = raw ("reverb_place");
}

namespace
{
// Shared by prepareBackStages and runPhaser, so both read the parameters with the same fallbacks:
// 0 for mix and stages, `absent` for the rest.
dsp::Phaser::Settings phaserSettingsFrom (const std::atomic<float>* mix, const std::atomic<float>* rate,
                                          const std::atomic<float>* depth, const std::atomic<float>* feedback,
                                          const std::atomic<float>* stages) noexcept
{
    return dsp::Phaser::Settings::fromParameters (valueOr (mix, 0.0f), valueOr (rate, absent), valueOr (depth, absent),
                                                  valueOr (feedback, absent), valueOr (stages, 0.0f));
}
} // namespace

// Readies the effects for a new rate or block size, then pushes the current parameters into them.
// The delay, reverb and chorus are prepared at preparedRate; the phaser, the bass paths, the
// chorus trace and the place moves use workingRate.
void ChainEngine::prepareBackStages (float tempo)
{
    const double rate = preparedRate;

    // Both refuse rates outside 1 kHz..768 kHz and more than two channels.
    delay.prepare (rate, blockSize, hostChannels);
    reverb.prepare (blockSize, hostChannels, rate);
    feeds.reverbInputTap.reset();
    feeds.reverbTailTap.reset();
    // Refilled only when the block size changes. The block serves purely as a source for the
    // reverb input tap, so its zeros stay intact between calls.
    if (silentBlock.size() != static_cast<size_t> (blockSize))
        silentBlock.assign (static_cast<size_t> (blockSize), 0.0f);

    const auto& ph = phaserParameters;
    if (ph.mix != nullptr)
        phaser.prepare (workingRate, phaserSettingsFrom (ph.mix, ph.rate, ph.depth, ph.feedback, ph.stages));

    if (product.bass())
    {
        // Clearing the flag makes updateChorus start from the chorus's own settings and skip its
        // comparison, so the parameters are applied even if they equal the last ones.
        chorusAppliedOnce = false;
        updateChorus();
        // Outside this range, at 4000 Hz for example, the chorus is left unprepared and
        // runChorusStage returns before touching it.
        chorusReady = rate >= 8000.0 && rate <= 768000.0;
        if (chorusReady)
            chorus.prepare (rate, blockSize, hostChannels);
        // Must follow updateChorus, because it takes the rate from the settings just applied.
        feeds.chorusTrace.prepare (workingRate, chorus.settings().rate);

        bassDelayPath.prepare (workingRate, blockSize);
        bassReverbPath.prepare (workingRate, blockSize);
    }

    updateDelay (tempo);
    updateReverb();
    // Each move is given the present switch position as its starting place.
    phaserMove.prepare (workingRate, placedAfterCabinet (phaserParameters.place));
    delayMove.prepare (workingRate, placedAfterCabinet (delayParameters.place));
    reverbMove.prepare (workingRate, placedAfterCabinet (reverbParameters.place));
}

//==============================================================================
void ChainEngine::updateDelay (float tempo) noexcept
{
    // Published whether or not sync is on, and before any fallback, so a reader sees the tempo
    // exactly as it was passed in.
    feeds.hostTempo.store (tempo, relaxed);

    const auto& p = delayParameters;
    float timeMs = valueOr (p.timeMs, absent);
    if (switchOn (p.sync, false))
    {
        // The host tempo counts only when it is above 0 and its switch is on. With the switch on
        // and a tempo of 0, the delay's own bpm parameter is used instead.
        const double bpm = tempo > 0.0f && switchOn (p.hostTempo, false) ? static_cast<double> (tempo)
                                                                          : static_cast<double> (valueOr (p.bpm, absent));
        // The division is an index held as a float, so 2.9 becomes 3. It is checked for being
        // finite first, since converting a NaN or infinity to int is undefined.
        const float division = valueOr (p.division, 5.0f);
        // A tempo of 0 gives an infinite time, which the delay ignores.
        timeMs = std::isfinite (division) && std::isfinite (bpm)
                     ? static_cast<float> (dsp::Delay::syncedTimeMs (static_cast<int> (std::nearbyint (division)), bpm))
                     : absent;
    }

    delay.setTime (timeMs);
    // Repeats, dark and mix are percentages: 35 is passed on as 0.35. Time and offset go through
    // unscaled.
    delay.setFeedback (valueOr (p.repeats, absent) * 0.01f);
    delay.setDark (valueOr (p.dark, absent) * 0.01f);
    delay.setOffset (valueOr (p.offset, absent));
    delay.setMix (valueOr (p.mix, absent) * 0.01f);
}

void ChainEngine::updateReverb() noexcept
{
    const auto& p = reverbParameters;
    const float type = valueOr (p.type, absent);
    // A non-finite type leaves the current one in place. Others are rounded and then clamped to a
    // valid index: 1.6 gives 2, -1 gives 0.
    if (std::isfinite (type))
        reverb.setType (std::clamp (static_cast<int> (std::nearbyint (type)), 0, dsp::Reverb::typeCount - 1));
    reverb.setMix (valueOr (p.mix, absent) * 0.01f);
    reverb.setDecay (valueOr (p.decay, absent));
    reverb.setPredelay (valueOr (p.predelay, absent));
    reverb.setLowCut (valueOr (p.lowCutHz, absent));
}

void ChainEngine::updateChorus() noexcept
{
    const auto& p = chorusParameters;
    if (p.amount == nullptr)
        return;

    // A switched-off station is treated as an amount of 0 instead of being skipped, so the chorus
    // still receives the new settings and keeps being processed.
    const float amount = product.bass() && stationIsActive (Station::chorus) ? p.amount->load (relaxed) : 0.0f;
    chorusActive = amount > 0.0f;

    // The depth follows the amount, so the delay stays within 5..11 ms.
    auto settings = chorusAppliedOnce ? chorusApplied : chorus.settings();
    // A NaN amount keeps the previous mix and depth, while chorusActive is already false because
    // NaN > 0 is false.
    if (std::isfinite (amount))
    {
        settings.mix = std::clamp (amount, 0.0f, 1.0f);
        // An amount of 0.5 gives a depth of 1.5, which around the base of 8 means a delay of 6.5
        // to 9.5 ms.
        settings.depth = 3.0f * settings.mix;
    }
    settings.rate = valueOr (p.rateHz, absent);
    settings.crossover = valueOr (p.crossoverHz, absent);
    settings.baseDelay = 8.0f;
    // This runs for every piece, so unchanged settings stop here and neither reach the chorus nor
    // raise chorusChanges.
    if (chorusAppliedOnce && sameBits (settings, chorusApplied))
        return;

    chorus.applySettings (settings);
    ++chorusChanges;
    // Remembers what was requested, not what the chorus reports back, so the next comparison is
    // like with like.
    chorusApplied = settings;
    chorusAppliedOnce = true;
}

//==============================================================================
void ChainEngine::runBackStages (Piece& piece) noexcept
{
    // All three moves advance here, once per piece and before any effect runs. Both passes of
    // runPlacedEffects then read the same places, so runPostCabinetEffects relies on this having
    // run first for the same piece.
    phaserMove.advance (placedAfterCabinet (phaserParameters.place), piece.n);
    delayMove.advance (placedAfterCabinet (delayParameters.place), piece.n);
    reverbMove.advance (placedAfterCabinet (reverbParameters.place), piece.n);
    {
        // The braces end the timing slot before the placed effects start, so their time is not
        // booked to the chorus.
        auto slot = piece.timer.time (DspReport::chorus);
        runChorusStage (piece);
    }
    runPlacedEffects (piece, false);
}

void ChainEngine::runPostCabinetEffects (Piece& piece) noexcept
{
    runPlacedEffects (piece, true);

    // An effect faded out at its old place is emptied; it starts at the new one (the
    // phaser from clean states at phase 0, as after a switch-on).
    if (phaserMove.moveDue())
        phaser.deinitialise();
    if (delayMove.moveDue())
        delay.clear();
    if (reverbMove.moveDue())
        reverb.resetTail();
}

// Called twice per piece, with false and then true, so an effect matches one pass only. Within a
// pass the order is phaser, delay, reverb. With only the delay placed after, the phaser and reverb
// run in the first pass and the delay in the second.
void ChainEngine::runPlacedEffects (Piece& piece, bool postCabinet) noexcept
{
    if (phaserParameters.mix != nullptr && phaserMove.afterCabinet() == postCabinet)
        runMovingEffect (piece, phaserMove, &ChainEngine::runPhaserStage);
    if (delayMove.afterCabinet() == postCabinet)
        runMovingEffect (piece, delayMove, &ChainEngine::runDelayStage);
    if (reverbMove.afterCabinet() == postCabinet)
        runMovingEffect (piece, reverbMove, &ChainEngine::runReverbStage);
}

void ChainEngine::runMovingEffect (Piece& piece, PlaceMove& move, void (ChainEngine::*stage) (Piece&) noexcept) noexcept
{
    const auto& ramp = move.ramp();
    const int k = piece.widths.back;
    const int n = piece.n;
    // Without a channel to fade, or room for the dry copy, the move is told to skip its fade; the
    // stage itself still runs, unblended.
    const bool fading = ramp.ramping && k > 0 && dryScratch.holds (k, n);
    if (ramp.ramping && ! fading)
        move.skipFade();

    blendedWithDry (dryScratch, piece.buffer.getArrayOfWritePointers(), k, n, ramp, fading, [&] { (this->*stage) (piece); });
}

//==============================================================================
void ChainEngine::runChorusStage (Piece& piece) noexcept
{
    if (piece.widths.back < 1 || chorusParameters.amount == nullptr || ! chorusReady)
        return;

    updateChorus();
    // Read before process, which can change the idle state; the trace needs to know how the piece
    // began. If process did not run, the trace advances by 0 samples.
    const bool wasIdle = chorus.isIdle();
    const bool ran = chorus.process (piece.buffer.getArrayOfWritePointers(), piece.widths.back, piece.n);
    const auto& s = chorus.settings();
    feeds.chorusTrace.advance (wasIdle, ran ? piece.n : 0, feeds.chorusPictureWanted.load (relaxed) && chorusActive, s.mix, s.rate);
    feeds.chorusRunning.store (! chorus.isIdle(), relaxed);
    feeds.chorusLamp.store (! chorus.isIdle(), relaxed);
}

void ChainEngine::runPhaserStage (Piece& piece) noexcept
{
    auto slot = piece.timer.time (DspReport::phaser);
    runPhaser (piece.buffer.getArrayOfWritePointers(), piece.widths.back, piece.n);
}

void ChainEngine::runPhaser (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto& p = phaserParameters;
    if (numChannels < 1 || p.mix == nullptr)
        return;

    // Switching off does not stop the phaser at once. It keeps running while the mix ramps down,
    // and is deinitialised only when the ramp has ended.
    const bool enabled = ! product.bass() && product.hasPhaser && stationIsActive (Station::phaser);
    auto& mix = stationMixes[static_cast<size_t> (indexOf (Station::phaser))];
    const auto ramp = mix.advance (enabled ? 1.0f : 0.0f, numSamples);
    if (! ramp.ramping && ! enabled)
    {
        // Fully off: the next switch-on starts at phase 0 from clean states.
        phaser.deinitialise();
        return;
    }

    const auto settings = phaserSettingsFrom (p.mix, p.rate, p.depth, p.feedback, p.stages);
    if (! phaser.isInitialised())
        phaser.initialise (settings);

    // Channels beyond the phaser's maximum pass through dry.
    const int k = std::min (numChannels, dsp::Phaser::maxChannels);
    // This may run inside the place fade of runMovingEffect, which uses the same scratch. The
    // second copy does no harm, because the channels have not changed since the first and the same
    // samples are written again. Processing the channels before this point would break that.
    const bool crossfading = ramp.ramping && dryScratch.holds (k, numSamples);
    blendedWithDry (dryScratch, channels, k, numSamples, ramp, crossfading,
                    [&] { phaser.process (channels, static_cast<unsigned> (k), numSamples, settings); });
}

//==============================================================================
void ChainEngine::runDelayStage (Piece& piece) noexcept
{
    const auto begin = piece.timer.now();
    float* const* channels = piece.buffer.getArrayOfWritePointers();

    // The bass path takes the present and on switches separately, both defaulting to on, along
    // with the station mix. Time is booked only while the path is active, hence the manual start
    // time instead of a scoped slot.
    if (product.bass())
    {
        delay.processMixed (channels, piece.widths.back, piece.n, bassDelayPath,
                            stationMixes[static_cast<size_t> (indexOf (Station::delay))],
                            switchOn (stationPresentParameter (Station::delay), true),
                            switchOn (stationOnParameter (Station::delay), true));
        if (bassDelayPath.isActive())
            piece.timer.add (DspReport::delay, begin);
        return;
    }

    // An unprepared delay lets the signal through untouched.
    if (! delay.isPrepared())
    {
        delay.clear();
        return;
    }

    // Switching off closes the loop input; the echoes in the loop ring out.
    delay.process (channels, piece.widths.back, piece.n, stationIsActive (Station::delay));
    piece.timer.add (DspReport::delay, begin);
}

void ChainEngine::runReverbStage (Piece& piece) noexcept
{
    const auto begin = piece.timer.now();
    float* const* channels = piece.buffer.getArrayOfWritePointers();
    const int n = piece.n;

    if (product.bass())
    {
        reverb.processMixed (channels, piece.widths.back, n, bassReverbPath,
                             stationMixes[static_cast<size_t> (indexOf (Station::reverb))],
                             switchOn (stationPresentParameter (Station::reverb), true),
                             switchOn (stationOnParameter (Station::reverb), true));
        if (bassReverbPath.isActive())
            piece.timer.add (DspReport::reverb, begin);
        return;
    }

    if (! reverb.isPrepared())
    {
        reverb.resetTail();
        return;
    }

    // Switching off closes the tank input; the tail rings out.
    const bool enabled = stationIsActive (Station::reverb);
    // The input tap is written before process, which works on the channels in place. With the
    // station off or no channels, it is fed silence, so the tap goes on receiving samples. A
    // silent piece longer than silentBlock is not written, as that would read past its end.
    const bool heard = enabled && piece.widths.back > 0;
    if (heard || n <= static_cast<int> (silentBlock.size()))
        feeds.reverbInputTap.write (heard ? channels[0] : silentBlock.data(), n, reverbTapOrder, workingRate);

    reverb.process (channels, piece.widths.back, n, enabled);
    // Follows process so that the tap receives the wet output of this piece, with the count the
    // reverb itself reports.
    feeds.reverbTailTap.write (reverb.wetOutput (0), reverb.wetSampleCount(), reverbTapOrder, workingRate);
    piece.timer.add (DspReport::reverb, begin);
}
} // namespace tonewell
