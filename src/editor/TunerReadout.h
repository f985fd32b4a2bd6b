#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tonewell::tuner
{
class PitchTracker;
class HumOscillators;
class Analyzer;
} // namespace tonewell::tuner

// What the tuner strip shows, worked out from the tuner's read-outs without painting, so
// the rules can be checked on their own. Message thread.
namespace tonewell::tunerview
{
constexpr float inTuneCents = 2.5f;

// The note line of the needle and strobe views.
struct Mono
{
    int note = 0;         // MIDI note
    double cents = 0.0;   // what the cents text shows
    int hum = 0;          // 0, 50 or 60: the pitch sits on a mains harmonic
    bool pitched = false; // a pitch is shown
    bool tuned = false;   // green: within 2.5 cents and not hum
};

// `lockedNote` (-1 for none) wins over the measured pitch while the strobe runs.
Mono mono (float frequencyHz, float referenceHz, float needleCents, int humFamily, bool strobeActive, int lockedNote,
           double lockedHz) noexcept;

juce::String noteName (int midiNote);
int octaveOf (int midiNote) noexcept; // C4 = 60 is octave 4
// "+2 C", "0 C", "-3 C": a plus sign from half a cent up, whole cents with ties to even.
juce::String centsText (double cents);

// Needle position in percent of the scale (0 = -50 cents, 100 = +50 cents), clamped.
float needlePercent (float needleCents) noexcept;
// How far from green towards orange a deviation draws: 0 in tune .. 1 at 25 cents.
float offTune (float cents) noexcept;

// One strobe row (harmonic 1, 2 or 4 of the note).
struct StrobeRow
{
    float washAlpha = 0.0f;   // 0..1 of a lilac wash over the band (fast drift)
    float stripe = 0.0f;      // stripe strength; 0 draws no stripes
    float period = 0.0f;      // px between stripes
    float offset = 0.0f;      // px, moves with the phase
    float stripeWidth = 0.0f; // px
};
StrobeRow strobeRow (int harmonic, double drift, float level, double phase) noexcept;

// One string cell of the polyphonic view.
struct PolyCell
{
    int note = 0;
    int state = 0; // 0 none, 1 pluck cue, 2 reading, 3 far
    float cents = 0.0f; // clamped to +-50 for a reading
    bool tuned = false;
    bool sharp = false;
};
// `resultCount` readings of the analyser; strings beyond it show as state 0.
PolyCell polyCell (const tuner::Analyzer& analyzer, int string, int resultCount) noexcept;
int polyStringCount (const tuner::Analyzer& analyzer) noexcept;
} // namespace tonewell::tunerview
