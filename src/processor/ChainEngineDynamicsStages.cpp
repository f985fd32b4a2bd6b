// The stages between the gate and the amp: the compressor, the drive with its latency
// line, and the bass product's octave and envelope filter, with the bass cuts that keep
// sub-sonic energy out after each non-linear stage.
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
using parameterreads::valueOr;

// A choice parameter as its nearest index, clamped to the list.
int choiceOf (const std::atomic<float>* parameter, int fallback, int last) noexcept
{
    // The finite check comes before the cast because converting a NaN or an infinity to int is
    // undefined. With fallback 1 and last 2, a value of 1.6 gives 2, 7 is clamped to 2 and NaN
    // gives 1. The fallback is returned unclamped there, so callers must pass one inside the list.
    const float value = valueOr (parameter, static_cast<float> (fallback));
    if (! std::isfinite (value))
        return fallback;
    return std::clamp (static_cast<int> (std::nearbyint (value)), 0, last);
}

bool octaveSettingsEqual (const dsp::Octaver::Settings& a, const dsp::Octaver::Settings& b) noexcept
{
    // Compares bytes, not values. A NaN with the same bits counts as equal, so it does not force a
    // new hand-over on each piece; 0.0f and -0.0f count as different, which costs one extra apply.
    return std::memcmp (&a, &b, sizeof a) == 0;
}

bool envelopeSettingsEqual (const dsp::EnvelopeFilter::Settings& a, const dsp::EnvelopeFilter::Settings& b) noexcept
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

//==============================================================================
void ChainEngine::cacheDynamicsStagePointers (const ParameterLookup& raw)
{
    // The run methods use one pointer per block as the sign that the block exists: amount for the
    // compressor, gain for the drive, octave and filter for the bass blocks. A null there makes
    // the stage return early.
    auto& comp = compParameters;
    auto& bass = bassParameters;
    if (product.bass())
    {
        // A bass product's layout hook declares its blocks; the record's guitar flags do
        // not count here.
        comp.amount = raw ("comp");
        comp.attack = raw ("comp_attack");
        comp.release = raw ("comp_release");
        comp.character = raw ("comp_character");
        comp.ratio = raw ("comp_ratio");
        comp.threshold = raw ("comp_threshold");

        bass.octave = raw ("octave");
        bass.octaveToneHz = raw ("octave_tone_hz");
        bass.filter = raw ("filter");
        bass.filterMode = raw ("filter_mode");
        bass.filterDirection = raw ("filter_direction");
        bass.filterResonance = raw ("filter_resonance");
        bass.filterRange = raw ("filter_range");
        bass.filterKeepLows = raw ("filter_keep_lows");
        bass.filterKeepHz = raw ("filter_keep_hz");
        bass.filterReleaseMs = raw ("filter_release_ms");
        return;
    }

    if (product.hasComp)
    {
        comp.amount = raw ("comp");
        comp.attack = raw ("comp_attack");
        comp.release = raw ("comp_release");
        comp.character = raw ("comp_character");
        comp.ratio = raw ("comp_ratio");
        comp.threshold = raw ("comp_threshold");
    }
    if (product.hasDrive)
    {
        driveParameters.gain = raw ("drive_gain");
        driveParameters.tone = raw ("drive_tone");
        driveParameters.volume = raw ("drive_volume");
    }
}

void ChainEngine::prepareDynamicsStages()
{
    // The compressors, octaver and envelope filter take preparedRate, while the drives, the bass
    // cuts and the compressor's graph feed take workingRate. The octaver and envelope filter can
    // refuse a rate, so their run methods ask isPrepared() first.
    const double rate = preparedRate;

    if (compParameters.amount != nullptr)
    {
        // Each instance starts at the current amount without a fade-in.
        const float amount = compParameters.amount->load (relaxed);
        // A NaN, infinite, zero or negative amount starts the compressors at 0.
        const double start = std::isfinite (amount) && amount > 0.0f ? static_cast<double> (amount) : 0.0;
        compressors.prepare (rate, blockSize, start);
        feeds.compGraphFeed.prepare (workingRate);
    }

    if (driveParameters.gain != nullptr)
    {
        for (auto& d : drives)
            d.prepare (workingRate);
        driveLine.prepare (driveLineLength);
        // Clearing this flag makes the next piece in the strip flush the line with silence before
        // using it.
        driveLineFed = false;
        driveRunning = false;
        driveChannelsRun = 0;
    }

    if (! product.bass())
        return;

    // The three cuts are separate instances because each keeps the filter state of its own place
    // in the chain. Their settings arrive with each process call, from bassCutSettings().
    for (auto* cut : { &bassCompCut, &bassOctaveCut, &bassEqCut })
        cut->prepare (workingRate);

    // Every current setting is applied again, then the blocks start from it.
    octaveAppliedOnce = false;
    // With the flag down, updateEnvelopeFilter() skips its equality test and takes its previous
    // values from the filter itself rather than from envelopeApplied. Both updates must come
    // before the prepare calls below, or the blocks would start from older settings.
    envelopeAppliedOnce = false;
    updateOctave();
    updateEnvelopeFilter();
    octaver.prepare (rate, blockSize);        // not prepared outside 8 kHz..768 kHz
    envelopeFilter.prepare (rate, blockSize); // likewise
    feeds.envelopeTrace.prepare (rate);
    feeds.octaveScopeFeed.prepare (rate);
    if (octaveScopeInput.size() != static_cast<size_t> (blockSize))
        octaveScopeInput.assign (static_cast<size_t> (blockSize), 0.0f);

    // Resized only when the block size changes. copyEnvelopeDetectorInput() compares the piece
    // length with this size and refuses a longer piece.
    if (envelopeDetectorInput.size() != static_cast<size_t> (blockSize))
        envelopeDetectorInput.assign (static_cast<size_t> (blockSize), 0.0f);
    upMixScratch.setSize (bassWidth, blockSize, false, false, true);
}

//==============================================================================
void ChainEngine::runDynamicsSlots (Piece& piece) noexcept
{
    // This has to come first: the stages below overwrite piece.front in place, and the envelope
    // filter at the end of the list would otherwise follow the compressed and octaved signal. The
    // gate has already worked out its gains for this piece in runGateSlot().
    copyEnvelopeDetectorInput (piece);
    {
        auto slot = piece.timer.time (DspReport::comp);
        runCompressorStage (piece);
    }
    {
        auto slot = piece.timer.time (DspReport::drive);
        runDriveStage (piece);
    }
    {
        auto slot = piece.timer.time (DspReport::octave);
        runOctaveStage (piece);
    }
    {
        auto slot = piece.timer.time (DspReport::envelope);
        runEnvelopeStage (piece);
    }
}

void ChainEngine::copyEnvelopeDetectorInput (const Piece& piece) noexcept
{
    // Lowered before the early return, so that samples left from an earlier piece are not taken
    // for this one's. runEnvelopeStage() then runs without a separate detector signal.
    envelopeDetectorFilled = false;
    if (bassParameters.filter == nullptr || piece.widths.front < 1 || piece.n > static_cast<int> (envelopeDetectorInput.size()))
        return;

    // The detector always hears the gated input, wherever the gate mutes the audio.
    std::memcpy (envelopeDetectorInput.data(), piece.front[0], sizeof (float) * static_cast<size_t> (piece.n));
    // When the gate mutes at the start, runGateSlot() has already applied the gains to front[0].
    // Applying them again would square them: a gain of 0.5 would become 0.25.
    if (! gateMutesAtStart())
    {
        float* detector[] = { envelopeDetectorInput.data() };
        gate.applyGains (detector, 1, piece.n);
    }
    envelopeDetectorFilled = true;
}

//==============================================================================
void ChainEngine::runCompressorStage (Piece& piece) noexcept
{
    const auto& p = compParameters;
    if (piece.widths.front < 1 || p.amount == nullptr)
        return;

    const int n = piece.n;
    // Being inactive does not end the method. The compressors still get the piece with a ramp
    // towards 0, so that switching off can fade out.
    const bool active = (product.bass() || product.hasComp) && stationIsActive (Station::comp);
    const float amount = p.amount->load (relaxed);
    auto& mix = stationMixes[static_cast<size_t> (indexOf (Station::comp))];
    // A NaN amount fails the comparison and so counts as off.
    const auto ramp = mix.advance (active && amount > 0.0f ? 1.0f : 0.0f, n);

    const int attack = choiceOf (p.attack, 1, 2);
    const int release = choiceOf (p.release, 0, 2);
    const int character = choiceOf (p.character, 2, 4);
    // A missing threshold or ratio keeps the compressor's previous target.
    const double threshold = valueOr (p.threshold, absent);
    const double ratio = valueOr (p.ratio, absent);

    auto& first = compressors.first();
    // Set again for each piece, so showing or hiding the graph takes effect at the next one.
    first.graphFeed = feeds.compGraphShown.load (relaxed) ? &feeds.compGraphFeed : nullptr;
    // A bass is compressed as one channel even when the front is wider.
    const bool stereo = piece.widths.front > 1 && ! product.bass();
    compressors.process (piece.front, stereo ? 2 : 1, n, ramp, attack, release, amount, threshold, ratio, character);
    if (piece.shown)
        feeds.meters.compReductionDb.exchange (first.gainReductionDb);

    // Runs whether or not the compressor is active, since the cut has its own switch in
    // bassCutSettings(). That method passes on a third of the corner parameter: 90 becomes a 30 Hz
    // high-pass.
    if (product.bass() && bassHpf != nullptr)
        bassCompCut.process (piece.front, 1, n, bassCutSettings());
}

//==============================================================================
int ChainEngine::driveLatency() const noexcept
{
    // Presence, not the on switch, decides: the line keeps the latency while the drive is off.
    const bool inStrip = driveParameters.gain != nullptr && ! product.bass() && product.hasDrive
                         && (stationPresentParameter (Station::drive) == nullptr
                             || stationPresentParameter (Station::drive)->load (relaxed) > 0.5f);
    // chainTotalFor() adds this to the latency the host reads, and runDriveStage() asks the same
    // method whether to delay at all, so the reported and the real delay change together.
    return inStrip ? driveLineLength : 0;
}

void ChainEngine::runDriveStage (Piece& piece) noexcept
{
    const auto& p = driveParameters;
    if (piece.widths.front < 1 || p.gain == nullptr)
        return;

    auto& mix = stationMixes[static_cast<size_t> (indexOf (Station::drive))];
    if (driveLatency() == 0)
    {
        // Out of the strip: no drive and no latency.
        driveLineFed = false;
        driveRunning = false;
        driveChannelsRun = 0;
        // With the mix at 0, a drive that returns to the strip fades in from the dry signal
        // instead of starting at full level.
        mix.current = 0.0f;
        return;
    }

    if (! driveLineFed)
    {
        // Back in the strip: the line starts from silence, not from stale history.
        const float* silence[dsp::LatencyLine::delayedChannels] = {};
        // Covers all delayedChannels rather than the current width, so no channel keeps old
        // samples.
        driveLine.process (silence, nullptr, dsp::LatencyLine::delayedChannels, driveLineLength, 0);
        driveLineFed = true;
    }

    const int n = piece.n;
    const int k = std::min (piece.widths.front, 2);
    if (! dryScratch.holds (k, n))
        return;

    if (piece.shown)
        ChainMeters::raise (feeds.meters.driveInPeak, ChainMeters::peak (piece.front, k, n));
    // The dry copy is delayed into dryScratch while piece.front stays undelayed, because the drive
    // adds its own delay. The line is fed while the drive is on too, so its history is ready when
    // a fade needs it.
    driveLine.process (piece.front, dryScratch.channels(), k, n, driveLineLength);

    const bool on = stationIsActive (Station::drive);
    const auto ramp = mix.advance (on ? 1.0f : 0.0f, n);
    // Switching off first passes through the other branch, where the drive keeps running until the
    // ramp has ended. Only then does the plain delayed copy take over.
    if (! ramp.ramping && ! on)
    {
        // Off: the delayed dry signal keeps the timing of the drive's path.
        driveRunning = false;
        driveChannelsRun = 0;
        for (int c = 0; c < k; ++c)
            std::memcpy (piece.front[c], dryScratch.channel (c), sizeof (float) * static_cast<size_t> (n));
    }
    else
    {
        // A drive switched on, or a channel joining, starts from clean states.
        if (! driveRunning || driveChannelsRun < k)
            for (auto& d : drives)
                d.clear();
        // Recorded after the test above. Going from two channels to one clears nothing, but
        // returning to two finds 1 < 2 and clears the drives.
        driveRunning = true;
        driveChannelsRun = k;

        const float gain = valueOr (p.gain, 5.0f);
        const float tone = valueOr (p.tone, 5.0f);
        const float volume = valueOr (p.volume, 0.0f);
        for (int c = 0; c < k; ++c)
        {
            auto& d = drives[static_cast<size_t> (c)];
            if (! d.isReady())
                continue;
            d.setTargets (gain, tone, volume);
            d.process (piece.front[c], n);
        }

        // The blend has to finish here, because the amp stage later uses dryScratch for its own
        // dry copy.
        if (ramp.ramping)
            for (int c = 0; c < k; ++c)
                StationMix::blend (piece.front[c], dryScratch.channel (c), n, ramp);
    }

    if (piece.shown)
        ChainMeters::raise (feeds.meters.driveOutPeak, ChainMeters::peak (piece.front, k, n));
}

//==============================================================================
void ChainEngine::updateOctave() noexcept
{
    const auto& p = bassParameters;
    if (p.octave == nullptr)
        return;

    // An inactive station becomes amount 0 in the settings; the octaver itself goes on being
    // processed.
    const float amount = product.bass() && stationIsActive (Station::octave) ? p.octave->load (relaxed) : 0.0f;
    // A non-finite amount leaves the last applied settings in force.
    if (! std::isfinite (amount))
        return;

    // The octave voice opens at the gate's threshold while the gate is in use.
    const float threshold = stationIsActive (Station::gate) && gateThreshold != nullptr
                                ? std::clamp (gateThreshold->load (relaxed), -90.0f, -20.0f)
                                : -50.0f;
    // The clamp turns a gate threshold of -100 into -90 and one of -10 into -20. With the gate off
    // or its parameter missing, -50 is used.
    const auto settings = dsp::Octaver::settingsFor (amount, valueOr (p.octaveToneHz, 400.0f), threshold);
    if (octaveAppliedOnce && octaveSettingsEqual (settings, octaveApplied))
        return;

    octaver.setParameters (settings);
    octaveApplied = settings;
    octaveAppliedOnce = true;
}

// Returns whether new settings were applied, and the filter's frequency as it was before that. The
// frequency is read first because applying settings may move it, and runEnvelopeStage() hands it
// to the filter's process call.
std::pair<bool, double> ChainEngine::updateEnvelopeFilter() noexcept
{
    const auto& p = bassParameters;
    const double lastFrequency = envelopeFilter.currentFrequency();
    if (p.filter == nullptr)
        return { false, lastFrequency };

    const float amount = product.bass() && stationIsActive (Station::envelope) ? p.filter->load (relaxed) : 0.0f;
    // Supplies the release, resonance and keep frequency when their parameters are missing, so
    // those hold their last values instead of jumping to a fixed default.
    const auto& previous = envelopeAppliedOnce ? envelopeApplied : envelopeFilter.settings();
    const auto settings = dsp::EnvelopeFilter::settingsFor (
        previous, amount, valueOr (p.filterReleaseMs, previous.releaseMs), valueOr (p.filterRange, absent),
        valueOr (p.filterDirection, 0.0f), valueOr (p.filterMode, 0.0f), valueOr (p.filterResonance, previous.resonance),
        valueOr (p.filterKeepLows, 1.0f), valueOr (p.filterKeepHz, previous.keepHz));
    if (envelopeAppliedOnce && envelopeSettingsEqual (settings, envelopeApplied))
        return { false, lastFrequency };

    envelopeFilter.applySettings (settings);
    envelopeApplied = settings;
    envelopeAppliedOnce = true;
    ++envelopeChanges;
    return { true, lastFrequency };
}

void ChainEngine::runOctaveStage (Piece& piece) noexcept
{
    if (bassParameters.octave == nullptr || piece.widths.front < 1)
        return;

    const bool active = stationIsActive (Station::octave) && bassParameters.octave->load (relaxed) > 0.0f;
    feeds.octaveActive.store (active, relaxed);
    // Decided once for the whole piece: if the display is switched midway, the input copy and the
    // push below still agree, and no old input is paired with new output.
    const bool feedScope = active && octaver.isPrepared() && feeds.octaveScopeShown.load (relaxed)
                           && piece.n <= static_cast<int> (octaveScopeInput.size());
    // Copied before the octaver overwrites channel 0 in place.
    if (feedScope)
        std::copy (piece.front[0], piece.front[0] + piece.n, octaveScopeInput.begin());
    if (octaver.isPrepared())
    {
        updateOctave();
        octaver.process (piece.front, 1, piece.n);
    }
    feeds.octaveTracking.store (octaver.isTracking(), relaxed);
    if (feedScope)
        feeds.octaveScopeFeed.push (octaveScopeInput.data(), piece.front[0], piece.n);
    // Outside the isPrepared() test, so the cut also runs when the octaver does not.
    if (bassHpf != nullptr)
        bassOctaveCut.process (piece.front, 1, piece.n, bassCutSettings());
}

void ChainEngine::runEnvelopeStage (Piece& piece) noexcept
{
    if (bassParameters.filter == nullptr || piece.widths.front < 1 || ! envelopeFilter.isPrepared())
        return;

    // Must precede the process call, which needs both the new settings and the frequency from
    // before them.
    const auto update = updateEnvelopeFilter();
    const float* detector[] = { envelopeDetectorInput.data() };
    const bool useDetector = envelopeDetectorFilled;
    const double cutoff = envelopeFilter.process (piece.front, 1, piece.n, useDetector ? detector : nullptr, useDetector, update.second);
    feeds.envelopeTrace.advance (static_cast<float> (cutoff), piece.n, feeds.filterCurveShown.load (relaxed));
    // The lamp follows the filter's idle state only while it is engaged; otherwise true is stored.
    feeds.envelopeLamp.store (envelopeFilter.isEngaged() ? ! envelopeFilter.isIdle() : true, relaxed);
}

void ChainEngine::runBassCutAfterEq (Piece& piece) noexcept
{
    // runFrontStages() calls this after the amp slots and before any gate gains applied at the
    // end.
    if (product.bass() && bassHpf != nullptr && piece.widths.front >= 1)
        bassEqCut.process (piece.front, 1, piece.n, bassCutSettings());
}
} // namespace tonewell
