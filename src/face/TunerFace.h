#pragma once

#include "editor/TunerStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::tuner
{
class PitchTracker;
class HumOscillators;
class Analyzer;
} // namespace tonewell::tuner

namespace tonewell::face
{
// The tuner read-out of an amp console, looked at 30 times a second in the processor's
// tuner records and repainted when what it shows changed. Three layouts chosen by its geometry (a dial when `radius` > 0, else the
// compact strip or the full strip), each in the mono form (needle or strobe) or the poly
// form (one cell per string) as the processor shows it. Analyses nothing and takes no
// clicks. Message thread; the records outlive the face.
class TunerFace : public juce::Component, public juce::Timer
{
public:
    TunerFace (const tuner::PitchTracker& pitch, const tuner::HumOscillators& strobe, const tuner::Analyzer& analyser,
               std::function<bool()> polyShown);
    ~TunerFace() override;

    bool on = true;
    bool mute = false; // only ever shown while `on`
    bool compact = false;
    juce::Point<float> centre; // dial centre, stage coordinates
    float radius = 0.0f;       // > 0 selects the dial
    float halfAngle = 0.0f;    // half the dial's sweep, radians
    juce::Rectangle<float> noteBox; // stage coordinates

    static constexpr float textHeight = 21.2265625f;

    // What one paint shows, worked out from the records (for tests and the gallery).
    struct Shown
    {
        juce::String status;
        juce::Colour statusColour;
        bool hasPitch = false;
        int hum = 0;
        juce::String humText, noteText, noteName, octave, referenceText;
        juce::Colour noteColour, tuneColour, needleColour, stripeColour;
        float needleCents = 0.0f; // clamped to +-50
        bool poly = false, strobe = false;
        TunerStrip::Cells cells;
    };
    Shown shown() const;
    static TunerStrip::CellStyle cellStyle();

    void paint (juce::Graphics&) override;
    // Repaints when anything a paint reads differs from what the last look saw.
    void timerCallback() override;

private:
    // Everything a paint reads: what it shows, the strobe bands behind the stripes, and
    // the geometry. Compared tick by tick, never painted from.
    struct Seen
    {
        Shown shown;
        double bands[3][3] {};
        bool on = true, mute = false, compact = false;
        float radius = 0.0f, halfAngle = 0.0f;
        juce::Point<float> centre;
        juce::Rectangle<float> noteBox;
        juce::Rectangle<int> bounds;

        bool operator== (const Seen& other) const;
    };
    Seen look() const;
    Seen seen;
    bool looked = false;

    void paintDialMono (juce::Graphics&, const Shown&);
    void paintDialPoly (juce::Graphics&, const Shown&);
    void paintStripMono (juce::Graphics&, const Shown&);
    void paintStripPoly (juce::Graphics&, const Shown&);
    void paintCompact (juce::Graphics&, const Shown&);
    void paintHub (juce::Graphics&, juce::Point<float> c) const;

    const tuner::PitchTracker& pitch;
    const tuner::HumOscillators& strobe;
    const tuner::Analyzer& analyser;
    std::function<bool()> polyShown;
};
} // namespace tonewell::face
