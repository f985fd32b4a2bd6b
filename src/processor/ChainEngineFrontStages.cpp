// The front stages of the chain: the input cut and noise gate, the amp stage with its
// gains, latency alignment, crossfade and monitor, and the amp EQ with its spectrum taps.
// They run on the front channels only.
#include "processor/ChainEngine.h"
#include "processor/ParameterReads.h"
#include "processor/SettingValues.h"

#include "chain/AmpAlignment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tonewell
{
namespace
{
using parameterreads::relaxed;
using parameterreads::switchOn;
using parameterreads::valueOr;

// The rumble cut in front of a guitar's gate: a fixed 50 Hz high-pass.
constexpr dsp::CutPair::Settings guitarInputCutSettings { true, 50.0, false, 4500.0 };

// What the bass cut filters use when the product has no bass cut parameters.
constexpr dsp::CutPair::Settings bassCutFallback { false, 22.0, false, 4500.0 };

// The stand-in device can hold up to this much latency.
constexpr int standInLatencyCapacity = 16384;

using params::nearestInt;
} // namespace

//==============================================================================
void ChainEngine::cacheFrontStagePointers (const ParameterLookup& raw)
{
    gateThreshold = raw ("gate_threshold");
    packLevelComp = raw ("pack_level_comp");
    gatePosition = raw ("gate_pos");
    gateDecay = raw ("gate_decay");

    bassHpf = raw ("bass_hpf");
    bassHpfOn = raw ("bass_hpf_on");
    bassHpfHz4 = raw ("bass_hpf_hz_4");
    bassHpfHz5 = raw ("bass_hpf_hz_5");

    auto& eq = ampEqParameters;
    eq.mode = raw ("preamp_eq_mode");
    eq.hpfOn = raw ("preamp_eq_hpf_on");
    eq.hpfHz = raw ("preamp_eq_hpf_hz");
    eq.hpfSlope = raw ("preamp_eq_hpf_slope");
    eq.loDb = raw ("preamp_eq_lo_db");
    eq.loHz = raw ("preamp_eq_lo_hz");
    eq.b1Db = raw ("preamp_eq_b1_db");
    eq.b1Hz = raw ("preamp_eq_b1_hz");
    eq.b1Q = raw ("preamp_eq_b1_q");
    eq.b2Db = raw ("preamp_eq_b2_db");
    eq.b2Hz = raw ("preamp_eq_b2_hz");
    eq.b2Q = raw ("preamp_eq_b2_q");
    eq.b3On = raw ("preamp_eq_b3_on");
    eq.b3Db = raw ("preamp_eq_b3_db");
    eq.b3Hz = raw ("preamp_eq_b3_hz");
    eq.b3Q = raw ("preamp_eq_b3_q");
    eq.hiDb = raw ("preamp_eq_hi_db");
    eq.hiHz = raw ("preamp_eq_hi_hz");
    eq.lpfOn = raw ("preamp_eq_lpf_on");
    eq.lpfHz = raw ("preamp_eq_lpf_hz");
    eq.lpfSlope = raw ("preamp_eq_lpf_slope");
}

void ChainEngine::prepareFrontStages (const Setup& setup)
{
    const int h = hostChannels;

    eqCascade.prepare (workingRate, juce::jlimit (1, 2, h));
    feeds.preEqTap.reset();
    feeds.postEqTap.reset();

    // The pending gate settings reach the gate whole inside its prepare.
    syncGateSettings();
    gate.prepare (workingRate, h, blockSize, stationIsActive (Station::gate));

    // The remover is given the host's rate as it came: it copes with a missing one.
    // The width shown is the tick's to copy (message thread).
    humFilter.prepare (preparedRate, h, blockSize, setup.hum);

    feeds.ampMonitor.prepare (workingRate);
    ampLevelGain.snap();
    ampOffsetGain.prepare (workingRate);
    feeds.ampOffsetShown.store (ampOffsetGain.currentGain(), relaxed);

    guitarInputCut.prepare (workingRate);
    bassInputCut.prepare (workingRate);

    if (ampMonitorInput.size() != static_cast<size_t> (blockSize))
        ampMonitorInput.assign (static_cast<size_t> (blockSize), 0.0f);
    dryScratch.prepare (workingChannels, blockSize);
    ampStandIn.prepare (standInLatencyCapacity);
    prepareCapture(); // also the bypass wire, under the capture control lock

    updateEq();
    ampEqRan = false;
    frontChannelsRun = 0;
}

// The capture devices and the amp stage's bypass wire, under the capture control lock (the
// message thread loads, switches and collects the devices under it).
void ChainEngine::prepareCapture()
{
    const std::lock_guard<std::mutex> hold (captureControlLock);
    namDevice.prepare (workingRate, blockSize, workingChannels);
    capturedBlock.player.prepare (workingRate, blockSize, workingChannels);
    rigAmp.prepare (workingRate, workingChannels, blockSize);
    // Prepared again: the gain and tone controls go to the player again on the next tick.
    capturedBlock.forgetAppliedLevels();
    // The bypass wire starts again at one block; the tick's wire check grows it under
    // this same lock.
    ampLine.prepare (juce::jmin (blockSize, maxBypassWire));
}

void ChainEngine::runFrontStages (Piece& piece) noexcept
{
    joinFrontChannel (piece);
    runGateSlot (piece);
    runDynamicsSlots (piece);
    runAmpSlots (piece);
    runBassCutAfterEq (piece);
    applyGateGainsAtEnd (piece);
}

// While the front ran one channel, the chain carried a copy of it in the second, and the
// second channel's filters and lines kept what they held when they last ran, under other
// settings and maybe far louder. A second channel joining takes over the first one's
// states instead: identical inputs go on exactly as before, others start from a near past.
void ChainEngine::joinFrontChannel (const Piece& piece) noexcept
{
    const int width = piece.widths.front;
    if (width > 1 && frontChannelsRun == 1)
    {
        humFilter.followFirstChannel();
        guitarInputCut.followFirstChannel();
        driveLine.followFirstChannel();
        ampLine.followFirstChannel();
        ampStandIn.followFirstChannel();
        eqCascade.followFirstChannel();
    }
    frontChannelsRun = width;
}

//==============================================================================
void ChainEngine::syncGateSettings()
{
    // The timer and a prepare on another thread may both get here; the gate takes one
    // hand-over at a time.
    const std::lock_guard<std::mutex> lock (gateSettingsLock);
    if (gateDecay == nullptr)
        return;

    const float decay = gateDecay->load (relaxed);
    if (! std::isfinite (decay) || params::sameSetting (decay, appliedGateDecay))
        return;

    appliedGateDecay = decay;
    pendingGateSettings.closeMs = dsp::Gate::closeMsForDecay (decay);
    gate.requestConfigure (pendingGateSettings);
}

dsp::CutPair::Settings ChainEngine::bassCutSettings() const noexcept
{
    if (bassHpf == nullptr)
        return bassCutFallback;

    const bool fourStrings = nearestInt (bassHpf->load (relaxed)) == 1;
    const float corner = valueOr (fourStrings ? bassHpfHz4 : bassHpfHz5, 3.0f * static_cast<float> (bassCutFallback.highHz));
    return { switchOn (bassHpfOn, false), corner / 3.0, false, bassCutFallback.lowHz };
}

void ChainEngine::runInputCut (Piece& piece) noexcept
{
    if (piece.widths.front < 1)
        return;

    if (product.bass() && bassHpf != nullptr)
        bassInputCut.process (piece.front, 1, piece.n, bassCutSettings());
    else
        guitarInputCut.process (piece.front, piece.widths.front, piece.n, guitarInputCutSettings);
}

void ChainEngine::runGateSlot (Piece& piece) noexcept
{
    auto slot = piece.timer.time (DspReport::gate);

    humFilter.process (piece.front, piece.widths.front, piece.n);
    runInputCut (piece);

    const float thresholdDb = valueOr (gateThreshold, -50.0f);
    gate.process (piece.front, piece.widths.front, piece.n, stationIsActive (Station::gate), thresholdDb);
    if (piece.shown)
        publishGateMeters (thresholdDb);

    if (gateMutesAtStart())
        gate.applyGains (piece.front, piece.widths.front, piece.n);
}

void ChainEngine::publishGateMeters (float thresholdDb) noexcept
{
    const float output = gate.lastOutput();
    feeds.meters.gateGainDb.exchange (ChainMeters::levelDb (output));
    if (output < 0.9f && feeds.meters.inputLevelDb.load (relaxed) > thresholdDb)
        feeds.meters.gateCutWhilePlaying.exchange (true);
}

bool ChainEngine::gateMutesAtStart() const noexcept
{
    return gatePosition == nullptr || nearestInt (gatePosition->load (relaxed)) == 0;
}

void ChainEngine::applyGateGainsAtEnd (Piece& piece) noexcept
{
    if (! gateMutesAtStart())
        gate.applyGains (piece.front, piece.widths.front, piece.n);
}

//==============================================================================
void ChainEngine::runAmpSlots (Piece& piece) noexcept
{
    AmpRun run;
    {
        auto slot = piece.timer.time (DspReport::amp);
        run = runAmpStage (piece);
    }

    if (run.processed)
    {
        auto slot = piece.timer.time (DspReport::ampEq);
        // Back after pieces without the amp: the EQ starts from rest, not from what it
        // held when the amp went off.
        if (! ampEqRan)
            eqCascade.restart();
        runAmpEq (piece);
    }
    ampEqRan = run.processed;

    // The crossfade and the meter cover the amp and its EQ together.
    if (run.crossfading)
        for (int ch = 0; ch < piece.widths.front; ++ch)
            StationMix::blend (piece.front[ch], dryScratch.channel (ch), piece.n, run.ramp);

    if (piece.shown)
    {
        const float peak = run.processed ? ChainMeters::peak (piece.front, juce::jmin (piece.widths.front, 1), piece.n) : 0.0f;
        feeds.meters.ampLevelDb.exchange (ChainMeters::levelDb (peak));
    }

    if (run.processed)
        writeTap (feeds.postEqTap, piece);
}

ChainEngine::AmpRun ChainEngine::runAmpStage (Piece& piece) noexcept
{
    const int w = piece.widths.front;
    const int n = piece.n;
    const bool active = stationIsActive (Station::amp);
    auto& mix = stationMixes[static_cast<size_t> (indexOf (Station::amp))];

    AmpRun run;
    run.ramp = mix.advance (active ? 1.0f : 0.0f, n);
    run.crossfading = run.ramp.ramping && dryScratch.holds (w, n);
    if (run.ramp.ramping && ! run.crossfading)
    {
        // No room for the dry copy: switch at once.
        mix.current = active ? 1.0f : 0.0f;
        run.ramp = {};
    }
    run.processed = active || run.crossfading;

    auto& device = ampDevice();
    const int latency = device.latencySamples();
    publishChainLatency (latency);
    const auto alignment = ! run.processed ? dsp::AmpAlignment::Run::bypassed
                           : run.crossfading ? dsp::AmpAlignment::Run::crossfading
                                             : dsp::AmpAlignment::Run::processing;
    if (latencyTrace != nullptr)
        traceRunningLatencies (latency, alignment == dsp::AmpAlignment::Run::bypassed);
    dsp::AmpAlignment::align (ampLine, piece.front, w, n, alignment, dryScratch.channels(), latency);
    if (! run.processed)
        return run;

    const bool monitored = piece.shown && w >= 1 && n <= static_cast<int> (ampMonitorInput.size());
    if (monitored && n > 0)
        std::memcpy (ampMonitorInput.data(), piece.front[0], sizeof (float) * static_cast<size_t> (n));

    ampLevelGain.apply (piece.front, w, n);
    feeds.ampOffsetShown.store (ampOffsetGain.apply (piece.front, w, n), relaxed);

    // The rig player evens out its captures' levels when the pack level switch is on.
    capturedBlock.player.levelComp.store (packLevelComp == nullptr || packLevelComp->load (relaxed) > 0.5f, relaxed);
    device.process (piece.front, w, n);

    if (monitored)
        feeds.ampMonitor.feed (ampMonitorInput.data(), piece.front[0], n);
    return run;
}

int ChainEngine::ampDeviceLatency() const noexcept
{
    return rigAmp.latencySamples();
}

int ChainEngine::chainTotalFor (int deviceLatency) const noexcept
{
    return deviceLatency + driveLatency() + limiterLatency.load();
}

void ChainEngine::publishChainLatency (int deviceLatency) noexcept
{
    // The device's latency may change under the audio thread (a stage takes a model that is
    // resampled, the loose capture takes over): the total the host reads is the one this
    // piece runs with, not the one the next wire check will find.
    const int total = chainTotalFor (deviceLatency);
    if (chainLatency.load (relaxed) == total)
        return;
    const int before = chainLatency.exchange (total);
    if (latencyTrace != nullptr)
        latencyTrace->record (LatencyTrace::Kind::chainTotal, total, before, LatencyTrace::Call::block);
}

void ChainEngine::traceRunningLatencies (int deviceLatency, bool wireStandsIn) noexcept
{
    using Kind = LatencyTrace::Kind;
    constexpr auto block = LatencyTrace::Call::block;
    auto& trace = *latencyTrace;
    trace.recordChange (Kind::deviceLatency, deviceLatency, 0, block);
    // The wire delays by no more than it carries.
    trace.recordChange (Kind::ampWire, wireStandsIn ? juce::jmin (juce::jmax (deviceLatency, 0), ampLine.capacity()) : -1,
                        deviceLatency, block);
    trace.recordChange (Kind::driveLatency, driveLatency(), 0, block);
    trace.recordChange (Kind::limiterLatency, limiter.latencySamples(), limiter.lookAheadSamples(), block);
    trace.recordChange (Kind::limiterBypass, limiterBypass.delaySamples(), 0, block);
}

bool ChainEngine::ampDeviceHasTone() const noexcept
{
    // The selected pack's tone controls shape the sound unless a capture loaded by hand
    // plays instead; that capture has no tone controls of its own.
    return capturedBlock.offersNativeTone() && rigAmp.requestedMode() != dsp::RigAmpDevice::Mode::loose;
}

//==============================================================================
void ChainEngine::updateEq() noexcept
{
    const auto& p = ampEqParameters;
    dsp::EqSettings s;
    s.hpfOn = switchOn (p.hpfOn, s.hpfOn);
    s.hpfHz = valueOr (p.hpfHz, static_cast<float> (s.hpfHz));
    s.hpfSlope = p.hpfSlope != nullptr ? dsp::EqSettings::slopeFromChoice (p.hpfSlope->load (relaxed)) : s.hpfSlope;
    s.loDb = valueOr (p.loDb, static_cast<float> (s.loDb));
    s.loHz = valueOr (p.loHz, static_cast<float> (s.loHz));
    s.b1Db = valueOr (p.b1Db, static_cast<float> (s.b1Db));
    s.b1Hz = valueOr (p.b1Hz, static_cast<float> (s.b1Hz));
    s.b1Q = valueOr (p.b1Q, static_cast<float> (s.b1Q));
    s.b2Db = valueOr (p.b2Db, static_cast<float> (s.b2Db));
    s.b2Hz = valueOr (p.b2Hz, static_cast<float> (s.b2Hz));
    s.b2Q = valueOr (p.b2Q, static_cast<float> (s.b2Q));
    s.b3On = switchOn (p.b3On, s.b3On);
    s.b3Db = valueOr (p.b3Db, static_cast<float> (s.b3Db));
    s.b3Hz = valueOr (p.b3Hz, static_cast<float> (s.b3Hz));
    s.b3Q = valueOr (p.b3Q, static_cast<float> (s.b3Q));
    s.hiDb = valueOr (p.hiDb, static_cast<float> (s.hiDb));
    s.hiHz = valueOr (p.hiHz, static_cast<float> (s.hiHz));
    s.lpfOn = switchOn (p.lpfOn, s.lpfOn);
    s.lpfHz = valueOr (p.lpfHz, static_cast<float> (s.lpfHz));
    s.lpfSlope = p.lpfSlope != nullptr ? dsp::EqSettings::slopeFromChoice (p.lpfSlope->load (relaxed)) : s.lpfSlope;

    if (product.bass())
    {
        // The bass EQ has no cut filters, a narrower first band and no other bands.
        s.hpfOn = false;
        s.lpfOn = false;
        s.b1Hz = std::clamp (s.b1Hz, 200.0, 3000.0);
        s.b2Db = 0.0;
        s.b3On = false;
        s.b3Db = 0.0;
        if (ampDeviceHasTone())
            s.hiDb = s.b1Db = s.loDb = 0.0;
    }
    else if (p.mode != nullptr && nearestInt (p.mode->load (relaxed)) == 0 && ampDeviceHasTone())
    {
        // "Device Tone": the device's own tone controls replace the EQ's gains.
        s.loDb = s.b1Db = s.b2Db = s.b3Db = s.hiDb = 0.0;
        s.b3On = false;
    }

    // An amp switching off fades out the sound it had: a louder EQ design would be heard
    // only in its fade-out. The new design waits for the amp to come back, when the EQ
    // starts from rest anyway.
    if (! stationIsActive (Station::amp))
        return;
    if (! dsp::EqSettings::equals (s, eqCascade.settings()))
        eqCascade.design (s, false);
}

void ChainEngine::runAmpEq (Piece& piece) noexcept
{
    writeTap (feeds.preEqTap, piece);
    eqCascade.process (piece.front, piece.widths.front, piece.n);
}

void ChainEngine::writeTap (SpectrumTap& tap, const Piece& piece) noexcept
{
    const float* samples = piece.channels > 0 ? piece.buffer.getReadPointer (0) : nullptr;
    tap.write (samples, piece.n, feeds.spectrumOrder.load (relaxed), workingRate);
}
} // namespace tonewell
