#pragma once

#include <cstdint>

namespace tonewell
{
class TunerRing;
}

namespace tonewell::tuner
{
class PitchTracker;
class HumOscillators;
class Analyzer;

// The tuner's step on the message thread, once per processor timer tick (30 ms). It
// applies preference changes to the analyser and, while an editor is open and the tuner
// block is on, runs the needle and the steady-tone classifier, then the strobe or the
// polyphonic analyser (or both views in automatic mode). Results stay in the tracker,
// the strobe, the analyser and `polyView`, which the tuner strip reads on its own timer.
//
// The processor owns one of these beside the components it drives and fills `Inputs`
// from its preference cells, parameters, sample rate and editor state.
class TunerTick
{
public:
    enum Display
    {
        needle = 0,
        strobe = 1,
        poly = 2,
        automatic = 3
    };

    struct Inputs
    {
        int display = needle;
        int tuningRow = 0;
        int referenceHz = 440;
        int floorDb = -60;
        bool editorOpen = false;
        bool tunerOn = true; // "tuner_on" (and presence) above 0.5, or no such switch
        double sampleRate = 0.0;
        double productLowHz = 40.0;
        uint32_t nowMs = 0;
    };

    TunerTick (const TunerRing& ring, PitchTracker& tracker, HumOscillators& strobe, Analyzer& analyzer) noexcept;

    void run (const Inputs& in);

    const char* appliedTuningId = nullptr; // null = none yet
    float appliedReference = 0.0f;
    double analyserRate = 0.0;
    double analyserFloorDb = 0.0;
    uint8_t analyserFloorSet = 0;
    uint8_t polyView = 0; // published: show the per-string view
    uint8_t analyserInUse = 0;
    uint8_t autoLatched = 0;
    uint8_t autoPoly = 0;
    int32_t autoOnset = 0;

private:
    void applyTuning (const Inputs& in);
    void feedAnalyser (const Inputs& in);
    void decideAutomatic();
    void releaseAnalyser();

    const TunerRing& ring;
    PitchTracker& tracker;
    HumOscillators& strobeTuner;
    Analyzer& analyser;
};
} // namespace tonewell::tuner
