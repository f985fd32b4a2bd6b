// The audio side of the processor: prepare, the host block, and the chain frame that runs
// each prepared piece through the stations in their fixed order.
#include "processor/AmpProcessor.h"
#include "processor/SettingValues.h"

#include "appkit/MonotonicClock.h"
#include "chain/DemoPlayback.h"
#include "chain/SlotTimer.h"

#include <cmath>
#include <vector>

namespace tonewell
{
namespace
{
using HostClock = vardo::appkit::MonotonicClock;

using params::nearestInt;

// The longest an offline render waits, in all after a prepare, for loads on their way.
constexpr double offlineWaitLimitMs = 10000.0;
} // namespace

void AmpProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    blockSize = maximumExpectedSamplesPerBlock >= 2 ? maximumExpectedSamplesPerBlock : 1;
    preparedRate = sampleRate;
    // No rate, a negative one, NaN or infinity: 48 kHz wherever a rate is needed.
    workingRate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
    hostChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    workingChannels = juce::jmax (hostChannels, 2);
    bassWidth = product.bass() ? (hostChannels >= 2 ? 2 : 1) : 0;

    // Ramps and rings take the working rate: a missing or non-finite host rate must not
    // turn their steps into NaN and silence the input. Blocks that check the rate
    // themselves are given the host's.
    inputMix.prepare (workingRate, inputChoice.load (std::memory_order_relaxed));
    dryRing.prepare (workingRate, blockSize);
    inputTrim.snapTo (inputTrimTarget());
    litWatch.prepare (workingRate);
    demoDeviceRate = workingRate;
    demoPosition = 0.0;

    prepareFrontStages();
    prepareDynamicsStages();
    prepareBackStages();
    prepareOutputStages();

    // Station fades start settled on each station's activity.
    for (int i = 0; i < stationCount; ++i)
    {
        auto& mix = stationMixes[static_cast<size_t> (i)];
        mix.setRate (workingRate);
        mix.current = stationStartsActive (static_cast<Station> (i)) ? 1.0f : 0.0f;
    }

    reinstallCabinetAfterPrepare();
    checkBypassWire();
    offlineWaitLeftMs = offlineWaitLimitMs;
}

//==============================================================================
void AmpProcessor::settleLoadsAfterTick()
{
    // A model is on its way while a load job runs or its result waits for this thread,
    // and while the player asks for a model the next tick will queue.
    auto& player = capturedBlock.player;
    deviceLoadsPending.store (captureLoadsPending.load() > 0 || player.jobInFlight
                              || (player.rigLoaded && player.pendingRequest.load() != 0));
    // This tick's cabinet sync has installed what was owed.
    cabWorkPending -= cabInstallsOwed.exchange (0);
    ++ticksSettled;
}

bool AmpProcessor::loadsOnTheirWay() const noexcept
{
    // Read in the order the message thread hands the work on: a restore owes the cabinet
    // before it ends, and the tick refreshes the device flag before it settles the cabinet.
    return restoresPending.load() > 0 || cabWorkPending.load() > 0 || deviceLoadsPending.load();
}

// Offline renders only: the blocks are not due at any time, so the render waits (up to
// ten seconds after each prepare, in all) for the loads it has already started rather than
// exporting silence in their place. The results come through the message thread, so a
// render on that thread cannot wait for them.
void AmpProcessor::awaitStartedLoads()
{
    if (! isNonRealtime() || offlineWaitLeftMs <= 0.0 || ! loadsOnTheirWay()
        || juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Done once a whole tick has run with nothing on its way: a tick may start the next
    // load (a product engine asks for its cabinet from the tick).
    const double start = juce::Time::getMillisecondCounterHiRes();
    double waited = 0.0;
    bool quiet = false;
    unsigned quietSince = 0;
    while (waited < offlineWaitLeftMs)
    {
        if (loadsOnTheirWay())
            quiet = false;
        else if (! quiet)
        {
            quiet = true;
            quietSince = ticksSettled.load();
        }
        else if (ticksSettled.load() - quietSince >= 2)
            break;
        juce::Thread::sleep (2);
        waited = juce::Time::getMillisecondCounterHiRes() - start;
    }
    offlineWaitLeftMs -= waited;
}

bool AmpProcessor::stationStartsActive (Station s) const noexcept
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

void AmpProcessor::releaseResources()
{
    // Everything stays allocated until the next prepare or destruction.
}

void AmpProcessor::recordMidi (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        const auto* data = event.data;
        const int status = event.numBytes > 0 ? (data[0] & 0xF0) : 0;
        if (event.numBytes == 3 && status == 0xB0)
            midiControllerValues[static_cast<size_t> (data[1] & 0x7F)].store (data[2] & 0x7F, std::memory_order_relaxed);
        else if (event.numBytes == 2 && status == 0xC0)
            lastProgram.store (data[1] & 0x7F, std::memory_order_relaxed);
    }
}

void AmpProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const BlockWatch::Scope watched (blockWatch);
    awaitStartedLoads();
    recordMidi (midi);
    if (! audioStarted.load (std::memory_order_relaxed))
        audioStarted.store (true, std::memory_order_relaxed);

    const int n = buffer.getNumSamples();
    const int c = buffer.getNumChannels();
    const int p = blockSize;

    // A bass chain always runs at its prepared width.
    if (bassWidth > 0 && p > 0 && c < bassWidth)
    {
        if (c == 0 && n > 0)
            processWithoutChannels (n);
        else if (c > 0 && n > 0)
            processUpMixed (buffer);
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
            processChain (piece);
        }
        return;
    }

    processChain (buffer);
}

void AmpProcessor::processUpMixed (juce::AudioBuffer<float>& buffer)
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
        processChain (piece);

        // Only the host's own channels go back; the tails make the buffer non-silent.
        for (int j = 0; j < c; ++j)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (j, offset), upMixScratch.getReadPointer (j), m);
    }
}

void AmpProcessor::processWithoutChannels (int n) noexcept
{
    // No audio leaves here: oscillators, envelopes, tails and traces keep time.
    runSanitizer();
    updateDelay();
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
            chorusTrace.advance (wasIdle, ran ? m : 0, chorusPictureWanted.load (std::memory_order_relaxed) && chorusActive, s.mix, s.rate);
            chorusRunning.store (! chorus.isIdle(), std::memory_order_relaxed);
        }
        delay.processMixed (nullptr, 0, m, bassDelayPath, delayMix, on (stationPresentParameter (Station::delay)),
                            on (stationOnParameter (Station::delay)));
        reverb.processMixed (nullptr, 0, m, bassReverbPath, reverbMix, on (stationPresentParameter (Station::reverb)),
                             on (stationOnParameter (Station::reverb)));
    }
}

//==============================================================================
void AmpProcessor::runSanitizer() noexcept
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

void AmpProcessor::zeroOutputOnlyChannels (juce::AudioBuffer<float>& buffer) const noexcept
{
    if (buffer.hasBeenCleared())
        return;
    const int last = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int ch = getTotalNumInputChannels(); ch < last; ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), buffer.getNumSamples());
}

ChannelWidths AmpProcessor::widthsFor (int channels) const noexcept
{
    const int mode = stereoMode != nullptr ? nearestInt (stereoMode->load (std::memory_order_relaxed)) : 0;
    return channelWidths (channels, product.bass(), bassWidth, mode);
}

int AmpProcessor::chainChannels() const noexcept
{
    return juce::jlimit (1, 2, widthsFor (hostChannels).back);
}

float AmpProcessor::inputTrimTarget() const noexcept
{
    if (! stationIsActive (Station::in))
        return 1.0f;
    return inTrim != nullptr ? dsp::InputTrim::gainFor (inTrim->load (std::memory_order_relaxed)) : 1.0f;
}

void AmpProcessor::runInputStage (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int c = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();

    // A stereo guitar input keeps both channels; otherwise the choice picks the signal.
    const bool stereoGuitar = ! product.bass() && stereoMode != nullptr
                              && nearestInt (stereoMode->load (std::memory_order_relaxed)) == 1;
    const int choice = inputChoice.load (std::memory_order_relaxed);
    if (c >= 2 && getTotalNumInputChannels() >= 2 && ! stereoGuitar)
    {
        if (inputMix.mix (channels[0], channels[1], n, choice))
            buffer.setNotClear();
    }
    else
    {
        inputMix.snapTo (choice);
    }

    runDemoLoop (buffer);

    const int dryChannels = juce::jmin (getTotalNumInputChannels(), c) >= 2 ? 2 : 1;
    if (c > 0)
        dryRing.process (channels, juce::jmin (dryChannels, c), n, chainLatency.load (std::memory_order_relaxed));

    inputTrim.process (channels, c, n, inputTrimTarget(), buffer.hasBeenCleared());
}

void AmpProcessor::runTunerIntake (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() > 0 && stationIsActive (Station::tuner))
        tunerRing.write (buffer.getReadPointer (0), buffer.getNumSamples());
}

void AmpProcessor::runDemoLoop (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! demoPlaying.load (std::memory_order_relaxed))
        return;

    // The loader holds the lock while it swaps the loop; then this piece keeps the input.
    const juce::SpinLock::ScopedTryLockType lock (demoLock);
    if (! lock.isLocked() || demoBuffer.getNumSamples() == 0)
        return;

    demoPosition = dsp::DemoPlayback::play (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(),
                                            demoBuffer.getArrayOfReadPointers(), demoBuffer.getNumChannels(),
                                            demoBuffer.getNumSamples(), demoPosition,
                                            dsp::DemoPlayback::stepFor (demoFileRate, demoDeviceRate));
    buffer.setNotClear();
}

void AmpProcessor::measureInput (const juce::AudioBuffer<float>& buffer, const ChannelWidths& widths) noexcept
{
    const int n = buffer.getNumSamples();
    const float peak = ChainMeters::peak (buffer.getArrayOfReadPointers(), widths.front, n);
    meters.inputLevelDb.exchange (ChainMeters::levelDb (peak));

    if (litPreference != nullptr && *litPreference)
    {
        const float ratio = buffer.getNumChannels() > 0 ? litWatch.process (buffer.getReadPointer (0), n) : 1.0f;
        ChainMeters::raise (meters.litPeak, peak);
        ChainMeters::raise (meters.litRatio, ratio);
    }

    if (peak > 1.0f)
        meters.inputClip.exchange (true);
}

void AmpProcessor::processChain (juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedNoDenormals noDenormals;

    runSanitizer();

    // The load clocks run only while the load display can be watched.
    const bool shown = feedDisplays();
    const auto hostStart = shown ? HostClock::ticks() : decltype (HostClock::ticks()) {};
    SlotTimer timer (shown);

    const int n = buffer.getNumSamples();
    const int c = buffer.getNumChannels();

    zeroOutputOnlyChannels (buffer);
    runInputStage (buffer);

    {
        auto slot = timer.time (DspReport::tuner);
        runTunerIntake (buffer);
    }

    // Per-piece parameter reads.
    updateEq();
    updateDelay();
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

    Piece piece { buffer, n, c, widths, front, timer, shown };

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
        publishLoad (nanos, n, static_cast<double> (HostClock::ticks() - hostStart) / HostClock::ticksPerSecond());
    }
}

void AmpProcessor::publishLoad (const std::array<double, DspReport::slotCount>& nanos, int samples, double hostSeconds) noexcept
{
    const double rate = getSampleRate();
    dspReport.update (nanos, samples, rate);

    const double duration = static_cast<double> (samples) / juce::jmax (rate, 1.0);
    if (rate > 0.0 && duration > 0.0)
    {
        const double load = hostSeconds / duration * 100.0;
        const float previous = hostLoad.load (std::memory_order_relaxed);
        hostLoad.store (static_cast<float> (0.9 * previous + 0.1 * load), std::memory_order_relaxed);
    }
}
} // namespace tonewell
