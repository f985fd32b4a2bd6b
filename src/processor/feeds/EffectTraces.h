#pragma once

#include "chain/ChorusTrace.h"
#include "chain/CompGraphFeed.h"
#include "chain/EnvelopeTrace.h"
#include "chain/OctaveScopeFeed.h"

#include <atomic>

namespace tonewell
{
// What the effect panels read and set of the compressor, chorus, octave and envelope
// blocks: their traces and scopes, written by the audio thread only while a panel asks for
// them through its flag, and the blocks' lamps. The panels read and set them on the
// message thread.
class EffectTraces
{
public:
    // The compressor graph is fed while `compGraphShown` is set, the chorus trace while
    // `chorusPictureWanted` is.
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

protected:
    dsp::CompGraphFeed compGraphFeed;
    dsp::ChorusTrace chorusTrace;
    dsp::OctaveScopeFeed octaveScopeFeed;
    dsp::EnvelopeTrace envelopeTrace;
};
} // namespace tonewell
