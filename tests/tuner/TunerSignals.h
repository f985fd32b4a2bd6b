#pragma once

#include <cstdint>
#include <vector>

namespace tonewell
{
class TunerRing;
}

namespace tonewell::test
{
// A plucked stiff string: partial k at k f1 sqrt((1 + B k^2) / (1 + B)), amplitude
// level / k^0.8, each partial dying away a little faster than the one below.
struct PluckedString
{
    double fundamentalHz = 110.0;
    double inharmonicity = 1e-4;
    double level = 0.1;          // amplitude of the fundamental
    double decayPerSecond = 1.0; // nepers per second of the fundamental
    int partials = 12;
    double startSec = 0.0;
};

// Centre frequency of a note with a detuning in cents (A4 = 440 Hz).
double detunedNoteHz (int midiNote, double cents, double referenceHz = 440.0);

// Adds strings, hum and noise into one signal.
class SignalBuilder
{
public:
    SignalBuilder (double rate, double seconds);

    SignalBuilder& pluck (const PluckedString& s, uint32_t seed = 1);
    SignalBuilder& sine (double hz, double level, double decayPerSecond = 0.0, double startSec = 0.0);
    // Mains hum: fundamental and the given harmonic numbers at levels[i].
    SignalBuilder& hum (double mainsHz, const std::vector<int>& harmonics, const std::vector<double>& levels);
    SignalBuilder& noise (double rms, uint32_t seed = 7);

    const std::vector<float>& samples() const { return data; }
    double rate() const { return sampleRate; }

private:
    double sampleRate;
    std::vector<float> data;
};

// Feeds a signal into a ring in audio-sized blocks and calls `tick` every 30 ms of audio.
template <typename Tick>
void playInto (TunerRing& ring, const std::vector<float>& signal, double rate, Tick&& tick, int block = 480);
} // namespace tonewell::test

#include "TunerSignals.inl"
