// The last stages of the chain: the cabinet (its impulse response through the zero-latency
// convolver, with the bass dry blend and output cut), then the output: boost, trim, the
// look-ahead limiter, widening, the host-bypass crossfade, the tuner mute, the final
// clean-up and the output meters. Also the cabinet's impulse-response pipeline.
#include "processor/ChainEngine.h"
#include "processor/SettingValues.h"

#include "cabinet/DecodeIr.h"
#include "cabinet/LoudnessGain.h"
#include "cabinet/Resample.h"
#include "chain/PieceRamp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

namespace tonewell
{
namespace
{
constexpr double cabinetCapacitySeconds = 5.0;
constexpr int cabinetTapOrder = CabinetTaps::cabinetTapOrder;
constexpr int hostBypassMaxChannels = 8;
constexpr float silenceFloor = 1e-4f;

using params::nearestInt;

float load (const std::atomic<float>* value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

bool ratesDiffer (double a, double b) noexcept
{
    return std::fabs (a - b) > 1e-6 * std::max (a, b);
}

// The source response at the host rate, scaled so its level stays. Silence is padded in
// front so the converter's first outputs see a full kernel; for whole-number rates the
// pad is a whole number of output samples, so the response starts on a sample.
std::vector<float> convertToRate (const std::vector<float>& samples, double irRate, double hostRate)
{
    const int n = static_cast<int> (samples.size());
    long long pad = 64;
    if (irRate == std::floor (irRate) && hostRate == std::floor (hostRate) && hostRate <= 16000000.0)
    {
        const auto g = std::gcd (static_cast<long long> (irRate), static_cast<long long> (hostRate));
        const long long q = g > 0 ? static_cast<long long> (irRate) / g : 0;
        if (q > 0 && q <= 65536)
            pad = (64 + q - 1) / q * q;
    }

    std::vector<float> padded (static_cast<size_t> (pad), 0.0f);
    padded.insert (padded.end(), samples.begin(), samples.end());
    padded.insert (padded.end(), 64, 0.0f);
    const auto converted = dsp::resample (padded.data(), static_cast<int> (padded.size()), irRate, hostRate, 32, 8.0, 0.95);

    const double ratio = hostRate / irRate;
    const long long length = std::max (1LL, std::llround (n * ratio));
    const long long skip = std::llround (static_cast<double> (pad) * ratio);
    const float scale = static_cast<float> (irRate / hostRate);
    std::vector<float> out (static_cast<size_t> (length), 0.0f);
    for (long long t = 0; t < length && skip + t < static_cast<long long> (converted.size()); ++t)
        out[static_cast<size_t> (t)] = converted[static_cast<size_t> (skip + t)] * scale;
    return out;
}

// Drops the silence before the first and after the last audible sample; a response with
// nothing audible becomes one silent sample, so the cabinet is heard as silence.
std::vector<float> stripSilence (const std::vector<float>& ir)
{
    auto audible = [] (float s) { return std::fabs (s) >= silenceFloor; };
    const auto first = std::find_if (ir.begin(), ir.end(), audible);
    if (first == ir.end())
        return { 0.0f };
    const auto last = std::find_if (ir.rbegin(), ir.rend(), audible).base();
    return { first, last };
}

void zeroNonFinite (juce::AudioBuffer<float>& buffer, int n) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* data = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }
}
} // namespace

//==============================================================================
void ChainEngine::cacheOutputStagePointers (const ParameterLookup& raw)
{
    auto& p = outputParameters;
    p.outBoost = raw ("out_boost");
    p.outTrim = raw ("out_trim");
    p.tunerMute = raw ("tuner_mute");
    p.limiterCeiling = raw ("limiter_ceiling");
    p.preampBoost = raw ("preamp_boost");
    p.preampSel1 = raw ("preamp_sel1");
    p.preampSel2 = raw ("preamp_sel2");
    p.cabMix = raw ("cab_mix");
    p.bassHpf = raw ("bass_hpf");
    p.bassHpfOn = raw ("bass_hpf_on");
    p.bassHpfHz4 = raw ("bass_hpf_hz_4");
    p.bassHpfHz5 = raw ("bass_hpf_hz_5");
    p.bassLpf = raw ("bass_lpf");
    p.bassLpfOn = raw ("bass_lpf_on");
    p.bassLpfHzFingers = raw ("bass_lpf_hz_fingers");
    p.bassLpfHzSlap = raw ("bass_lpf_hz_slap");

    CabResponseWatch::Sources cabSources;
    cabSources.trimOn = raw ("cab_trim_on");
    cabSources.trim = raw ("cab_trim");
    cabSources.hpfOn = raw ("cab_hpf_on");
    cabSources.hpfHz = raw ("cab_hpf_hz");
    cabSources.hpfSlope = raw ("cab_hpf_slope");
    cabSources.lpfOn = raw ("cab_lpf_on");
    cabSources.lpfHz = raw ("cab_lpf_hz");
    cabSources.lpfSlope = raw ("cab_lpf_slope");
    cabSources.invert = raw ("cab_phase");
    cabSources.choice = raw ("cab_ir");
    cabResponse.connect (cabSources, ! product.bass());
}

void ChainEngine::prepareOutputStages (bool bypassed)
{
    prepareLimiter();
    prepareCabinet();

    outTrimGain = dsp::PieceRamp::gainFromDecibels (load (outputParameters.outTrim, 0.0f));

    hostBypassMix.setRate (workingRate);
    hostBypassMix.current = bypassed ? 0.0f : 1.0f;

    outputBoost.prepare (workingRate, outputBoostTarget());
}

void ChainEngine::prepareLimiter()
{
    limiter.prepare (preparedRate, hostChannels, blockSize);
    const int latency = limiter.latencySamples();
    limiterLatency.exchange (latency);
    limiterBypass.prepare (workingChannels, latency);
    limiterCeilingApplied = 1e9f;
}

void ChainEngine::prepareCabinet()
{
    const double sampleRate = preparedRate;
    const int cabChannels = juce::jlimit (1, 2, hostChannels);
    {
        const std::lock_guard<std::mutex> lock (cabIr.mutex);
        if (cabIr.bassChain != product.bass())
        {
            cabIr.bassChain = product.bass();
            if (cabIr.hasSource())
                rebuildCabIr();
        }
    }
    {
        const std::lock_guard<std::mutex> lock (cabIr.mutex);
        cabIr.prepare (sampleRate, cabChannels, blockSize, cabinetCapacitySeconds);
        cab.prepare (workingRate, cabChannels, blockSize);
        cabIr.dropSource();
    }
    irReinstallRequested.exchange (true);
    cabHeldSamples = 0;

    if (product.bass())
    {
        cabDry.prepare (workingRate, load (outputParameters.cabMix, 100.0f), workingChannels, blockSize);
        bassOutputCut.prepare (workingRate);
    }
}

//==============================================================================
void ChainEngine::installIrBytes (const void* data, size_t size)
{
    auto reader = decodeIr (data, size);
    if (reader == nullptr)
        return;

    // Only the first channel of a stereo or multichannel file is the cabinet.
    const int length = static_cast<int> (reader->lengthInSamples);
    std::vector<float> samples (static_cast<size_t> (length), 0.0f);
    float* destination[] = { samples.data() };
    if (! reader->read (destination, 1, 0, length))
        return;
    // A float file can hold values that are not numbers; they would silence the cabinet.
    if (! std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); }))
        return;

    std::vector<float> previous;
    {
        const std::lock_guard<std::mutex> lock (cabIr.mutex);
        previous.swap (cabIr.source.samples); // freed after the lock is released
        cabIr.setSource (std::move (samples), reader->sampleRate);
        rebuildCabIr();
    }
}

void ChainEngine::rebuildCabIr()
{
    auto& source = cabIr.source;
    const double irRate = source.rate;
    const double hostRate = cab.sampleRate();

    // The level and length are those of the response as shaped, so a trim or a cut is not
    // heard as a drop in level.
    std::vector<float> work = source.samples;
    shapeCabIr (work, irRate);
    const auto weighting = cabIr.bassChain ? LoudnessWeighting::bass : LoudnessWeighting::guitar;
    const float gain = work.empty() || ! (irRate > 0.0)
                           ? 1.0f
                           : loudnessGain (work.data(), static_cast<int> (work.size()), irRate, weighting);
    cab.irSeconds.store (static_cast<float> (static_cast<double> (work.size()) / std::max (irRate, 1.0)));

    // Trim, cuts and polarity are baked in at the host rate, so the audio path has no filters.
    std::vector<float> atHostRate;
    if (! ratesDiffer (irRate, hostRate))
    {
        atHostRate = std::move (work);
    }
    else
    {
        if (source.converted.empty() && ! source.samples.empty())
            source.converted = convertToRate (source.samples, irRate, hostRate);
        atHostRate = source.converted;
        shapeCabIr (atHostRate, hostRate);
    }
    for (auto& s : atHostRate)
        s *= gain;

    const auto ir = stripSilence (atHostRate);
    cabIr.load (ir.data(), static_cast<int> (ir.size()), hostRate);
    if (! cabIr.pending)
    {
        cab.irHandedOver.store (true);
        cabResponse.publish (cabShaping, lastCabChoice);
    }
}

void ChainEngine::shapeCabIr (std::vector<float>& samples, double rate) const
{
    cabShaping.apply (samples, rate);
}

void ChainEngine::commitPendingCabIr()
{
    const std::lock_guard<std::mutex> lock (cabIr.mutex);
    if (cabIr.pending && cabIr.commitPending())
    {
        cab.irHandedOver.store (true);
        cabResponse.publish (cabShaping, lastCabChoice);
    }
}

// A cabinet switched on while the response for its settings is still being built (a
// timer tick after the change) or cross-fading in waits for it, off, up to a bound: a
// host that never turns the message loop still gets the cabinet it has. While it waits
// the convolver hears silence, so the cross-fade to the new response runs out.
bool ChainEngine::cabinetAwaitsItsResponse (int n) noexcept
{
    constexpr double longestWaitSeconds = 0.25;
    if (cabHeldSamples >= static_cast<int> (longestWaitSeconds * workingRate))
        return false;
    const bool switching = cabIr.engine.switchState.load (std::memory_order_acquire) != dsp::PartitionedConvolver::switchIdle;
    if (! switching && cabResponse.current())
        return false;
    cabHeldSamples += n;
    if (switching && cab.isIdle())
        cab.flushSilence (n);
    return true;
}

//==============================================================================
void ChainEngine::runCabinetStage (Piece& piece) noexcept
{
    auto slot = piece.timer.time (DspReport::cab);
    auto& buffer = piece.buffer;
    const int n = piece.n;
    const int b = piece.widths.back;
    float* const* channels = buffer.getArrayOfWritePointers();

    auto& mix = stationMixes[static_cast<size_t> (indexOf (Station::cab))];
    bool active = stationIsActive (Station::cab);
    if (! active || mix.current != 0.0f)
        cabHeldSamples = 0;
    else if (cabinetAwaitsItsResponse (n))
        active = false;
    const auto ramp = mix.advance (active ? 1.0f : 0.0f, n);
    const bool runs = active || ramp.ramping;
    const bool crossfading = ramp.ramping && dryScratch.holds (b, n);
    if (crossfading)
        for (int ch = 0; ch < b; ++ch)
            std::copy (channels[ch], channels[ch] + n, dryScratch.channel (ch));

    const bool bassBlend = product.bass() && outputParameters.cabMix != nullptr;
    const float dryTarget = bassBlend ? dsp::CabDryBlend::fractionFor (outputParameters.cabMix->load (std::memory_order_relaxed)) : 0.0f;
    const bool blending = bassBlend && cabDry.capture (channels, b, n, runs, dryTarget);

    if (runs)
    {
        if (piece.channels > 0)
            feeds.cabPreTap.write (channels[0], n, cabinetTapOrder, workingRate);
        cab.process (channels, b, n);
    }

    if (crossfading)
        for (int ch = 0; ch < b; ++ch)
            StationMix::blend (channels[ch], dryScratch.channel (ch), n, ramp);

    if (blending)
        cabDry.apply (channels, b, n, dryTarget);

    if (runs)
    {
        if (piece.channels > 0)
            feeds.cabPostTap.write (channels[0], n, cabinetTapOrder, workingRate);
    }
    else
    {
        cab.flush (n);
    }

    if (piece.shown)
    {
        const float peak = piece.channels > 0 ? ChainMeters::peak (channels, 1, n) : 0.0f;
        feeds.meters.cabLevelDb.exchange (ChainMeters::levelDb (peak));
    }

    if (product.bass() && outputParameters.bassHpf != nullptr)
        runBassOutputCut (channels, b, n);
}

void ChainEngine::runBassOutputCut (float* const* channels, int count, int n) noexcept
{
    const auto& p = outputParameters;
    dsp::CutPair::Settings settings;
    settings.highOn = load (p.bassHpfOn, 0.0f) > 0.5f;
    settings.highHz = nearestInt (load (p.bassHpf, 0.0f)) == 1 ? load (p.bassHpfHz4, 20.0f) : load (p.bassHpfHz5, 20.0f);
    settings.lowOn = load (p.bassLpfOn, 0.0f) > 0.5f;
    settings.lowHz = nearestInt (load (p.bassLpf, 0.0f)) == 1 ? load (p.bassLpfHzSlap, 20000.0f) : load (p.bassLpfHzFingers, 20000.0f);
    bassOutputCut.process (channels, count, n, settings);
}

//==============================================================================
float ChainEngine::outputBoostTarget() const noexcept
{
    const auto& p = outputParameters;
    const int slot = boostSlot.load (std::memory_order_relaxed);
    bool engaged = false;
    if (slot == 0 || slot == 1)
        engaged = nearestInt (load (slot == 0 ? p.preampSel1 : p.preampSel2, 0.0f)) > 0;
    else
        engaged = load (p.preampBoost, 0.0f) > 0.5f;

    if (! engaged || product.bass() || ! stationIsActive (Station::amp))
        return 1.0f;
    return dsp::PieceRamp::gainFromDecibels (load (p.outBoost, 0.0f));
}

void ChainEngine::runOutputStages (Piece& piece) noexcept
{
    auto& buffer = piece.buffer;
    const int n = piece.n;
    const int c = piece.channels;
    float* const* channels = buffer.getArrayOfWritePointers();

    outputBoost.setTarget (outputBoostTarget());
    outputBoost.process (channels, c, n);

    const auto outStart = piece.timer.now();
    const double limitBefore = piece.timer.get (DspReport::limit);

    const float trim = load (outputParameters.outTrim, 0.0f);
    const float trimTarget = stationIsActive (Station::out) ? dsp::PieceRamp::gainFromDecibels (trim) : 1.0f;
    dsp::PieceRamp::apply (channels, c, n, outTrimGain, trimTarget);
    outTrimGain = trimTarget;

    runLimiterSlot (piece);
    const bool limiting = limiter.isReady() && stationIsActive (Station::limit);
    const float reduction = limiting ? limiter.gainReductionDb() : 0.0f;
    if (piece.shown)
        feeds.meters.limiterReductionDb.exchange (reduction);

    // After the limiter, channel 0 reaches every remaining channel.
    for (int ch = piece.widths.back; ch < c; ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, n);

    runHostBypass (piece);

    const bool mute = stationIsActive (Station::tuner) && load (outputParameters.tunerMute, 0.0f) > 0.5f;
    const float muteTarget = mute ? 0.0f : 1.0f;
    dsp::PieceRamp::apply (channels, c, n, tunerMuteGain, muteTarget);
    tunerMuteGain = muteTarget;

    zeroNonFinite (buffer, n);

    if (! piece.shown)
        return;
    if (reduction < -0.01f)
        feeds.meters.limiterActive.exchange (true);

    const float peak = ChainMeters::peak (channels, c, n);
    feeds.meters.outputLevelDb.exchange (ChainMeters::levelDb (peak));
    if (peak > 1.0f)
        feeds.meters.outputClip.exchange (true);

    // OUT is the output's own time: the limiter's share is counted in LIMIT.
    const double limitSpent = piece.timer.get (DspReport::limit) - limitBefore;
    piece.timer.add (DspReport::out, outStart + std::chrono::duration_cast<SlotTimer::Clock::duration> (
                                                    std::chrono::duration<double, std::nano> (limitSpent)));
}

void ChainEngine::runLimiterSlot (Piece& piece) noexcept
{
    auto slot = piece.timer.time (DspReport::limit);
    const int n = piece.n;
    const int b = piece.widths.back;
    float* const* channels = piece.buffer.getArrayOfWritePointers();

    const bool active = stationIsActive (Station::limit);
    auto& mix = stationMixes[static_cast<size_t> (indexOf (Station::limit))];
    const auto ramp = mix.advance (active ? 1.0f : 0.0f, n);
    const bool crossfading = ramp.ramping && dryScratch.holds (b, n);
    if (! limiter.isReady())
        return;

    const float ceiling = load (outputParameters.limiterCeiling, -0.3f);
    if (ceiling != limiterCeilingApplied)
    {
        limiter.setParameters ({ static_cast<double> (ceiling) - 1.0, 60.0 });
        limiterCeilingApplied = ceiling;
    }

    if (crossfading)
    {
        // Both sides come out as late as the limiter, so the fade has no time shift.
        limiterBypass.process (channels, dryScratch.channels(), b, n);
        limiter.process (channels, b, n);
        for (int ch = 0; ch < b; ++ch)
            StationMix::blend (channels[ch], dryScratch.channel (ch), n, ramp);
    }
    else if (active)
    {
        limiterBypass.process (channels, nullptr, b, n);
        limiter.process (channels, b, n);
    }
    else
    {
        // Off: the limiter still hears the signal (its output unused) so it is warm when
        // switched on, and the bypass delay keeps the latency.
        if (dryScratch.holds (b, n))
        {
            for (int ch = 0; ch < b; ++ch)
                std::copy (channels[ch], channels[ch] + n, dryScratch.channel (ch));
            limiter.process (dryScratch.channels(), b, n);
        }
        limiterBypass.process (channels, channels, b, n);
    }
}

void ChainEngine::runHostBypass (Piece& piece) noexcept
{
    const int n = piece.n;
    const bool bypassed = piece.host.bypassed;
    const auto ramp = hostBypassMix.advance (bypassed ? 0.0f : 1.0f, n);
    if (! ramp.ramping && hostBypassMix.current == 1.0f)
        return;
    if (n > blockSize)
        return; // the dry ring holds no more than a prepared block

    const int count = std::min (piece.channels, hostBypassMaxChannels);
    const int dryChannels = juce::jmin (piece.host.inputChannels, piece.channels) >= 2 ? 2 : 1;
    for (int ch = 0; ch < count; ++ch)
    {
        const float* dry = dryRing.output (ch < dryChannels ? ch : 0);
        float* out = piece.buffer.getWritePointer (ch);
        if (ramp.ramping)
            StationMix::blend (out, dry, n, ramp);
        else
            std::copy (dry, dry + n, out);
    }
}
} // namespace tonewell
