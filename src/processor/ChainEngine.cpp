// The chain frame: prepare, the host block cut into prepared pieces, and each piece run
// through the stations in their fixed order; the input stage, the tuner's intake and the
// load clocks.
#include "processor/ChainEngine.h"
#include "processor/SettingValues.h"

#include "appkit/MonotonicClock.h"
#include "chain/DemoPlayback.h"
#include "chain/InputCeiling.h"
#include "chain/SlotTimer.h"

#include <cmath>
#include <vector>

namespace tonewell
{
namespace
{
using HostClock = vardo::appkit::MonotonicClock;

using params::nearestInt;
} // namespace

ChainEngine::ChainEngine (const Blocks& blocks, const Feeds& feedsToWrite)
    : product (blocks),
      feeds (feedsToWrite)
{
}

void ChainEngine::cacheParameterPointers (const ParameterLookup& raw)
{
    stereoMode = raw ("stereo_mode");
    inTrim = raw ("in_trim");
    cacheOutputStagePointers (raw);

    const auto& table = stationTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        stationOn[i] = table[i].onParameter != nullptr ? raw (table[i].onParameter) : nullptr;
        stationPresent[i] = table[i].presentParameter != nullptr ? raw (table[i].presentParameter) : nullptr;
    }

    // Without a tuner switch the tuner always listens.
    if (! product.hasTunerSwitch)
        stationOn[static_cast<size_t> (indexOf (Station::tuner))] = nullptr;

    cacheFrontStagePointers (raw);
    cacheDynamicsStagePointers (raw);
    cacheBackStagePointers (raw);
}

bool ChainEngine::stationIsActive (Station s) const noexcept
{
    return stationActive (stationOnParameter (s), stationPresentParameter (s));
}

void ChainEngine::prepare (const Setup& setup)
{
    const double sampleRate = setup.host.sampleRate;
    blockSize = setup.maximumBlockSize >= 2 ? setup.maximumBlockSize : 1;
    preparedRate = sampleRate;
    // No rate, a negative one, NaN or infinity: 48 kHz wherever a rate is needed.
    workingRate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
    hostChannels = juce::jmax (setup.host.inputChannels, setup.host.outputChannels);
    workingChannels = juce::jmax (hostChannels, 2);
    bassWidth = product.bass() ? (hostChannels >= 2 ? 2 : 1) : 0;

    // Ramps and rings take the working rate: a missing or non-finite host rate must not
    // turn their steps into NaN and silence the input. Blocks that check the rate
    // themselves are given the host's.
    inputMix.prepare (workingRate, feeds.inputChoice.load (std::memory_order_relaxed));
    dryRing.prepare (workingRate, blockSize);
    inputTrim.snapTo (inputTrimTarget());
    litWatch.prepare (workingRate);
    feeds.demoDeviceRate = workingRate;
    feeds.demoPosition = 0.0;

    prepareFrontStages (setup);
    prepareDynamicsStages();
    prepareBackStages (setup.host.tempo);
    prepareOutputStages (setup.host.bypassed);

    // Station fades start settled on each station's activity.
    for (int i = 0; i < stationCount; ++i)
    {
        auto& mix = stationMixes[static_cast<size_t> (i)];
        mix.setRate (workingRate);
        mix.current = stationStartsActive (static_cast<Station> (i)) ? 1.0f : 0.0f;
    }
}

void ChainEngine::process (juce::AudioBuffer<float>& buffer, const HostBlock& host)
{
    const int n = buffer.getNumSamples();
    const int c = buffer.getNumChannels();
    const int p = blockSize;

    // A bass chain always runs at its prepared width.
    if (bassWidth > 0 && p > 0 && c < bassWidth)
    {
        if (c == 0 && n > 0)
            processWithoutChannels (n, host);
        else if (c > 0 && n > 0)
            processUpMixed (buffer, host);
        return;
    }

    if (p > 0 && n > p)
    {
        // Pieces of at most the prepared size, processed in place on the host's channels.
        for (int offset = 0; offset < n; offset += p)
        {
            const int m = juce::jmin (n - offset, p);
            buffer.setNotClear();
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), c, offset, m);
            processChain (piece, host);
        }
        return;
    }

    processChain (buffer, host);
}

bool ChainEngine::stationStartsActive (Station s) const noexcept
{
    const bool bass = product.bass();
    switch (s)
    {
        case Station::comp:
            return (bass || product.hasComp) && stationIsActive (s)
                   && (compParameters.amount == nullptr || compParameters.amount->load (std::memory_order_relaxed) > 0.0f);
        case Station::octave:
        case Station::envelope:
        case Station::chorus:
            return bass && stationIsActive (s);
        case Station::drive:
            return ! bass && product.hasDrive && stationIsActive (s);
        case Station::phaser:
            return ! bass && product.hasPhaser && stationIsActive (s);
        case Station::delay:
        case Station::reverb:
        {
            // The bass chain fades these by presence alone; the switch only closes the input.
            if (! bass)
                return stationIsActive (s);
            const auto* present = stationPresentParameter (s);
            return present == nullptr || present->load (std::memory_order_relaxed) > 0.5f;
        }
        default:
            return stationIsActive (s);
    }
}

void ChainEngine::processUpMixed (juce::AudioBuffer<float>& buffer, const HostBlock& host)
{
    const int n = buffer.getNumSamples();
    const int c = buffer.getNumChannels();
    const int width = upMixScratch.getNumChannels();
    const bool inputClear = buffer.hasBeenCleared();

    for (int offset = 0; offset < n; offset += blockSize)
    {
        const int m = juce::jmin (n - offset, blockSize);

        // Missing channels repeat the last real one.
        for (int k = 0; k < width; ++k)
        {
            float* scratch = upMixScratch.getWritePointer (k);
            if (inputClear)
                juce::FloatVectorOperations::clear (scratch, m);
            else
                juce::FloatVectorOperations::copy (scratch, buffer.getReadPointer (juce::jmin (k, c - 1), offset), m);
        }

        juce::AudioBuffer<float> piece (upMixScratch.getArrayOfWritePointers(), width, 0, m);
        processChain (piece, host);

        // Only the host's own channels go back; the tails make the buffer non-silent.
        for (int j = 0; j < c; ++j)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (j, offset), upMixScratch.getReadPointer (j), m);
    }
}

void ChainEngine::processWithoutChannels (int n, const HostBlock& host) noexcept
{
    // No audio leaves here: oscillators, envelopes, tails and traces keep time.
    runSanitizer();
    updateDelay (host.tempo);
    updateReverb();

    const int piece = juce::jmax (1, juce::jmin (blockSize, upMixScratch.getNumSamples(),
                                                 static_cast<int> (envelopeDetectorInput.size())));
    const int width = juce::jlimit (1, 2, juce::jmin (upMixScratch.getNumChannels(), bassWidth));
    const auto cut = bassCutSettings();
    auto& delayMix = stationMixes[static_cast<size_t> (indexOf (Station::delay))];
    auto& reverbMix = stationMixes[static_cast<size_t> (indexOf (Station::reverb))];
    const auto on = [] (const std::atomic<float>* p) { return p == nullptr || p->load (std::memory_order_relaxed) > 0.5f; };

    for (int offset = 0; offset < n; offset += piece)
    {
        const int m = juce::jmin (n - offset, piece);
        if (upMixScratch.getNumChannels() >= width && upMixScratch.getNumSamples() >= m)
        {
            // The bass cuts hear silence, so their states decay as they would.
            float* first[] = { upMixScratch.getWritePointer (0) };
            juce::FloatVectorOperations::clear (first[0], m);
            if (bassHpf != nullptr)
                bassInputCut.process (first, 1, m, cut);
            if (static_cast<int> (envelopeDetectorInput.size()) >= m)
                juce::FloatVectorOperations::copy (envelopeDetectorInput.data(), first[0], m);
            if (bassHpf != nullptr)
                bassCompCut.process (first, 1, m, cut);
            for (int k = 0; k < width; ++k)
                juce::FloatVectorOperations::clear (upMixScratch.getWritePointer (k), m);
            if (bassHpf != nullptr)
                runBassOutputCut (upMixScratch.getArrayOfWritePointers(), width, m);
        }

        if (octaver.isPrepared())
        {
            updateOctave();
            octaver.process (nullptr, 0, m);
        }
        if (envelopeFilter.isPrepared() && static_cast<int> (envelopeDetectorInput.size()) >= m)
        {
            const auto update = updateEnvelopeFilter();
            const float* detector[] = { envelopeDetectorInput.data() };
            envelopeFilter.process (nullptr, 0, m, detector, true, update.second);
        }
        if (chorusReady && chorusParameters.amount != nullptr)
        {
            updateChorus();
            const bool wasIdle = chorus.isIdle();
            const bool ran = chorus.process (nullptr, 0, m);
            const auto& s = chorus.settings();
            feeds.chorusTrace.advance (wasIdle, ran ? m : 0, feeds.chorusPictureWanted.load (std::memory_order_relaxed) && chorusActive, s.mix, s.rate);
            feeds.chorusRunning.store (! chorus.isIdle(), std::memory_order_relaxed);
        }
        delay.processMixed (nullptr, 0, m, bassDelayPath, delayMix, on (stationPresentParameter (Station::delay)),
                            on (stationOnParameter (Station::delay)));
        reverb.processMixed (nullptr, 0, m, bassReverbPath, reverbMix, on (stationPresentParameter (Station::reverb)),
                             on (stationOnParameter (Station::reverb)));
    }
}

//==============================================================================
void ChainEngine::runSanitizer() noexcept
{
    for (auto& entry : sanitizer)
    {
        const float value = entry.value->load (std::memory_order_relaxed);
        if (! std::isfinite (value))
            entry.value->store (entry.keepLast ? entry.last : entry.fallback, std::memory_order_relaxed);
        else if (entry.keepLast)
            entry.last = value;
    }
}

void ChainEngine::zeroOutputOnlyChannels (juce::AudioBuffer<float>& buffer, const HostBlock& host) const noexcept
{
    if (buffer.hasBeenCleared())
        return;
    const int last = juce::jmin (host.outputChannels, buffer.getNumChannels());
    for (int ch = host.inputChannels; ch < last; ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), buffer.getNumSamples());
}

ChannelWidths ChainEngine::widthsFor (int channels) const noexcept
{
    const int mode = stereoMode != nullptr ? nearestInt (stereoMode->load (std::memory_order_relaxed)) : 0;
    return channelWidths (channels, product.bass(), bassWidth, mode);
}

float ChainEngine::inputTrimTarget() const noexcept
{
    if (! stationIsActive (Station::in))
        return 1.0f;
    return inTrim != nullptr ? dsp::InputTrim::gainFor (inTrim->load (std::memory_order_relaxed)) : 1.0f;
}

void ChainEngine::runInputStage (juce::AudioBuffer<float>& buffer, const HostBlock& host) noexcept
{
    const int n = buffer.getNumSamples();
    const int c = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();

    // A stereo guitar input keeps both channels; otherwise the choice picks the signal.
    const bool stereoGuitar = ! product.bass() && stereoMode != nullptr
                              && nearestInt (stereoMode->load (std::memory_order_relaxed)) == 1;
    const int choice = feeds.inputChoice.load (std::memory_order_relaxed);
    if (c >= 2 && host.inputChannels >= 2 && ! stereoGuitar)
    {
        if (inputMix.mix (channels[0], channels[1], n, choice))
            buffer.setNotClear();
    }
    else
    {
        inputMix.snapTo (choice);
    }

    runDemoLoop (buffer);

    // Input no real signal reaches (beyond +36 dBFS, NaN, Inf), from the host or a demo
    // file, is a broken signal: silence before any stage, the bypass copy or the tuner
    // hears it, so no state keeps any of it.
    if (! buffer.hasBeenCleared())
        dsp::InputCeiling::repair (channels, c, n);

    const int dryChannels = juce::jmin (host.inputChannels, c) >= 2 ? 2 : 1;
    if (c > 0)
        dryRing.process (channels, juce::jmin (dryChannels, c), n, chainLatency.load (std::memory_order_relaxed));

    inputTrim.process (channels, c, n, inputTrimTarget(), buffer.hasBeenCleared());
}

void ChainEngine::runTunerIntake (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() > 0 && stationIsActive (Station::tuner))
        feeds.tunerRing.write (buffer.getReadPointer (0), buffer.getNumSamples());
}

void ChainEngine::runDemoLoop (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! feeds.demoPlaying.load (std::memory_order_relaxed))
        return;

    // The loader holds the lock while it swaps the loop; then this piece keeps the input.
    const juce::SpinLock::ScopedTryLockType lock (feeds.demoLock);
    if (! lock.isLocked() || feeds.demoBuffer.getNumSamples() == 0)
        return;

    feeds.demoPosition = dsp::DemoPlayback::play (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(),
                                                  feeds.demoBuffer.getArrayOfReadPointers(), feeds.demoBuffer.getNumChannels(),
                                                  feeds.demoBuffer.getNumSamples(), feeds.demoPosition,
                                                  dsp::DemoPlayback::stepFor (feeds.demoFileRate, feeds.demoDeviceRate));
    buffer.setNotClear();
}

void ChainEngine::measureInput (const juce::AudioBuffer<float>& buffer, const ChannelWidths& widths) noexcept
{
    const int n = buffer.getNumSamples();
    const float peak = ChainMeters::peak (buffer.getArrayOfReadPointers(), widths.front, n);
    feeds.meters.inputLevelDb.exchange (ChainMeters::levelDb (peak));

    if (litPreference != nullptr && *litPreference)
    {
        const float ratio = buffer.getNumChannels() > 0 ? litWatch.process (buffer.getReadPointer (0), n) : 1.0f;
        ChainMeters::raise (feeds.meters.litPeak, peak);
        ChainMeters::raise (feeds.meters.litRatio, ratio);
    }

    if (peak > 1.0f)
        feeds.meters.inputClip.exchange (true);
}

void ChainEngine::processChain (juce::AudioBuffer<float>& buffer, const HostBlock& host)
{
    const juce::ScopedNoDenormals noDenormals;

    runSanitizer();

    // The load clocks run only while the load display can be watched.
    const bool shown = feedDisplays (host.displaysWatched);
    const auto hostStart = shown ? HostClock::ticks() : decltype (HostClock::ticks()) {};
    SlotTimer timer (shown);

    const int n = buffer.getNumSamples();
    const int c = buffer.getNumChannels();

    zeroOutputOnlyChannels (buffer, host);
    runInputStage (buffer, host);

    {
        auto slot = timer.time (DspReport::tuner);
        runTunerIntake (buffer);
    }

    // Per-piece parameter reads.
    updateEq();
    updateDelay (host.tempo);
    updateReverb();

    // From here on every stage treats the channels as holding samples.
    buffer.setNotClear();

    // The front channel list: a local array serves up to 31 channels; more take the heap.
    const auto widths = widthsFor (c);
    std::array<float*, 32> frontList {};
    std::vector<float*> wideFrontList;
    float** front = frontList.data();
    if (widths.front > 31)
    {
        wideFrontList.resize (static_cast<size_t> (widths.front) + 1, nullptr);
        front = wideFrontList.data();
    }
    for (int ch = 0; ch < widths.front; ++ch)
        front[ch] = buffer.getWritePointer (ch);

    Piece piece { buffer, n, c, widths, front, timer, shown, host };

    if (shown)
    {
        auto slot = timer.time (DspReport::gate);
        measureInput (buffer, widths);
    }
    runFrontStages (piece);

    // The front stages' output spreads from channel 0 to the back width.
    for (int ch = widths.front; ch < widths.back; ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, n);

    runBackStages (piece);
    runCabinetStage (piece);
    runPostCabinetEffects (piece);
    runOutputStages (piece);

    if (shown)
    {
        const auto& nanos = timer.finish();
        publishLoad (nanos, n, host.sampleRate, static_cast<double> (HostClock::ticks() - hostStart) / HostClock::ticksPerSecond());
    }
}

bool ChainEngine::feedDisplays (bool watched) noexcept
{
    if (watched && ! displaysFed)
    {
        // What the feeds held was left from before nobody watched: an editor opening now
        // starts from rest instead of showing it.
        feeds.meters.rest();
        feeds.dspReport.restart();
        feeds.ampMonitor.restart();
        feeds.hostLoad.store (0.0f, std::memory_order_relaxed);
    }
    displaysFed = watched;
    return watched;
}

void ChainEngine::publishLoad (const std::array<double, DspReport::slotCount>& nanos, int samples, double rate,
                               double hostSeconds) noexcept
{
    feeds.dspReport.update (nanos, samples, rate);

    const double duration = static_cast<double> (samples) / juce::jmax (rate, 1.0);
    if (rate > 0.0 && duration > 0.0)
    {
        const double load = hostSeconds / duration * 100.0;
        const float previous = feeds.hostLoad.load (std::memory_order_relaxed);
        feeds.hostLoad.store (static_cast<float> (0.9 * previous + 0.1 * load), std::memory_order_relaxed);
    }
}
} // namespace tonewell
