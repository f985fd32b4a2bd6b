#pragma once

#include "chain/AmpMonitor.h"
#include "chain/ChainMeters.h"
#include "chain/ChorusTrace.h"
#include "chain/CompGraphFeed.h"
#include "chain/DspReport.h"
#include "chain/EnvelopeTrace.h"
#include "chain/HumFilter.h"
#include "chain/OctaveScopeFeed.h"
#include "chain/RollingSpectrumTapT.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"
#include "tuner/TunerRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tonewell
{
namespace dsp
{
class AmpOffsetGain;
class Delay;
class Reverb;
} // namespace dsp

// What an editor may read of the running chain, and the few switches it sets for the audio
// thread: meters, spectrum taps, scope and trace feeds, tuner readings, the demo loop and
// the stages' own readouts. The audio thread writes every feed; each entry says who reads
// it and when. Nothing here blocks or allocates on the audio thread.
class EditorFeeds
{
public:
    using DspReport = tonewell::DspReport;
    using AmpMonitor = dsp::AmpMonitor;
    using SpectrumTap = vardo::analysis::RollingSpectrumTapT<14>;

    virtual ~EditorFeeds() = default;

    // Input, gate, amp and output levels, written by the audio thread each piece.
    ChainMeters meters;

    // The input samples the tuner reads, written by the audio thread.
    TunerRing tunerRing;

    // Which input channels make the instrument signal: 0 left, 1 right, 2 both. Written by
    // the input picker and the state restore, read by the audio thread.
    std::atomic<int> inputChoice { 0 };
    std::atomic<float> hostLoad { 0.0f };
    std::atomic<int> spectrumOrder { 11 };

    const DspReport& getDspReport() const noexcept { return dspReport; }
    DspReport& getDspReport() noexcept { return dspReport; }
    float getHostLoad() const noexcept { return hostLoad.load (std::memory_order_relaxed); }

    // What the device scope and the EQ section read: the amp stage's monitor and the
    // spectrum taps before and after the amp EQ.
    const AmpMonitor& getAmpMonitor() const noexcept { return ampMonitor; }
    // The device scope asks the monitor for its bucket count through this one.
    AmpMonitor& getAmpMonitorFeed() noexcept { return ampMonitor; }
    SpectrumTap& getPreEqTap() noexcept { return preEqTap; }
    SpectrumTap& getPostEqTap() noexcept { return postEqTap; }
    // The extra gain the amp stage ramps to in front of its device (message thread).
    virtual const dsp::AmpOffsetGain& getAmpOffsetGain() const noexcept = 0;
    // The amp offset gain reached at the end of the last piece, for the display.
    float getAmpOffsetShown() const noexcept { return ampOffsetShown.load (std::memory_order_relaxed); }

    // What the effect panels read and set. The compressor graph is fed while
    // `compGraphShown` is set, the chorus trace while `chorusPictureWanted` is.
    std::atomic<bool> compGraphShown { false };
    std::atomic<bool> chorusPictureWanted { false };
    std::atomic<bool> chorusRunning { false };
    std::atomic<bool> envelopeLamp { false };
    std::atomic<bool> chorusLamp { false };
    const dsp::CompGraphFeed& getCompGraphFeed() const noexcept { return compGraphFeed; }
    const dsp::ChorusTrace& getChorusTrace() const noexcept { return chorusTrace; }
    // The octave scope's feed, written while `octaveScopeShown` is set and the octave block
    // is active (`octaveActive`: in, on and mixed in); `octaveTracking`: the generator
    // follows a note.
    std::atomic<bool> octaveScopeShown { false };
    std::atomic<bool> octaveActive { false };
    std::atomic<bool> octaveTracking { false };
    const dsp::OctaveScopeFeed& getOctaveScopeFeed() const noexcept { return octaveScopeFeed; }
    // The envelope filter's cutoff trace, fed while `filterCurveShown` is set.
    std::atomic<bool> filterCurveShown { false };
    const dsp::EnvelopeTrace& getEnvelopeTrace() const noexcept { return envelopeTrace; }
    SpectrumTap& getReverbInputTap() noexcept { return reverbInputTap; }
    SpectrumTap& getReverbTailTap() noexcept { return reverbTailTap; }
    // Message thread: the spectrum taps before and after the cabinet stage.
    SpectrumTap& getCabInputTap() noexcept { return cabPreTap; }
    SpectrumTap& getCabOutputTap() noexcept { return cabPostTap; }
    // The host's tempo in BPM as the delay last saw it; 0 when the host gives none.
    float getHostTempo() const noexcept { return hostTempo.load (std::memory_order_relaxed); }

    // The delay and reverb stages, whose panels read their times and tails (message thread).
    virtual const dsp::Delay& getDelay() const noexcept = 0;
    virtual const dsp::Reverb& getReverb() const noexcept = 0;

    // What the tuner strip reads after each timer tick (message thread).
    const tuner::PitchTracker& getPitchTracker() const noexcept { return pitchTracker; }
    const tuner::HumOscillators& getStrobe() const noexcept { return strobe; }
    const tuner::Analyzer& getAnalyzer() const noexcept { return analyser; }
    virtual bool tunerShowsPolyView() const noexcept = 0;

    // The hum remover and the record through which the hum learner steers its estimator
    // (message thread; the timer tick answers the learner's commands).
    dsp::HumLearning humLearning;
    virtual const dsp::HumFilter& getHumFilter() const noexcept = 0;
    // The remover's quiet notch width in Hz, 0 before the first prepare.
    const float* humQuietWidth() const noexcept { return &humQuietWidthShown; }

    // Demo loop: loaded by loops::loadDemoLoop on the message thread, played by the input
    // stage, which only ever tries the lock.
    int demoLoopIndex = 0;
    juce::AudioBuffer<float> demoBuffer;
    double demoFileRate = 0.0;
    double demoPosition = 0.0;
    juce::SpinLock demoLock;
    std::atomic<bool> demoPlaying { false }; // set and cleared by the editor
    double demoDeviceRate = 0.0;

protected:
    DspReport dspReport;
    AmpMonitor ampMonitor;
    std::atomic<float> ampOffsetShown { 1.0f };
    SpectrumTap preEqTap;
    SpectrumTap postEqTap;
    dsp::CompGraphFeed compGraphFeed;
    dsp::ChorusTrace chorusTrace;
    dsp::OctaveScopeFeed octaveScopeFeed;
    dsp::EnvelopeTrace envelopeTrace;
    std::atomic<float> hostTempo { 0.0f };
    SpectrumTap reverbInputTap;
    SpectrumTap reverbTailTap;
    SpectrumTap cabPreTap;
    SpectrumTap cabPostTap;
    // The tuner's analysis, driven by the timer tick from `tunerRing`.
    tuner::PitchTracker pitchTracker;
    tuner::HumOscillators strobe;
    tuner::Analyzer analyser;
    float humQuietWidthShown = 0.0f;
};
} // namespace tonewell
